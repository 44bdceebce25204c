#pragma once

#include "app/shell/main_window.h"
#include "support/scripted_dialogs.h"

#include <QSize>

#include <memory>

namespace velquor::testing {

/// The main window on `session` after a login as A, its modal windows going to `dialogs` (whose
/// script answers the login). With a size, the window is shown at that size and active on return.
/// A login or an activation that fails stops the test program.
std::unique_ptr<MainWindow> openMainWindow(Session &session, ScriptedDialogs &dialogs, QSize shownAt = {});

} // namespace velquor::testing
