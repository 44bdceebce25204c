#pragma once

#include "core/util/result.h"

#include <QString>

namespace velquor::awb_number {

/// Reads a carrier air waybill number ("航空运单号"): a three-digit airline prefix and an
/// eight-digit serial whose last digit is the first seven digits modulo 7, typed as
/// 781-12345675 or 78112345675. Gives it written with the dash; an empty text stays empty (the
/// number is optional). A wrong check digit is refused with the number it should be.
Result<QString> normalise(const QString &typed);

} // namespace velquor::awb_number
