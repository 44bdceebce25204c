#pragma once

#include "cli/command.h"

namespace velquor::cli {

/// register [--text T] [--from D] [--to D] [--shipper S] [--status S] [--payment P] [--goods G]
/// [--limit N]: the register page's filter (or its goods search) from the command line; prints
/// the first N waybills and the footer's count and total.
Command registerCommand();

} // namespace velquor::cli
