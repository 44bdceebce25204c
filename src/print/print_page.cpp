/*
 * Turns a template into a printable page. prepare copies the template, encodes each visible
 * barcode object that has text, keeps the codes by object name (or, when asked, the error in place
 * of a failure) and loads the form picture. paint draws the picture, then every visible object
 * under the calibration in millimetres. paintOn and toImage set a device up for millimetres before
 * painting, and job wraps a copy of the page in a PrintJob marked as laid onto a form.
 */
#include "print/print_page.h"

#include "print/object_painter.h"
#include "print/print_units.h"

#include <QPagedPaintDevice>
#include <QPaintDevice>
#include <QPainter>

#include <memory>

namespace velquor::print {

Result<PrintPage> PrintPage::prepare(const Template &tmpl, BarcodeFailure onFailure)
{
    PrintPage page;
    page.m_template = tmpl;
    for (const TemplateObject &o : tmpl.objects) {
        // Invisible objects are skipped here, so hiding an object has to happen before prepare for
        // its code to be left unencoded.
        if (o.kind != TemplateObject::Kind::Barcode || o.text.isEmpty() || !o.visible)
            continue;
        auto barcode = Barcode::encode(o.symbology, o.text);
        if (barcode)
            page.m_barcodes.insert(o.name, *barcode);
        else if (onFailure == BarcodeFailure::ShowText)
            page.m_failedBarcodes.insert(o.name, barcode.error());
        else
            return Result<PrintPage>::failure(QStringLiteral("对象“%1”：%2").arg(o.name, barcode.error()));
    }
    FormPicture picture = loadFormPicture(tmpl);
    page.m_background = std::move(picture.image);
    page.m_backgroundNote = std::move(picture.note);
    return page;
}

void PrintPage::paint(QPainter &painter, bool withBackground, const Calibration &calibration) const
{
    // The form picture is stretched over the whole page and drawn before the calibration, so the
    // calibration never moves it.
    if (withBackground && !m_background.isNull())
        painter.drawImage(QRectF(QPointF(0, 0), m_template.pageSize()), m_background);
    painter.save();
    // Combined with the millimetre scale already on the painter, so that the calibration moves and
    // scales in millimetres.
    painter.setTransform(calibration.transform(), true);
    for (const TemplateObject &o : m_template.objects) {
        if (!o.visible)
            continue;
        // Every object whose kind is not text is painted as a barcode.
        if (o.kind == TemplateObject::Kind::Text)
            ObjectPainter::paintText(painter, o, o.text, m_template.offset);
        else
            paintBarcode(painter, o);
    }
    painter.restore();
}

// An object with neither a code nor an error (empty text, or invisible at prepare) draws nothing.
void PrintPage::paintBarcode(QPainter &painter, const TemplateObject &o) const
{
    const auto it = m_barcodes.constFind(o.name);
    if (it == m_barcodes.constEnd()) {
        if (m_failedBarcodes.contains(o.name)) {
            // Said on the sheet itself, so that a label with no code is not taken for a blank one.
            TemplateObject note = o;
            note.alignment = Qt::AlignCenter;
            note.wordWrap = true;
            ObjectPainter::paintText(painter, note, QStringLiteral("无法生成条码：%1").arg(o.text),
                                     m_template.offset);
        }
        return;
    }
    QRectF bars = o.box.translated(m_template.offset);
    if (o.showText) {
        // One line of the object's font under the bars, the bars keeping at least half the box.
        const double line = qMin(bars.height() / 2, o.font.pointSize * mmPerInch / 72 * 1.25);
        TemplateObject caption = o;
        // Built from the unshifted box because paintText adds the offset itself.
        caption.box = QRectF(o.box.left(), o.box.bottom() - line, o.box.width(), line);
        caption.alignment = Qt::AlignHCenter | Qt::AlignBottom;
        caption.wordWrap = false;
        ObjectPainter::paintText(painter, caption, o.text, m_template.offset);
        bars.setHeight(bars.height() - line);
    }
    it->paint(painter, bars);
}

void PrintPage::paintOn(QPaintDevice &device, bool withBackground, const Calibration &calibration) const
{
    QPainter painter(&device);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Scales by dots per millimetre, so all later drawing is in millimetres from the paper's
    // corner.
    painter.scale(mmToDots(1, device.logicalDpiX()), mmToDots(1, device.logicalDpiY()));
    paint(painter, withBackground, calibration);
}

QImage PrintPage::toImage(double dotsPerInch, bool withBackground) const
{
    const QSizeF mm = m_template.pageSize();
    // The image is the page size at the given resolution, filled white, and painted with no
    // calibration.
    QImage image(qRound(mmToDots(mm.width(), dotsPerInch)), qRound(mmToDots(mm.height(), dotsPerInch)),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dotsPerInch / mmPerInch * 1000));
    image.setDotsPerMeterY(image.dotsPerMeterX());
    image.fill(Qt::white);
    paintOn(image, withBackground);
    return image;
}

PrintJob PrintPage::job(const QString &title) const
{
    // The job holds its own copy of the page, so it stays valid after this PrintPage is gone.
    auto shared = std::make_shared<const PrintPage>(*this);
    PrintJob job{title, m_template.pageLayout(),
                 [shared](QPagedPaintDevice &device, const PaintOptions &options) {
                     shared->paintOn(device, options.onScreen, options.calibration);
                 }};
    // Marks the job as laid onto a form, so PrintJob::calibrationFor applies the printer's
    // calibration.
    job.onForm = true;
    job.calibrations = m_calibrations;
    return job;
}

} // namespace velquor::print
