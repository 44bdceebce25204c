#pragma once

#include "cli/command.h"

namespace velquor::cli {

/// labels CODE --count N --pdf FILE: writes N barcode labels of the goods CODE (a sheet of the
/// data folder's label template) as a PDF.
Command labelsCommand();

} // namespace velquor::cli
