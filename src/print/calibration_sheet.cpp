/*
 * Builds the printable calibration sheet: four crosses 15 mm in from the corners, each labelled
 * with its letter and position, a 100 mm ruler, and instructions that name the printer and the
 * calibration in force. calibrationSheet captures the page size, printer and calibration into the
 * PrintJob's paint callback. The callback scales the painter to millimetres and then applies the
 * calibration from the paint options, so the crosses land where that calibration puts them.
 */
#include "print/calibration_sheet.h"

#include "core/util/number_format.h"
#include "print/object_painter.h"
#include "print/print_units.h"

#include <QPagedPaintDevice>
#include <QPainter>

namespace velquor::print {
namespace {

// Both are millimetres: the crosses' inset from each edge, and the length of each arm from the
// centre.
constexpr double markInset = 15, armMm = 6;

void write(QPainter &painter, const QRectF &box, const QString &text, double points, Qt::Alignment alignment,
           bool bold = false)
{
    TemplateObject o;
    o.box = box;
    // Text goes through ObjectPainter like template text, with font size in points.
    o.font = {QString::fromUtf16(defaultFontFamily), points, bold};
    o.alignment = alignment;
    o.wordWrap = true;
    ObjectPainter::paintText(painter, o, text);
}

void paintSheet(QPainter &painter, const QSizeF &page, const QString &printer, const Calibration &inForce)
{
    // The width is in millimetres, because the painter is scaled to millimetres before paintSheet
    // runs.
    painter.setPen(QPen(Qt::black, 0.2));
    painter.setBrush(Qt::NoBrush);
    const QList<QPointF> marks = calibrationMarks(page);
    for (int n = 0; n < marks.size(); ++n) {
        const QPointF p = marks[n];
        painter.drawLine(p - QPointF(armMm, 0), p + QPointF(armMm, 0));
        painter.drawLine(p - QPointF(0, armMm), p + QPointF(0, armMm));
        painter.drawEllipse(p, 2.0, 2.0);
        // The label stands on the side towards the middle of the sheet.
        const bool right = p.x() > page.width() / 2, below = p.y() > page.height() / 2;
        // On a page 210 mm wide, B at x 195 lies right of the middle, so its label spans 153 to
        // 192 mm and ends 3 mm short of the cross.
        const QRectF label(right ? p.x() - 42 : p.x() + 3, below ? p.y() - 9 : p.y() + 3, 39, 6);
        write(painter, label,
              QStringLiteral("%1 (%2, %3) mm")
                  .arg(calibrationMarkName(n), number::format(p.x()), number::format(p.y())),
              9, (right ? Qt::AlignRight : Qt::AlignLeft) | (below ? Qt::AlignBottom : Qt::AlignTop), true);
    }
    // A 100 mm ruler shows a scaled print at a glance.
    const double rulerLeft = page.width() / 2 - 50, rulerY = page.height() - markInset - 12;
    painter.drawLine(QPointF(rulerLeft, rulerY), QPointF(rulerLeft + 100, rulerY));
    for (int mm = 0; mm <= 100; mm += 10)
        painter.drawLine(QPointF(rulerLeft + mm, rulerY),
                         QPointF(rulerLeft + mm, rulerY - (mm % 50 == 0 ? 4 : 2)));
    write(painter, QRectF(rulerLeft, rulerY + 1, 100, 5), QStringLiteral("100 mm"), 8,
          Qt::AlignHCenter | Qt::AlignTop);

    // The text column starts 35 mm in and is centred on the page.
    const double left = markInset + 20, width = page.width() - 2 * left;
    write(painter, QRectF(left, markInset + 14, width, 10), QStringLiteral("打印校准页"), 16,
          Qt::AlignHCenter | Qt::AlignVCenter, true);
    const QString lines =
        QStringLiteral("打印机：%1\n当前校准：%2\n纸张：%3 × %4 mm，按 100% 打印，不缩放。\n\n"
                       "用直尺从纸张的左边缘量出十字中心的横向位置，从上边缘量出纵向位置（毫米）。"
                       "量十字 A 和 C，在“提单打印设置”中按“输入测量值”填写，"
                       "程序据此算出这台打印机的偏移和缩放，并再打印一张校准页供核对。")
            .arg(printer, inForce.isIdentity() ? QStringLiteral("无") : inForce.describe(),
                 number::format(page.width()), number::format(page.height()));
    write(painter, QRectF(left, markInset + 28, width, page.height() - 2 * markInset - 50), lines, 10,
          Qt::AlignLeft | Qt::AlignTop);
}

} // namespace

QList<QPointF> calibrationMarks(const QSizeF &size)
{
    const double r = size.width() - markInset, b = size.height() - markInset;
    return {{markInset, markInset}, {r, markInset}, {r, b}, {markInset, b}};
}

QString calibrationMarkName(int n)
{
    // 0 to 3 give "A" to "D"; higher n gives the following characters.
    return QString(QChar(u'A' + n));
}

PrintJob calibrationSheet(const QPageLayout &layout, const QString &printer,
                          const PrinterCalibrations &calibrations)
{
    // The full page, margins included, so the mark positions count from the paper's edges.
    const QSizeF page = layout.fullRect(QPageLayout::Millimeter).size();
    const Calibration inForce = calibrations.forPrinter(printer);
    PrintJob job{QStringLiteral("打印校准页"), layout,
                 [page, printer, inForce](QPagedPaintDevice &device, const PaintOptions &options) {
                     QPainter painter(&device);
                     painter.setRenderHint(QPainter::Antialiasing);
                     painter.setRenderHint(QPainter::TextAntialiasing);
                     painter.scale(mmToDots(1, device.logicalDpiX()), mmToDots(1, device.logicalDpiY()));
                     // Combined after the millimetre scale, so the calibration works in
                     // millimetres, as calibrationFromReadings assumes.
                     painter.setTransform(options.calibration.transform(), true);
                     paintSheet(painter, page, printer, inForce);
                 }};
    job.onForm = true;
    job.calibrations = calibrations;
    job.printer = printer;
    return job;
}

} // namespace velquor::print
