#pragma once

#include "cli/command.h"

namespace velquor::cli {

/// print NUMBER --pdf FILE: writes an issued waybill, filled into the waybill template, as a PDF.
/// The register is not changed.
Command printCommand();

} // namespace velquor::cli
