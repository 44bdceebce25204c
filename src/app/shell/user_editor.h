#pragma once

#include "core/auth/users.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace velquor {

class Dialogs;
class Session;

/// The user editor (TepassForm): an administrator keeps every user; anyone else changes only
/// their own name and password.
class UserEditor : public QDialog
{
    Q_OBJECT
public:
    /// `loginName` is the name typed at login; a user without "管理" sees only those rows.
    UserEditor(Session &session, Dialogs &dialogs, QString loginName, QWidget *parent = nullptr);

    /// Re-reads the list for the logged-in user; called each time the editor is shown.
    void reload();
    void addUser();
    void editUser();
    bool saveAll();
    void deleteUser();
    int rowCount() const { return int(m_rows.size()); }

private:
    struct Row
    {
        User user;
        std::optional<QString> newPassword;
        bool dirty = false;
    };

    void showRow(int index);
    void storeFields();
    void refreshGrid();

    Session &m_session;
    Dialogs &m_dialogs;
    QString m_loginName;
    QList<Row> m_rows;
    int m_current = -1;
    bool m_loading = false;
    bool m_full = false;

    QLineEdit *m_name = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_post = nullptr;
    QComboBox *m_right = nullptr;
    QLabel *m_postLabel = nullptr;
    QLabel *m_rightLabel = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_delete = nullptr;
    QTableWidget *m_grid = nullptr;
};

} // namespace velquor
