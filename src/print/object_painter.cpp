#include "print/object_painter.h"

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
    painter.setFont(font(object.font, textUnitsPerMm));
    painter.setPen(Qt::black);
    const int flags = int(object.alignment) | (object.wordWrap ? Qt::TextWordWrap : 0);
    painter.drawText(QRectF(0, 0, box.width() * textUnitsPerMm, box.height() * textUnitsPerMm), flags, text);
    painter.restore();
}

} // namespace velquor::print
