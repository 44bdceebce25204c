#pragma once

#include "cli/command.h"

namespace velquor::cli {

/// reindex: rebuilds the register's text index from the waybills and refreshes the planner's
/// statistics.
Command reindexCommand();

} // namespace velquor::cli
