#pragma once

#include <QString>
#include <QVariant>

/// The one rule by which a number becomes text: on screen, on the printed form, and before a
/// computed amount is stored, so that the data file holds what the screen and the paper show.
namespace velquor::number {

enum class Style
{
    /// At most 15 significant digits, no grouping, no trailing zeros: 437.8 + 43.78 + 10 gives
    /// 491.58, not the 491.58000000000004 the double holds.
    General,
    /// Rounded to the cent, an exact half to the even cent, always two decimals: 12.50.
    Money,
};

/// `value` as text in `style`. A null value or text that is not a number gives an empty text for
/// Money; General writes such text unchanged. Infinity and NaN never reach a form: empty.
QString format(const QVariant &value, Style style = Style::General);
QString format(double value, Style style = Style::General);

/// Whether `value` holds a number of any integer or floating type (not text that reads as one).
bool isNumber(const QVariant &value);

/// The value its text shows: a sum or product taken back through the general format (0.1 × 3
/// is stored as 0.3), or rounded to the cent for Money. Non-finite values are returned as they are.
double settle(double value, Style style = Style::General);

} // namespace velquor::number
