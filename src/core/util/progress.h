#pragma once

#include <QtGlobal>

#include <functional>

namespace velquor {

/// Reports `done` of `total` steps of a long operation; returning false asks it to stop.
using Progress = std::function<bool(qint64 done, qint64 total)>;

} // namespace velquor
