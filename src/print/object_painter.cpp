#include "print/object_painter.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace velquor::print {
namespace {

// Text is laid out in hundredths of a millimetre: a font needs a whole pixel size, and at this
// scale the rounding is far below what a printer shows.
constexpr double textUnitsPerMm = 100;
constexpr double mmPerPoint = 25.4 / 72;

} // namespace

QFont ObjectPainter::font(const TemplateFont &font, double unitsPerMm)
{
    QFont f(font.family.isEmpty() ? QString::fromUtf16(defaultFontFamily) : font.family);
    f.setPixelSize(qMax(1, int(std::lround(font.pointSize * mmPerPoint * unitsPerMm))));
    f.setBold(font.bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

void ObjectPainter::paintText(QPainter &painter, const TemplateObject &object, const QString &text,
                              const QPointF &offset)
{
    if (text.isEmpty())
        return;
    const QRectF box = object.box.translated(offset);
    painter.save();
    painter.translate(box.topLeft());
    painter.scale(1 / textUnitsPerMm, 1 / textUnitsPerMm);
    const QRectF area(0, 0, box.width() * textUnitsPerMm, box.height() * textUnitsPerMm);
    // A long name on a narrow box of the form wraps or shrinks rather than being cut.
    const Fit fitted = fit(font(object.font, textUnitsPerMm),
                           int(object.alignment) | (object.wordWrap ? Qt::TextWordWrap : 0), area.size(),
                           text, painter.device());
    painter.setFont(fitted.font);
    painter.setPen(Qt::black);
    painter.drawText(area, fitted.flags, text);
    painter.restore();
}

ObjectPainter::Fit ObjectPainter::fit(const QFont &font, int flags, const QSizeF &size, const QString &text,
                                      QPaintDevice *device)
{
    const QRectF area(QPointF(0, 0), size);
    const auto fits = [&](const QFont &f, int tryFlags) {
        const QRectF need = QFontMetricsF(f, device).boundingRect(area, tryFlags, text);
        return need.width() <= area.width() + 0.5 && need.height() <= area.height() + 0.5;
    };
    const int wrapped = (flags & ~Qt::TextSingleLine) | Qt::TextWordWrap | Qt::TextWrapAnywhere;
    Fit last{font, wrapped};
    for (int percent = 100; percent >= 50; percent -= 5) {
        QFont f = font;
        f.setPixelSize(qMax(1, font.pixelSize() * percent / 100));
        for (int tryFlags : {flags, wrapped})
            if (fits(f, tryFlags))
                return {f, tryFlags};
        last = {f, wrapped};
    }
    return last;
}

} // namespace velquor::print
