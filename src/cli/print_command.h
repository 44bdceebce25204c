#pragma once

#include "cli/command.h"

namespace velquor::cli {

/// print NUMBER --pdf FILE [--full-form] [--calibration DX,DY,SX,SY]: writes an issued waybill,
/// filled into the waybill template (or onto our own drawn form), with its continuation pages, as
/// a PDF, optionally moved and scaled as a printer's calibration would. The register is not
/// changed.
Command printCommand();

} // namespace velquor::cli
