#pragma once

#include "util/result.h"

#include <QDate>
#include <QSqlDatabase>

#include <functional>

namespace velquor::bench {

/// Writes `waybills` issued waybills with `linesPerWaybill` goods lines each, spread over the
/// days before `lastDay` (several per day), over a few hundred shippers, in every status.
/// Numbers are yyyyMMdd + a four-digit sequence per day.
Status generateRegister(const QSqlDatabase &db, int waybills, int linesPerWaybill, const QDate &lastDay);

/// Milliseconds of wall time taken by `f`, best of `repeats` runs.
double bestMs(int repeats, const std::function<void()> &f);

} // namespace velquor::bench
