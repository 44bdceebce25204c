/*
 * Encodes text as a Code 128 or QR symbol with the zint library and keeps only the symbol's vector
 * rectangles, which paint later scales into any box with a black fill. encode checks the symbology
 * and, for Code 128, that the text is ASCII, then has zint build the vector and copies its
 * rectangles out.
 */
#include "print/barcode.h"

#include <QPainter>

#include <zint.h>

#include <memory>

namespace velquor::print {
namespace {

// Lets unique_ptr free the zint symbol on every return path of encode, the failures included.
struct SymbolDeleter
{
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};

bool isAscii(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() > 0x7F)
            return false;
    return true;
}

} // namespace

Result<Barcode> Barcode::encode(const QString &symbology, const QString &data)
{
    int type = 0;
    if (symbology == QLatin1String("code128"))
        type = BARCODE_CODE128;
    else if (symbology == QLatin1String("qrcode"))
        type = BARCODE_QRCODE;
    else
        return Result<Barcode>::failure(QStringLiteral("不支持的条码类型“%1”。").arg(symbology));
    // Checked before zint is called, so the user sees this message rather than a library error.
    if (type == BARCODE_CODE128 && !isAscii(data))
        return Result<Barcode>::failure(
            QStringLiteral("条码内容“%1”含有非ASCII字符，Code 128 条码不能表示。").arg(data));

    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        return Result<Barcode>::failure(QStringLiteral("条码库不能分配内存。"));
    symbol->symbology = type;
    symbol->show_hrt = 0;
    // A linear code needs its quiet zone of ten modules on each side to be scanned.
    if (type == BARCODE_CODE128)
        symbol->whitespace_width = 10;
    // QR reads the UTF-8 bytes as Unicode text; Code 128 takes them as raw bytes, which match the
    // characters because only ASCII gets this far.
    symbol->input_mode = type == BARCODE_QRCODE ? UNICODE_MODE : DATA_MODE;
    const QByteArray bytes = data.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char *>(bytes.constData()), int(bytes.size()), 0);
    // Codes below ZINT_ERROR are warnings, and the symbol is still used.
    if (rc >= ZINT_ERROR || !symbol->vector)
        return Result<Barcode>::failure(
            QStringLiteral("条码“%1”不能生成：%2").arg(data, QString::fromUtf8(symbol->errtxt)));

    Barcode out;
    out.size = QSizeF(symbol->vector->width, symbol->vector->height);
    out.keepAspect = type == BARCODE_QRCODE;
    for (const zint_vector_rect *r = symbol->vector->rectangles; r; r = r->next)
        out.bars.append(QRectF(r->x, r->y, r->width, r->height));
    return out;
}

void Barcode::paint(QPainter &painter, const QRectF &box) const
{
    // An empty size would divide by zero in the scale below.
    if (bars.isEmpty() || size.isEmpty())
        return;
    QRectF target = box;
    if (keepAspect) {
        // A 21 × 21 symbol in a box 40 wide and 30 high becomes 30 × 30, centred with 5 units free
        // on each side.
        const QSizeF fitted = size.scaled(box.size(), Qt::KeepAspectRatio);
        target = QRectF(box.topLeft(), fitted);
        target.moveCenter(box.center());
    }
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / size.width(), target.height() / size.height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const QRectF &bar : bars)
        painter.drawRect(bar);
    painter.restore();
}

} // namespace velquor::print
