/*
 * Text helpers for what users type and what the windows show: trimming control characters, cutting
 * to a GBK byte budget, parsing numbers and dates, rounding half to even and formatting dates.
 * parseDate trims its input, then anyDate tries each date form in turn and parseDate keeps only
 * years 1 to 9999. shortDateFormat serves both formatShortDate and the first parse attempt, so a
 * date shown in that format reads back.
 */
#include "core/util/text.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringEncoder>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace velquor::text {

QString trimmed(const QString &s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    // Only code points up to U+0020 are cut, so other Unicode blanks such as the ideographic space
    // U+3000 stay.
    while (begin < end && s.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && s.at(end - 1).unicode() <= 0x20)
        --end;
    return s.mid(begin, end - begin);
}

QString cutGbk(const QString &s, int maxBytes)
{
    QStringEncoder encoder("GBK");
    int bytes = 0;
    qsizetype i = 0;
    while (i < s.size()) {
        // A surrogate pair is measured and kept as one character; a high surrogate at the very end
        // counts as one step.
        const qsizetype step = s.at(i).isHighSurrogate() && i + 1 < s.size() ? 2 : 1;
        int width = 1;
        // ASCII takes one byte in GBK, so only other characters go through the encoder. Example:
        // "ab中" with maxBytes 3 counts 1 and 1, then 中 takes 2 bytes, 4 > 3 stops the loop, and
        // "ab" is returned.
        if (s.at(i).unicode() >= 0x80) {
            // Characters outside GBK are written as one '?' byte by the encoder.
            const QByteArray encoded = encoder.encode(s.mid(i, step));
            width = encoded.isEmpty() ? 1 : int(encoded.size());
        }
        if (bytes + width > maxBytes)
            break;
        bytes += width;
        i += step;
    }
    return s.left(i);
}

std::optional<double> parseNumber(const QString &s)
{
    // The pattern allows only plain C-form digits, so "1,5", "inf" and "nan" fail here; an
    // overflow such as "1e999" is refused by the finiteness check below.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    if (!pattern.match(s).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(s.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString notANumberMessage(const QString &s)
{
    return QStringLiteral("“%1”不是有效的数字").arg(s);
}

double roundHalfEven(double value, int decimals)
{
    // Scale through the decimal text of the value, so that a value typed as 2.675 counts as an
    // exact half although its double lies just below it.
    const double scale = std::pow(10.0, decimals);
    char buf[64];
    // Example: 2.675 at 2 places scales to 267.49999999999997, prints as 267.500000 and reads back
    // as 267.5; floor 267 is odd, so the result is 268 / 100 = 2.68, while 2.665 gives 266 / 100 =
    // 2.66.
    std::snprintf(buf, sizeof buf, "%.6f", value * scale);
    const double scaled = std::strtod(buf, nullptr);
    const double floorV = std::floor(scaled);
    double r;
    // The 1e-7 tolerance lies below the six printed decimals.
    if (std::fabs(scaled - floorV - 0.5) < 1e-7)
        r = std::fmod(floorV, 2.0) == 0 ? floorV : floorV + 1;
    else
        r = std::round(scaled);
    return r / scale;
}

QString shortDateFormat()
{
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::C)
        return QStringLiteral("yyyy/M/d");
    return system.dateFormat(QLocale::ShortFormat);
}

QString formatShortDate(const QDate &date)
{
    return date.toString(shortDateFormat());
}

namespace {

std::optional<QDate> anyDate(const QString &s)
{
    // The first form that gives a valid date wins, so an ambiguous text is read in the
    // workstation's short format first.
    for (const QString &format : {shortDateFormat(), QStringLiteral("yyyy/M/d"), QStringLiteral("yyyy-M-d"),
                                  QStringLiteral("yyyy年M月d日")}) {
        const QDate d = QDate::fromString(s, format);
        if (d.isValid())
            return d;
    }
    const QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
    if (dt.isValid())
        return dt.date();
    const QDateTime spaced = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (spaced.isValid())
        return spaced.date();
    return std::nullopt;
}

} // namespace

std::optional<QDate> parseDate(const QString &input)
{
    const QString s = trimmed(input);
    if (s.isEmpty())
        return std::nullopt;
    // Qt reads "-2026-01-01" as a date before the common era, which has no ISO text to store.
    const auto d = anyDate(s);
    if (!d || d->year() < 1 || d->year() > 9999)
        return std::nullopt;
    return d;
}

QString chineseDate(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy年MM月dd日"));
}

} // namespace velquor::text
