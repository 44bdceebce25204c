#pragma once

#include "cli/command.h"

namespace velquor::cli {

/// init [--demo]: creates the data file, refusing to overwrite one.
Command initCommand();

} // namespace velquor::cli
