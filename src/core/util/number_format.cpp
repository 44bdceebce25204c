/*
 * Turns numbers into the text that is shown and stored. General style uses printf with 15
 * significant digits; Money uses half-even rounding to the cent. format reads a QVariant as a
 * number, or as numeric text, before formatting it. settle sends a computed double through the
 * same text, so the stored value equals the shown one.
 */
#include "core/util/number_format.h"

#include "core/util/text.h"

#include <cmath>
#include <cstdio>

namespace velquor::number {
namespace {

QString general(double value)
{
    if (value == 0)
        return QStringLiteral("0"); // -0 too
    char buf[64];
    // %.15G drops floating noise, so 0.1 × 3 prints as 0.3; large values switch to exponent form,
    // handled below.
    std::snprintf(buf, sizeof buf, "%.15G", value);
    QString out = QString::fromLatin1(buf);
    const qsizetype e = out.indexOf(u'E');
    if (e < 0)
        return out;
    // Keep the mantissa short: 1.5E+20 rather than 1.50000000000000E+20.
    QString mantissa = out.left(e);
    if (mantissa.contains(u'.')) {
        while (mantissa.endsWith(u'0'))
            mantissa.chop(1);
        if (mantissa.endsWith(u'.'))
            mantissa.chop(1);
    }
    return mantissa + out.mid(e);
}

} // namespace

bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

QString format(double value, Style style)
{
    if (!std::isfinite(value))
        return {};
    if (style == Style::Money) {
        const double cents = text::roundHalfEven(value, 2);
        // No "-0.00" for a tiny negative amount.
        return QString::number(cents == 0 ? 0.0 : cents, 'f', 2);
    }
    return general(value);
}

QString format(const QVariant &value, Style style)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (isNumber(value))
        return format(value.toDouble(), style);
    const QString s = value.toString();
    // Text such as "12.5" that text::parseNumber accepts is formatted as the number.
    if (const auto n = text::parseNumber(s))
        return format(*n, style);
    return style == Style::Money ? QString() : s;
}

double settle(double value, Style style)
{
    if (!std::isfinite(value))
        return value;
    // General reads back its own text, so 0.30000000000000004 is stored as 0.3.
    return style == Style::Money ? text::roundHalfEven(value, 2) : general(value).toDouble();
}

} // namespace velquor::number
