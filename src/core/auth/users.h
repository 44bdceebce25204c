#pragma once

#include "core/util/result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace velquor {

/// One row of usertable. `rowId` identifies the row; 0 for a user not saved yet.
struct User
{
    qint64 rowId = 0;
    QString name;          ///< 用户
    QString passwordHash;  ///< 密码: Argon2id hash, empty when the user has no password
    QString post;          ///< 职务
    QString right;         ///< 权限
    bool noNotice = false; ///< 提示: the start-up notice is switched off
};

namespace users {

inline const QString needUserMessage = QStringLiteral("请先选择或者输入用户ID!");
inline const QString wrongPasswordMessage = QStringLiteral("密码不正确,请重新输入!");

/// The user list in database order ("select * from usertable").
Result<QList<User>> all(const QSqlDatabase &db);
/// The editor's list: every user for an administrator, else only the rows named `ownName`,
/// ordered by name and right.
Result<QList<User>> forEditor(const QSqlDatabase &db, bool administrator, const QString &ownName);

/// Logs in against `list`. The candidate is the drop-down choice `chosen` while the typed name is
/// still its name, else the first user of that name, else the first row. Names compare trimmed with
/// a-z made capital, passwords trimmed and exact; a user without a password needs an empty box.
Result<User> login(const QList<User> &list, std::optional<int> chosen, const QString &typedName,
                   const QString &typedPassword);

/// Inserts (rowId 0) or updates the user; `newPassword` replaces the password when set.
Result<User> save(const QSqlDatabase &db, User user, const std::optional<QString> &newPassword);
Status remove(const QSqlDatabase &db, qint64 rowId);
Status setNoNotice(const QSqlDatabase &db, qint64 rowId, bool noNotice);

} // namespace users
} // namespace velquor
