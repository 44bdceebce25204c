#pragma once

#include "cli/command.h"

namespace velquor::cli {

/// report KIND [--from D] [--to D] [--shipper S] [--goods G] [--pdf FILE [--receipt] [--landscape]]:
/// runs a statement or statistic; writes its visible columns as tab-separated text, or prints it
/// as a statement or receipt into a PDF file.
Command reportCommand();

} // namespace velquor::cli
