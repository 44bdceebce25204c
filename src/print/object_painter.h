#pragma once

#include "print/template.h"

#include <QFont>

class QPainter;

namespace velquor::print {

/// The family used when a template names none; the SC face keeps Han characters in their
/// Simplified Chinese forms.
inline constexpr char16_t defaultFontFamily[] = u"Noto Sans CJK SC";

/// Draws the text of template objects. The painter works in millimetres from the paper's corner.
class ObjectPainter
{
public:
    /// Paints `text` into the object's box moved by `offset`, with the object's font and alignment.
    static void paintText(QPainter &painter, const TemplateObject &object, const QString &text,
                          const QPointF &offset = {});
    /// The object's font sized for a painter scaled to `unitsPerMm` units per millimetre.
    static QFont font(const TemplateFont &font, double unitsPerMm);

    struct Fit
    {
        QFont font;
        int flags;
    };
    /// The font and text flags that get all of `text` into a box of `size` (in the font's pixel
    /// units) on `device`: the object's own when they do, else the text wraps and then shrinks,
    /// down to half its size. A text that fits nowhere gets the smallest try.
    static Fit fit(const QFont &font, int flags, const QSizeF &size, const QString &text,
                   QPaintDevice *device);
};

} // namespace velquor::print
