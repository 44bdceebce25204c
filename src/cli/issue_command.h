#pragma once

#include "cli/command.h"

namespace velquor::cli {

/// issue SHIPPER [--print-date DATE]: issues the saved draft of SHIPPER for later printing and
/// prints the new waybill number.
Command issueCommand();

} // namespace velquor::cli
