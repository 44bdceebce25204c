#pragma once

#include "print/grid_print.h"

#include <QDate>

namespace velquor::reports {
class ReportModel;
}

namespace velquor::print {

/// The statement's page header: the shipper (when the shipper box is filled), the company's
/// Chinese name over "对 账 单", and the date with the page count.
PageHeader statementHeader(const QString &companyName, const QString &shipperBox, const QDate &today);
/// The receipt's page header: as the statement's, but "托运人:" always stands, and the title is
/// "收 据".
PageHeader receiptHeader(const QString &companyName, const QString &shipperBox, const QDate &today);

/// A report result as its grid shows it before the user moves or resizes anything: the visible
/// columns in their order, with their widths, titles and footer sums.
GridPrint reportGrid(reports::ReportModel &model);

/// The statement print of `grid` (the grid as shown), landscape or portrait.
PrintJob PrintStatement(GridPrint grid, const QString &companyName, const QString &shipperBox,
                        const QDate &today, QPageLayout::Orientation orientation);
/// The receipt print of `grid`.
PrintJob PrintReceipt(GridPrint grid, const QString &companyName, const QString &shipperBox,
                      const QDate &today, QPageLayout::Orientation orientation);

} // namespace velquor::print
