#pragma once

#include "cli/command.h"

namespace velquor::cli {

/// backup [--to FOLDER]: backs the data file up into FOLDER (default: today's backup folder) and
/// prints the path of the copy.
Command backupCommand();

/// restore FILE: replaces the data file by the backup FILE, after checking it, and prints the path
/// of the copy of the replaced data kept in today's backup folder.
Command restoreCommand();

} // namespace velquor::cli
