#include "print/waybill_print.h"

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

struct Sheets
{
    PrintPage overlay; ///< the data folder's template, for the pre-printed form
    PrintPage own;     ///< our own form's layout, for blank paper
};

} // namespace

Result<PrintJob> waybillPrintJob(const QString &dataDir, const WaybillPrintSource &source)
{
    auto sheets = std::make_shared<Sheets>();
    const auto values = FillWaybillForm(source.header, source.lines, source.totals, source.dates);
    auto overlay = waybill_template::prepare(dataDir, values);
    if (!overlay)
        return overlay.status();
    Template own = waybill_form::layout();
    if (Status st = applyValues(own, values); !st)
        return st;
    auto ownPage = PrintPage::prepare(own);
    if (!ownPage)
        return ownPage.status();
    sheets->overlay = *overlay;
    sheets->own = *ownPage;

    PrintJob job = overlay->job(QStringLiteral("空运提单 ") + source.number);
    job.canDrawForm = true;
    job.fullFormLayout = own.pageLayout();
    job.paint = [sheets = std::shared_ptr<const Sheets>(sheets)](QPagedPaintDevice &device,
                                                                   const PaintOptions &options) {
        QPainter painter(&device);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.scale(mmToDots(1, device.logicalDpiX()), mmToDots(1, device.logicalDpiY()));
        const PrintPage &form = options.fullForm ? sheets->own : sheets->overlay;
        if (options.fullForm) {
            painter.save();
            painter.setTransform(options.calibration.transform(), true);
            waybill_form::paint(painter);
            painter.restore();
        }
        form.paint(painter, options.onScreen && !options.fullForm, options.calibration);
    };
    return job;
}

} // namespace velquor::print
