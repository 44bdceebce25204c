#pragma once

#include "core/auth/users.h"

#include <QDialog>

#include <optional>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace velquor {

class Dialogs;
class Session;

/// The login window (TloginForm). Accepted once a user logged in; the session then holds that user.
class LoginDialog : public QDialog
{
    Q_OBJECT
public:
    LoginDialog(Session &session, Dialogs &dialogs, QWidget *parent = nullptr);

    /// Chooses the user at `index` of the list, as the drop-down does.
    void chooseUser(int index);
    /// "&L 登录"
    void logIn();
    /// The name typed in the user box; the reduced user editor shows this user's rows.
    QString typedName() const;

public slots:
    /// Does nothing: the dialog is left only by logging in or by "&X 退出".
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void loadUsers();
    void buildUserMenu();

    Session &m_session;
    Dialogs &m_dialogs;
    QList<User> m_users;
    std::optional<int> m_chosen;
    QLineEdit *m_uid = nullptr;
    QLineEdit *m_pass = nullptr;
    QToolButton *m_suid = nullptr;
    QPushButton *m_login = nullptr;
};

} // namespace velquor
