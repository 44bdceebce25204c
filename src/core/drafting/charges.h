#pragma once

#include "core/util/result.h"

#include <QStringList>

namespace velquor::charges {

/// The six charges whose sum is 总金额, in the order they are added.
const QStringList &chargeColumns();

/// Sum of the six charge texts, added in order, as its general-format text shows it; the first
/// text that is not a number fails with its message.
Result<double> total(const QStringList &sixTexts);

/// The weight charge for a sum of line charges: rounded to cents, an exact half to the even cent.
double weightCharge(double sumOfLineCharges);

} // namespace velquor::charges
