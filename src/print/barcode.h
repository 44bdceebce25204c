#pragma once

#include "core/util/result.h"

#include <QList>
#include <QRectF>
#include <QSizeF>

class QPainter;

namespace velquor::print {

/// An encoded barcode as dark rectangles in the symbol's own units, ready to scale into a box.
struct Barcode
{
    QSizeF size;
    QList<QRectF> bars;
    /// Two-dimensional symbols keep their proportions; linear ones stretch to the box.
    bool keepAspect = false;

    /// Encodes `data` as "code128" or "qrcode". Code 128 carries bytes, so text outside ASCII is
    /// refused rather than printed as a symbol no scanner reads back.
    static Result<Barcode> encode(const QString &symbology, const QString &data);

    void paint(QPainter &painter, const QRectF &box) const;
};

} // namespace velquor::print
