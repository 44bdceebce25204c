#pragma once

#include "core/util/outcome.h"

class QWidget;

namespace velquor {

class Dialogs;

/// Shows what a register command reports: a refusal in the "信息" box, a database failure in the
/// error box. True when the command was done.
bool report(Dialogs &dialogs, QWidget *parent, const Outcome &outcome);

} // namespace velquor
