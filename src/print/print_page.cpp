#include "print/print_page.h"

#include "print/object_painter.h"
#include "print/print_units.h"

#include <QPagedPaintDevice>
#include <QPaintDevice>
#include <QPainter>

#include <memory>

namespace velquor::print {

Result<PrintPage> PrintPage::prepare(const Template &tmpl)
{
    PrintPage page;
    page.m_template = tmpl;
    for (const TemplateObject &o : tmpl.objects) {
        if (o.kind != TemplateObject::Kind::Barcode || o.text.isEmpty())
            continue;
        auto barcode = Barcode::encode(o.symbology, o.text);
        if (!barcode)
            return Result<PrintPage>::failure(QStringLiteral("对象“%1”：%2").arg(o.name, barcode.error()));
        page.m_barcodes.insert(o.name, *barcode);
    }
    FormPicture picture = loadFormPicture(tmpl);
    page.m_background = std::move(picture.image);
    page.m_backgroundNote = std::move(picture.note);
    return page;
}

void PrintPage::paint(QPainter &painter, bool withBackground, const Calibration &calibration) const
{
    if (withBackground && !m_background.isNull())
        painter.drawImage(QRectF(QPointF(0, 0), m_template.pageSize()), m_background);
    painter.save();
    painter.setTransform(calibration.transform(), true);
    for (const TemplateObject &o : m_template.objects) {
        if (o.kind == TemplateObject::Kind::Text)
            ObjectPainter::paintText(painter, o, o.text, m_template.offset);
        else if (auto it = m_barcodes.constFind(o.name); it != m_barcodes.constEnd())
            it->paint(painter, o.box.translated(m_template.offset));
    }
    painter.restore();
}

void PrintPage::paintOn(QPaintDevice &device, bool withBackground, const Calibration &calibration) const
{
    QPainter painter(&device);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(mmToDots(1, device.logicalDpiX()), mmToDots(1, device.logicalDpiY()));
    paint(painter, withBackground, calibration);
}

QImage PrintPage::toImage(double dotsPerInch, bool withBackground) const
{
    const QSizeF mm = m_template.pageSize();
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
    auto shared = std::make_shared<const PrintPage>(*this);
    PrintJob job{title, m_template.pageLayout(),
                 [shared](QPagedPaintDevice &device, const PaintOptions &options) {
                     shared->paintOn(device, options.onScreen, options.calibration);
                 }};
    job.onForm = true;
    job.calibrations = m_calibrations;
    return job;
}

} // namespace velquor::print
