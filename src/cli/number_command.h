#pragma once

#include "cli/command.h"

namespace velquor::cli {

/// number: brings the counter up to date and prints the next waybill number.
Command numberCommand();

} // namespace velquor::cli
