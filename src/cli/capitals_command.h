#pragma once

#include "cli/command.h"

namespace velquor::cli {

/// capitals AMOUNT: prints the amount in Chinese financial capitals.
Command capitalsCommand();

} // namespace velquor::cli
