/*
 * Opens a MainWindow for a test by scripting the login. Every modal window goes to the onExec
 * script set here, which replaces any earlier one. On a LoginDialog it picks the first user and
 * logs in; for any window it returns that dialog's own result.
 */
#include "support/main_window.h"

#include "app/shell/login_dialog.h"

#include <QTest>

namespace velquor::testing {

std::unique_ptr<MainWindow> openMainWindow(Session &session, ScriptedDialogs &dialogs, QSize shownAt)
{
    dialogs.onExec = [](QDialog *d) {
        if (auto *login = qobject_cast<LoginDialog *>(d)) {
            login->chooseUser(0);
            login->logIn();
        }
        return d->result();
    };
    auto window = std::make_unique<MainWindow>(session, dialogs);
    if (!window->start())
        qFatal("login failed");
    if (shownAt.isValid()) {
        window->resize(shownAt);
        window->show();
        if (!QTest::qWaitForWindowActive(window.get()))
            qFatal("the main window did not become active");
    }
    return window;
}

} // namespace velquor::testing
