#pragma once

#include "core/util/result.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace velquor::reports {

/// One switch of the statement print settings: the grid field it shows or hides and the caption
/// of its check box. Several captions repeat ("其它费用", "航空运费", "到达站"...): the field tells
/// them apart.
struct PrintColumnSwitch
{
    QString field;
    QString caption;
};

/// The 49 switches in the order of the settings dialog: four columns, each read top to bottom.
const QList<PrintColumnSwitch> &printColumnSwitches();
/// How many switches each of the dialog's four columns holds.
inline constexpr int printColumnsPerDialogColumn[4] = {13, 13, 13, 10};

/// The settings row tjdylm: which statement columns are shown and printed. A field with no
/// setting, or a setting that is off, is hidden.
class PrintColumns
{
public:
    bool shows(const QString &field) const { return m_on.value(field, false); }
    void set(const QString &field, bool on) { m_on.insert(field, on); }

    /// Reads the row; an empty table reads as every switch off.
    static Result<PrintColumns> read(const QSqlDatabase &db);
    /// Writes the row, adding it when the table has none.
    Status write(const QSqlDatabase &db) const;

private:
    QHash<QString, bool> m_on;
};

/// Sets each of the 49 switched columns of `visible` (indexed like reportColumns()) on or off as
/// the settings say; the month column is left as it is.
QList<bool> ApplyPrintColumns(QList<bool> visible, const PrintColumns &settings);

} // namespace velquor::reports
