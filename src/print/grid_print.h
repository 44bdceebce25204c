#pragma once

#include "print/print_job.h"

#include <QHash>
#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>

class QAbstractItemModel;

namespace velquor::print {

/// One printed column of a grid, as the grid shows it.
struct GridPrintColumn
{
    int modelColumn = 0;
    QString title;
    double width = 100; ///< screen pixels
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QString footer; ///< the footer cell (a sum), empty under most columns
};

/// The three blocks of a page header. Each block is split into lines at "\r"; "&[Page]" and
/// "&[Pages]" stand for the page number and the number of pages.
struct PageHeader
{
    QString left;
    QString centre;
    QString right;
};

/// A grid to print: a model's columns in the order, widths and row heights the grid shows them,
/// under a page header. Rows wider than a page continue on the next page with the title row
/// repeated; the footer row closes the last rows.
struct GridPrint
{
    QString title; ///< the document's name
    QAbstractItemModel *model = nullptr;
    QList<GridPrintColumn> columns; ///< in view order
    double rowHeight = 20;          ///< screen pixels
    QHash<int, double> rowHeights;  ///< screen pixels, for the rows resized by the user
    double titleHeight = 20;        ///< screen pixels
    double pixelsPerInch = 96;      ///< of the screen the widths were measured on
    PageHeader header;
    QStringList headerFamilies = {QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC")};
    double headerPointSize = 12;
    QStringList cellFamilies = {QStringLiteral("新宋体"), QStringLiteral("Noto Serif CJK SC")};
    double cellPointSize = 10;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double marginMm = 10;
};

/// Where one printed page cuts the grid: rows [firstRow, endRow), columns [firstColumn, endColumn)
/// of GridPrint::columns, and whether it carries the footer row.
struct GridPage
{
    int firstRow = 0;
    int endRow = 0;
    int firstColumn = 0;
    int endColumn = 0;
    bool footer = false;
};

/// The pages of `grid`, in print order: for each run of rows, its column bands left to right.
/// Reads every row of the model (fetching what it has not read yet).
QList<GridPage> paginate(const GridPrint &grid);

/// The header lines of one block with the page macros replaced.
QStringList headerLines(const QString &block, int page, int pages);

/// The grid as a print job on A4 paper.
PrintJob gridPrintJob(const GridPrint &grid);

} // namespace velquor::print
