#pragma once

#include "core/util/progress.h"
#include "core/util/result.h"

#include <QSqlDatabase>
#include <QStringList>

namespace velquor {

/// A table filled from spreadsheets: a sheet row is added unless its key is already in the table.
struct ImportTarget
{
    QString table;
    QString key;         ///< the duplicate key, compared ignoring letter case
    QStringList columns; ///< the imported columns; the sheet must name every one in its first row
    QString sequence;    ///< when set, a column numbered on from the table's highest value (list order)
};

/// The tables that take spreadsheet imports: sfz, mdz, ddz, kyhb, shr and sp.
const QList<ImportTarget> &importTargets();
const ImportTarget *findImportTarget(const QString &table);

struct ImportOutcome
{
    int added = 0;
    int skipped = 0; ///< rows whose key was already present, in the table or earlier in the sheet
};

/// "无效的数据文件,…": the first lines of every import failure.
QString invalidDataFileMessage();

/// Adds the rows of the sheet named like `path` (see readSheet) to `target`'s table, in one
/// transaction: a failure adds nothing. Rows whose imported cells are all empty are not records
/// and are passed over. A failure's message is invalidDataFileMessage() and a last line saying
/// where (the row and column, or the missing sheet or column). `progress` sees each record.
Result<ImportOutcome> importSpreadsheet(const QSqlDatabase &db, const ImportTarget &target,
                                        const QString &path, const Progress &progress = {});

} // namespace velquor
