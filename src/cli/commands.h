#pragma once

#include <QStringList>

namespace velquor::cli {

/// Runs `velquor-cli COMMAND [--data-dir DIR] ...`; returns the exit status.
int run(const QStringList &arguments);

} // namespace velquor::cli
