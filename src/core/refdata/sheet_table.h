#pragma once

#include "core/util/result.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velquor {

/// One sheet of a workbook read as text: the first row gives the column names, every further row
/// is a record. Numbers come in general format (100080, 3.5), dates as ISO text.
struct SheetTable
{
    /// A cell that holds no usable value (a formula without a stored result, an error value).
    struct Problem
    {
        int row;    ///< index into `rows`
        int column; ///< index into `header`
        QString message;
    };

    QStringList header;
    QList<QStringList> rows; ///< rows[0] is the sheet's second row; short rows end in empty cells
    QList<Problem> problems; ///< in row order
};

/// Reads the sheet named like the file without its extension (目的站.xls -> sheet 目的站) from an
/// .xls, .xlsx or .ods workbook; a .csv file is its own sheet (UTF-8 with or without BOM, or GBK).
/// A failure says what is wrong (unreadable file, missing sheet) in one line.
Result<SheetTable> readSheet(const QString &path);

} // namespace velquor
