#pragma once

#include <QString>

namespace velquor {

/// An amount of money in Chinese financial capitals, e.g. 1001.01 -> 壹仟零壹圆零壹分.
/// The fen are rounded from the exact value of the double; digits above the sixteenth are
/// dropped; a negative integer part is ignored; infinity and NaN give an empty text.
QString AmountInCapitals(double amount);

} // namespace velquor
