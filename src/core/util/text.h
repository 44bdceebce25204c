#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

namespace velquor::text {

/// Removes blanks and control characters (code points up to U+0020) at both ends.
QString trimmed(const QString &s);

/// Cuts `s` to at most `maxBytes` bytes of its GBK form, never inside a character.
QString cutGbk(const QString &s, int maxBytes);

/// Parses a floating-point text as the user typed it (C locale, blanks around allowed).
std::optional<double> parseNumber(const QString &s);

/// The message shown when a text is not a number.
QString notANumberMessage(const QString &s);

/// Rounds to `decimals` places, an exact half going to the even neighbour.
double roundHalfEven(double value, int decimals);

/// The workstation's short date format; yyyy/M/d when the locale is C/POSIX.
QString shortDateFormat();
QString formatShortDate(const QDate &date);

/// Parses a date typed in the short date format, ISO yyyy-MM-dd (optionally with a time),
/// or the 年月日 form of the print date. Years outside 1..9999 are no dates: they cannot be
/// stored as ISO text.
std::optional<QDate> parseDate(const QString &s);

/// yyyy年MM月dd日
QString chineseDate(const QDate &date);

} // namespace velquor::text
