/*
 * Lays out a grid model on A4 paper and paints it as a print job. Geometry turns the grid's
 * screen-pixel widths and heights into millimetres for the chosen orientation and margin. paginate
 * cuts the columns into bands that fit the printable width and the rows into runs that fit the
 * height left under the header and title row, giving one GridPage per run and band. gridPrintJob
 * keeps its own copy of the grid; when the job paints, it repaginates and calls paintPage for each
 * page with the painter scaled so that one unit is a hundredth of a millimetre. headerLines puts
 * the page number and page count into each header block.
 */
#include "print/grid_print.h"

#include "print/print_units.h"

#include <QAbstractItemModel>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

#include <cmath>
#include <memory>

namespace velquor::print {
namespace {

// Painted in hundredths of a millimetre: fonts need whole pixel sizes, and at this scale the
// rounding is far below what a printer shows.
constexpr double unitsPerMm = 100;
constexpr double mmPerPoint = 25.4 / 72;
constexpr double headerGapMm = 2;
constexpr double cellPaddingMm = 0.8;

/// The measures of a grid on its paper, in millimetres.
struct Geometry
{
    explicit Geometry(const GridPrint &grid) : grid(grid)
    {
        // A4 is portrait; landscape swaps its sides, so with the default 10 mm margin the
        // printable area is 190 × 277 mm portrait or 277 × 190 mm landscape.
        const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
        paper = grid.orientation == QPageLayout::Landscape ? a4.transposed() : a4;
        width = paper.width() - 2 * grid.marginMm;
        height = paper.height() - 2 * grid.marginMm;
        // The header is as tall as its tallest block, counted in "\r"-separated lines: "a\rb" in
        // one block and "c" in another give 2 lines.
        int lines = 0;
        for (const QString *block : {&grid.header.left, &grid.header.centre, &grid.header.right})
            if (!block->isEmpty())
                lines = qMax(lines, int(block->split(u'\r').size()));
        // A header line is 1.5 times the font size: 12 pt is about 4.23 mm, so a line is about
        // 6.35 mm.
        headerLine = grid.headerPointSize * mmPerPoint * 1.5;
        // With no header text, neither lines nor the gap under them take any room.
        header = lines > 0 ? lines * headerLine + headerGapMm : 0;
        titleRow = mm(grid.titleHeight);
        footerRow = mm(grid.rowHeight);
        for (const GridPrintColumn &c : grid.columns)
            hasFooter = hasFooter || !c.footer.isEmpty();
    }
    // Scales screen pixels by the screen's pixels per inch: 96 px at 96 ppi is exactly one inch.
    double mm(double pixels) const { return pixels * mmPerInch / grid.pixelsPerInch; }
    // Rows the user did not resize take the common row height.
    double row(int r) const { return mm(grid.rowHeights.value(r, grid.rowHeight)); }
    // `c` indexes grid.columns in view order, not the model's columns.
    double column(int c) const { return mm(grid.columns[c].width); }

    // Only a reference is kept, so a Geometry must not outlive the GridPrint it measures.
    const GridPrint &grid;
    QSizeF paper;
    double width = 0;
    double height = 0;
    double headerLine = 0;
    double header = 0;
    double titleRow = 0;
    double footerRow = 0;
    bool hasFooter = false;
};

// Sizes the font in hundredths of a millimetre: 10 pt gives 353 px, and a size that rounds to 0 is
// raised to 1.
QFont fontOf(const QStringList &families, double pointSize)
{
    QFont f;
    f.setFamilies(families);
    f.setPixelSize(qMax(1, int(std::lround(pointSize * mmPerPoint * unitsPerMm))));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QRectF units(double x, double y, double w, double h)
{
    return QRectF(x * unitsPerMm, y * unitsPerMm, w * unitsPerMm, h * unitsPerMm);
}

// The border is drawn even for empty text. The text is forced onto one line (newlines become
// spaces, carriage returns vanish), is padded only left and right, and is clipped to the cell so
// that long text is cut at the border.
void paintCell(QPainter &painter, const QRectF &cell, const QString &text, Qt::Alignment alignment)
{
    painter.drawRect(cell);
    if (text.isEmpty())
        return;
    const double pad = cellPaddingMm * unitsPerMm;
    const QRectF inner = cell.adjusted(pad, 0, -pad, 0);
    QString line = text;
    line.replace(u'\n', u' ').remove(u'\r');
    painter.save();
    painter.setClipRect(cell);
    painter.drawText(inner, int(alignment) | Qt::TextSingleLine, line);
    painter.restore();
}

// `y` is the top of the next part in millimetres, and the parts stack in this order: header, title
// row, data rows, footer. `number` counts pages from 1.
void paintPage(QPainter &painter, const Geometry &g, const GridPage &page, int number, int pages)
{
    const GridPrint &grid = g.grid;
    const double left = grid.marginMm;
    double y = grid.marginMm;

    painter.setFont(fontOf(grid.headerFamilies, grid.headerPointSize));
    const std::pair<const QString *, Qt::Alignment> blocks[] = {{&grid.header.left, Qt::AlignLeft},
                                                                {&grid.header.centre, Qt::AlignHCenter},
                                                                {&grid.header.right, Qt::AlignRight}};
    // Each block spans the whole printable width and sets only its own alignment, so left, centre
    // and right text share the same header lines.
    for (const auto &[block, alignment] : blocks) {
        const QStringList lines = headerLines(*block, number, pages);
        for (int i = 0; i < lines.size(); ++i)
            painter.drawText(units(left, y + i * g.headerLine, g.width, g.headerLine),
                             int(alignment | Qt::AlignVCenter) | Qt::TextSingleLine, lines[i]);
    }
    // Moves down by the tallest block's height whatever this page's blocks hold, so that the title
    // row stands at the same height on every page.
    y += g.header;

    painter.setFont(fontOf(grid.cellFamilies, grid.cellPointSize));
    // A pen 0.1 mm wide, which is 10 painting units.
    painter.setPen(QPen(Qt::black, 0.1 * unitsPerMm));
    double x = left;
    // The title row is repeated on every page, for that page's band of columns.
    for (int c = page.firstColumn; c < page.endColumn; ++c) {
        paintCell(painter, units(x, y, g.column(c), g.titleRow), grid.columns[c].title, Qt::AlignCenter);
        x += g.column(c);
    }
    y += g.titleRow;
    for (int r = page.firstRow; r < page.endRow; ++r) {
        x = left;
        for (int c = page.firstColumn; c < page.endColumn; ++c) {
            const GridPrintColumn &column = grid.columns[c];
            // The text is the model's display data at row `r` of the column's model column.
            const QString text = grid.model->data(grid.model->index(r, column.modelColumn)).toString();
            paintCell(painter, units(x, y, g.column(c), g.row(r)), text, column.alignment);
            x += g.column(c);
        }
        y += g.row(r);
    }
    if (page.footer) {
        x = left;
        for (int c = page.firstColumn; c < page.endColumn; ++c) {
            paintCell(painter, units(x, y, g.column(c), g.footerRow), grid.columns[c].footer,
                      grid.columns[c].alignment);
            x += g.column(c);
        }
    }
}

} // namespace

// Replaces the macros, then splits at "\r": "Page &[Page] of &[Pages]" on page 2 of 5 gives "Page
// 2 of 5".
QStringList headerLines(const QString &block, int page, int pages)
{
    if (block.isEmpty())
        return {};
    QString text = block;
    text.replace(QStringLiteral("&[Pages]"), QString::number(pages));
    text.replace(QStringLiteral("&[Page]"), QString::number(page));
    return text.split(u'\r');
}

QList<GridPage> paginate(const GridPrint &grid)
{
    if (!grid.model)
        return {};
    // Fetches every row first, so that rowCount below counts all of them.
    while (grid.model->canFetchMore({}))
        grid.model->fetchMore({});
    const Geometry g(grid);

    // Column bands: as many columns as the width takes; a column wider than the page gets a page
    // of its own and is cut at the edge.
    QList<std::pair<int, int>> bands;
    // Each band takes at least one column (end == c), so the loop always moves on. Columns of 80,
    // 80 and 80 mm on a 190 mm width give the bands [0,2) and [2,3).
    for (int c = 0; c < grid.columns.size();) {
        int end = c;
        double used = 0;
        while (end < grid.columns.size() && (end == c || used + g.column(end) <= g.width))
            used += g.column(end++);
        bands.append({c, end});
        c = end;
    }
    // A grid with no columns still gets one empty band, so that its pages can carry the header.
    if (bands.isEmpty())
        bands.append({0, 0});

    // Row runs: as many rows as the height under the header and title row takes.
    const double room = qMax(1.0, g.height - g.header - g.titleRow);
    const int rows = grid.model->rowCount();
    QList<std::pair<int, int>> runs;
    double lastHeight = 0;
    for (int r = 0; r < rows;) {
        int end = r;
        double used = 0;
        while (end < rows && (end == r || used + g.row(end) <= room))
            used += g.row(end++);
        runs.append({r, end});
        lastHeight = used;
        r = end;
    }
    // With no rows there is one empty run, so one page still carries the header, the title row and
    // any footer.
    if (runs.isEmpty())
        runs.append({0, 0});
    // When the footer row does not fit under the last run (for example a 263 mm room, a last run
    // of 260 mm and a 5.3 mm footer), it gets a page of its own with no rows.
    if (g.hasFooter && rows > 0 && lastHeight + g.footerRow > room)
        runs.append({rows, rows});

    QList<GridPage> pages;
    // Pages go run by run, and each run goes across all its bands. Every band of the last run
    // carries its part of the footer.
    for (int i = 0; i < runs.size(); ++i)
        for (const auto &[first, end] : bands)
            pages.append({runs[i].first, runs[i].second, first, end, g.hasFooter && i == runs.size() - 1});
    return pages;
}

PrintJob gridPrintJob(const GridPrint &grid)
{
    // The job keeps its own copy of the grid, but `model` is copied only as a pointer, so the
    // model must still exist when the job paints.
    auto shared = std::make_shared<const GridPrint>(grid);
    // The layout has no margins because paintPage draws the margin itself from marginMm.
    QPageLayout layout(QPageSize(QPageSize::A4), grid.orientation, QMarginsF(), QPageLayout::Millimeter);
    return PrintJob{grid.title, layout, [shared](QPagedPaintDevice &device, const PaintOptions &) {
                        const Geometry g(*shared);
                        // Pagination is done again when the job paints, so the pages reflect the
                        // model's rows at that moment.
                        const QList<GridPage> pages = paginate(*shared);
                        QPainter painter(&device);
                        painter.setRenderHint(QPainter::Antialiasing);
                        painter.setRenderHint(QPainter::TextAntialiasing);
                        // Dots per millimetre divided by 100, so that one painting unit is a
                        // hundredth of a millimetre.
                        painter.scale(mmToDots(1, device.logicalDpiX()) / unitsPerMm,
                                      mmToDots(1, device.logicalDpiY()) / unitsPerMm);
                        for (int i = 0; i < pages.size(); ++i) {
                            // A new page is started before every page except the first.
                            if (i > 0)
                                device.newPage();
                            paintPage(painter, g, pages[i], i + 1, int(pages.size()));
                        }
                    }};
}

} // namespace velquor::print
