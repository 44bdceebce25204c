#pragma once

#include "cli/command.h"

namespace velquor::cli {

/// copy-data --to URL | --from URL [--replace]: copies every table from the data folder's
/// trfp.db to a PostgreSQL database, or back; the way an office moves to a server.
Command copyDataCommand();

} // namespace velquor::cli
