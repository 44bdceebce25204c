#pragma once

#include "core/model/table_model.h"

#include <QList>
#include <QString>

#include <optional>

namespace velquor::reports {

/// The 50 columns of the grid, in their fixed order. Every kind of report fills the same columns;
/// the kind decides which are visible. The footer carries the sums of the summed ones.
const QList<GridColumn> &reportColumns();
/// Index of the column showing `field` in reportColumns(); -1 when there is none.
int reportColumnIndex(const QString &field);

enum class ReportKind
{
    Statement,
    ShipperMonth,
    Shipper,
    Month
};

/// The kind's name as the user sees it: the window's title for it, the chart's title.
QString kindName(ReportKind kind);
/// The kind of that exact name (character for character).
std::optional<ReportKind> kindFromName(const QString &name);
const QList<ReportKind> &allKinds();
/// The kinds that total by month and so draw a chart.
inline bool isMonthly(ReportKind kind)
{
    return kind == ReportKind::ShipperMonth || kind == ReportKind::Month;
}

/// Which of the 50 columns a run of `kind` shows, before the print settings are applied.
QList<bool> visibleColumns(ReportKind kind);

} // namespace velquor::reports
