/*
 * Builds the printed statement and receipt from a report grid. reportGrid copies the report
 * model's visible columns into a GridPrint that keeps a pointer to the model. PrintStatement and
 * PrintReceipt then attach a page header, a title and an orientation, and hand the grid to
 * gridPrintJob. The two headers differ only in the title and in how an empty shipper box is shown.
 */
#include "print/statement_print.h"

#include "core/reports/report_columns.h"
#include "core/reports/report_model.h"
#include "core/util/text.h"

namespace velquor::print {
namespace {

PageHeader header(const QString &companyName, const QString &left, const QString &title, const QDate &today)
{
    // The middle part joins the company name and the title with '\r'. The right part begins with
    // '\r' and keeps the &[Page] and &[Pages] markers as literal text.
    return {left, companyName + u'\r' + title,
            QStringLiteral("\r日期：") + text::formatShortDate(today) + QStringLiteral("  ") +
                QStringLiteral("第&[Page]页 共&[Pages]页")};
}

PrintJob withHeader(GridPrint grid, const PageHeader &pageHeader, const QString &title,
                    QPageLayout::Orientation orientation)
{
    // The grid is taken by value, so the caller's grid is not changed by adding the header.
    grid.header = pageHeader;
    grid.title = title;
    grid.orientation = orientation;
    return gridPrintJob(grid);
}

} // namespace

PageHeader statementHeader(const QString &companyName, const QString &shipperBox, const QDate &today)
{
    // An empty shipper box gives an empty left part rather than a bare label.
    const QString left = shipperBox.isEmpty() ? QString() : QStringLiteral("\r托运人:") + shipperBox;
    return header(companyName, left, QStringLiteral("对 账 单"), today);
}

PageHeader receiptHeader(const QString &companyName, const QString &shipperBox, const QDate &today)
{
    // Unlike statementHeader, the label is added even when shipperBox is empty.
    return header(companyName, QStringLiteral("\r托运人:") + shipperBox, QStringLiteral("收 据"), today);
}

GridPrint reportGrid(reports::ReportModel &model)
{
    GridPrint grid;
    // Only the model's address is stored, so the model must outlive the grid and every job made
    // from it.
    grid.model = &model;
    const QList<GridColumn> &columns = reports::reportColumns();
    // The index c addresses both reportColumns() and the model. Each printed column keeps the
    // model's column number even when earlier columns are hidden: with column 1 hidden, the
    // entries are for columns 0, 2, 3 and so on.
    for (int c = 0; c < columns.size(); ++c) {
        if (!model.isColumnVisible(c))
            continue;
        // Vertical centring is added to each column's own horizontal alignment.
        grid.columns.append({c, columns[c].title, double(columns[c].width),
                             columns[c].alignment | Qt::AlignVCenter, model.footerText(c)});
    }
    return grid;
}

PrintJob PrintStatement(GridPrint grid, const QString &companyName, const QString &shipperBox,
                        const QDate &today, QPageLayout::Orientation orientation)
{
    return withHeader(std::move(grid), statementHeader(companyName, shipperBox, today),
                      QStringLiteral("对账单"), orientation);
}

PrintJob PrintReceipt(GridPrint grid, const QString &companyName, const QString &shipperBox,
                      const QDate &today, QPageLayout::Orientation orientation)
{
    return withHeader(std::move(grid), receiptHeader(companyName, shipperBox, today), QStringLiteral("收据"),
                      orientation);
}

} // namespace velquor::print
