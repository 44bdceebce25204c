#pragma once

#include "cli/command.h"

namespace velquor::cli {

/// import TABLE FILE: adds the rows of a spreadsheet to a reference list or the goods catalogue.
Command importCommand();

} // namespace velquor::cli
