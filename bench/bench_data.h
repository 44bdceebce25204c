#pragma once

#include "core/util/result.h"

#include <QDate>
#include <QSqlDatabase>

#include <functional>

namespace velquor::bench {

/// Writes `waybills` issued waybills with `linesPerWaybill` goods lines each, spread over the
/// days before `lastDay` (40 per day), over `shippers` shippers, in every status.
/// Numbers are yyyyMMdd + a four-digit sequence per day.
Status generateRegister(const QSqlDatabase &db, int waybills, int linesPerWaybill, const QDate &lastDay,
                        int shippers = 500);

/// Stops the benchmark with the message of a step that failed: a figure measured past it means nothing.
void require(const Status &status);

/// Milliseconds of wall time taken by `f`, best of `repeats` runs.
double bestMs(int repeats, const std::function<void()> &f);

} // namespace velquor::bench
