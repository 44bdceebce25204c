/*
 * Builds one print job for a waybill, with the values filled once and shared by two pages: the
 * data folder's template over the pre-printed form, and our own drawn form. Both pages and their
 * continuation-page splits are prepared up front into a Sheets held by shared pointer, so every
 * copy of the job's paint function reads the same state. At paint time PaintOptions::fullForm
 * chooses the pair. The form page is painted first, and then each continuation page after
 * device.newPage(), with a table of the lines beyond the form's five rows and, on the last page,
 * the totals.
 */
#include "print/waybill_print.h"

#include "print/object_painter.h"
#include "print/print_page.h"
#include "print/print_units.h"
#include "print/template_file.h"
#include "print/waybill_form.h"
#include "print/waybill_template.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include <memory>

namespace velquor::print {
namespace {

// Continuation pages, in mm.
constexpr double margin = 12, tableTop = 30, headRow = 8, row = 6.5;
// 序号 and the form's goods columns; the goods name takes what is left.
constexpr double columnWidths[] = {12, 16, 20, 16, 22, 22, 20, 26};
constexpr Qt::Alignment number = Qt::AlignRight | Qt::AlignVCenter, centre = Qt::AlignCenter,
                        text = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment columnAlignments[] = {centre, number, number, centre, centre,
                                              number, number, number, text};

struct Sheets
{
    // Each page has its own continuation split, because the two layouts may be on different paper
    // sizes.
    PrintPage overlay; ///< the data folder's template, for the pre-printed form
    PrintPage own;     ///< our own form's layout, for blank paper
    WaybillPrintSource source;
    QMap<QString, QString> values;
    QList<ContinuationPage> overlayPages, ownPages;
};

void write(QPainter &painter, const QRectF &box, const QString &s, double points, Qt::Alignment alignment,
           bool bold = false)
{
    // A throwaway object lets continuation text go through the same ObjectPainter path, and so the
    // same font handling, as the form's objects.
    TemplateObject o;
    o.box = box;
    o.font = {QString::fromUtf16(defaultFontFamily), points, bold};
    o.alignment = alignment;
    ObjectPainter::paintText(painter, o, s);
}

/// "见续页" at the end of the form's last goods row, in that row's font.
void paintContinuedMark(QPainter &painter, const Template &layout)
{
    // The mark goes in the last form row's goods-name box (hwpm5), right-aligned and unwrapped; a
    // template without that object gets no mark.
    const TemplateObject *last = layout.find(QStringLiteral("hwpm%1").arg(waybillFormLines));
    if (!last)
        return;
    TemplateObject mark = *last;
    mark.alignment = Qt::AlignRight | Qt::AlignVCenter;
    mark.wordWrap = false;
    ObjectPainter::paintText(painter, mark, QStringLiteral("见续页"), layout.offset);
}

void paintContinuation(QPainter &painter, const QSizeF &paper, const Sheets &sheets,
                       const ContinuationPage &page)
{
    const double width = paper.width() - 2 * margin;
    // The title sits 2 mm above the margin; the two lines below share one rect, one aligned left
    // and one right, so the waybill and shipper read on the same line as the page count.
    write(painter, QRectF(margin, margin - 2, width, 9), QStringLiteral("货物清单续页"), 14, centre, true);
    write(painter, QRectF(margin, margin + 8, width, 6),
          QStringLiteral("打印单号：%1　　托运人：%2")
              .arg(sheets.source.number, sheets.values.value(QStringLiteral("tyr"))),
          10, text);
    write(painter, QRectF(margin, margin + 8, width, 6),
          QStringLiteral("第 %1 页，共 %2 页").arg(page.page).arg(page.pages), 10,
          Qt::AlignRight | Qt::AlignVCenter);

    // The column edges accumulate from the margin, e.g. 12, 24, 40, 60, 76, 98, 120, 140, 166,
    // then margin + width; on a 240 mm page that is 228, leaving 62 mm for the goods name.
    QList<double> lefts{margin};
    for (double w : columnWidths)
        lefts.append(lefts.last() + w);
    lefts.append(margin + width);
    painter.save();
    painter.setPen(QPen(Qt::black, 0.2));
    painter.setBrush(Qt::NoBrush);
    const auto cells = [&](double top, double height, const QStringList &texts, bool bold, bool heading) {
        for (int c = 0; c + 1 < lefts.size(); ++c) {
            const QRectF cell(lefts[c], top, lefts[c + 1] - lefts[c], height);
            painter.drawRect(cell);
            // texts.value(c) gives an empty string for a missing column, so the totals row can
            // leave cells blank.
            write(painter, cell.adjusted(1, 0, -1, 0), texts.value(c), heading ? 8 : 9,
                  heading ? centre : columnAlignments[c], bold);
        }
    };
    cells(tableTop, headRow, QStringList{QStringLiteral("序号")} + waybillLineCaptions(), false, true);
    double top = tableTop + headRow;
    // Rows are numbered from 1 across the whole waybill, so the first continuation line (index 5)
    // shows 6.
    for (int i = page.firstLine; i < page.endLine; ++i, top += row)
        cells(top, row, QStringList{QString::number(i + 1)} + waybillLineTexts(sheets.source.lines[i]), false,
              false);
    if (page.page == page.pages) {
        // The totals cover every line of the waybill, as the form's totals do.
        QStringList totals(lefts.size() - 1);
        totals[0] = QStringLiteral("合计");
        totals[1] = sheets.values.value(QStringLiteral("js6"));
        totals[2] = sheets.values.value(QStringLiteral("mz6"));
        totals[7] = sheets.values.value(QStringLiteral("hkyf6"));
        cells(top, row, totals, true, false);
    }
    painter.restore();
}

} // namespace

QList<ContinuationPage> continuationPages(int lineCount, const QSizeF &paper)
{
    // Only lines past the form's five rows need continuation pages; five or fewer give none.
    const int remaining = lineCount - waybillFormLines;
    if (remaining <= 0)
        return {};
    // Room for the rows under the heading, with the totals row below the last.
    const int perPage = qMax(1, int((paper.height() - tableTop - headRow - row - margin) / row));
    const int pages = 1 + (remaining + perPage - 1) / perPage;
    QList<ContinuationPage> out;
    for (int first = waybillFormLines; first < lineCount; first += perPage)
        out.append({first, qMin(lineCount, first + perPage), int(out.size()) + 2, pages});
    return out;
}

Result<PrintJob> waybillPrintJob(const QString &dataDir, const WaybillPrintSource &source)
{
    auto sheets = std::make_shared<Sheets>();
    sheets->source = source;
    sheets->values = FillWaybillForm(source.header, source.lines, source.totals, source.dates);
    // Any failure here returns before the own form is prepared, so the job is never built without
    // its overlay page.
    auto overlay = waybill_template::prepare(dataDir, sheets->values);
    if (!overlay)
        return overlay.status();
    Template own = waybill_form::layout();
    // The pre-printed form carries the carrier's number already; only our own form prints it.
    QMap<QString, QString> ownValues = sheets->values;
    ownValues.insert(waybill_form::awbObject, source.awbNumber);
    if (Status st = applyValues(own, ownValues); !st)
        return st;
    auto ownPage = PrintPage::prepare(own);
    if (!ownPage)
        return ownPage.status();
    sheets->overlay = *overlay;
    sheets->own = *ownPage;
    const int lines = int(source.lines.size());
    sheets->overlayPages = continuationPages(lines, overlay->layout().pageSize());
    sheets->ownPages = continuationPages(lines, own.pageSize());

    PrintJob job = overlay->job(QStringLiteral("空运提单 ") + source.number);
    job.canDrawForm = true;
    job.fullFormLayout = own.pageLayout();
    // The lambda holds the Sheets as const through a shared pointer, so copies of the job share it
    // and it outlives this function.
    job.paint = [sheets = std::shared_ptr<const Sheets>(sheets)](QPagedPaintDevice &device,
                                                                 const PaintOptions &options) {
        QPainter painter(&device);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // From here on one unit is one millimetre, using the device's own DPI on each axis.
        painter.scale(mmToDots(1, device.logicalDpiX()), mmToDots(1, device.logicalDpiY()));
        const PrintPage &form = options.fullForm ? sheets->own : sheets->overlay;
        if (options.fullForm) {
            // The blank form is drawn under the calibration transform, and the filled page is then
            // painted over it.
            painter.save();
            painter.setTransform(options.calibration.transform(), true);
            waybill_form::paint(painter);
            painter.restore();
        }
        // The second argument is true only on screen when the overlay template is shown; it is
        // false for our own form and on paper.
        form.paint(painter, options.onScreen && !options.fullForm, options.calibration);
        const QList<ContinuationPage> &pages = options.fullForm ? sheets->ownPages : sheets->overlayPages;
        if (pages.isEmpty())
            return;
        painter.save();
        // Continuation pages use the same calibration transform as the form page; the restore
        // afterwards removes it.
        painter.setTransform(options.calibration.transform(), true);
        paintContinuedMark(painter, form.layout());
        for (const ContinuationPage &page : pages) {
            device.newPage();
            paintContinuation(painter, form.layout().pageSize(), *sheets, page);
        }
        painter.restore();
    };
    return job;
}

} // namespace velquor::print
