// Writes the shipped waybill template and the picture of its blank form, both from our own form.
#include "print/template_file.h"
#include "print/waybill_fill.h"
#include "print/waybill_form.h"
#include "print/waybill_template.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

using namespace velquor::print;

namespace {

// This is the picture's resolution: mm / 25.4 * dpi turns millimetres into pixels, so 210 mm
// becomes 1240 px.
constexpr double dpi = 150;

QImage drawForm()
{
    const QSizeF mm = waybill_form::paperSize();
    QImage image(qRound(mm.width() / 25.4 * dpi), qRound(mm.height() / 25.4 * dpi), QImage::Format_RGB32);
    // The resolution is also stored as dots per metre, 150 / 25.4 * 1000 ≈ 5906, so the PNG
    // records 150 dpi.
    image.setDotsPerMeterX(qRound(dpi / 25.4 * 1000));
    image.setDotsPerMeterY(image.dotsPerMeterX());
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Scaling by pixels per millimetre lets paint draw in the millimetres that paperSize uses.
    p.scale(dpi / 25.4, dpi / 25.4);
    waybill_form::paint(p);
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-waybill-form FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QString picture = waybill_template::name() + QStringLiteral(".png");
    if (!drawForm().save(out.filePath(picture))) {
        std::fprintf(stderr, "cannot write the form picture\n");
        return 1;
    }
    Template t = waybill_form::layout();
    // The background is named by the picture's file name alone, and that picture was saved in the
    // same folder as the JSON.
    t.name.clear();
    t.background = picture;
    // The pre-printed form carries what only our own form prints.
    t.objects.removeIf([](const TemplateObject &o) { return !waybillObjectNames().contains(o.name); });
    // A failed check or save prints the error and exits with 1; the picture has already been
    // written by then.
    if (auto st = checkObjects(t, waybillObjectNames()); !st) {
        std::fprintf(stderr, "%s\n", st.error().toUtf8().constData());
        return 1;
    }
    if (auto st = saveTemplate(t, out.filePath(waybill_template::name() + QStringLiteral(".json"))); !st) {
        std::fprintf(stderr, "%s\n", st.error().toUtf8().constData());
        return 1;
    }
    return 0;
}
