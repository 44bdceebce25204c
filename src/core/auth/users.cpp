/*
 * Reads and writes usertable rows as User values and logs users in against a loaded list. load
 * maps the selected columns onto User fields; all and forEditor differ only in filter and order.
 * login finds a user by normalised name and checks the password, save hashes any new password
 * before inserting or updating, and rowid is the key for update, remove and setNoNotice.
 */
#include "core/auth/users.h"

#include "core/auth/password.h"
#include "core/data/sql.h"
#include "core/util/text.h"

namespace velquor::users {
namespace {

const QString selectColumns = QStringLiteral("SELECT rowid, 用户, 密码, 职务, 权限, 提示 FROM usertable");

Result<QList<User>> load(const QSqlDatabase &db, const QString &statement, const QVariantList &args = {})
{
    auto query = sql::run(db, statement, args);
    if (!query)
        return query.status();
    QList<User> out;
    while (query->next()) {
        User u;
        u.rowId = query->value(0).toLongLong();
        u.name = query->value(1).toString();
        u.passwordHash = query->value(2).toString();
        u.post = query->value(3).toString();
        u.right = query->value(4).toString();
        u.noNotice = sql::flag(query->value(5));
        out.append(u);
    }
    return out;
}

QString normalisedName(const QString &name)
{
    // After trimming, only ASCII a-z are made capital: "Admin" and "ADMIN" both become "ADMIN",
    // while other letters are left as they are.
    QString out = text::trimmed(name);
    for (QChar &c : out)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 'a' + 'A');
    return out;
}

} // namespace

Result<QList<User>> all(const QSqlDatabase &db)
{
    return load(db, selectColumns + QStringLiteral(" ORDER BY rowid"));
}

Result<QList<User>> forEditor(const QSqlDatabase &db, bool administrator, const QString &ownName)
{
    if (administrator)
        return load(db, selectColumns + QStringLiteral(" ORDER BY 用户, 权限"));
    // A non-administrator gets only rows whose stored 用户 equals ownName exactly, without the
    // normalising login uses.
    return load(db, selectColumns + QStringLiteral(" WHERE 用户 = ? ORDER BY 用户, 权限"), {ownName});
}

Result<User> login(const QList<User> &list, std::optional<int> chosen, const QString &typedName,
                   const QString &typedPassword)
{
    if (typedName.isEmpty())
        return Result<User>::failure(needUserMessage);
    // An empty list, an unknown name and a bad password all give the same wrongPasswordMessage.
    if (list.isEmpty())
        return Result<User>::failure(wrongPasswordMessage);
    const QString name = normalisedName(typedName);
    const User *candidate = nullptr;
    // The chosen row is used only while its name still matches the typed one; otherwise, or with
    // an out-of-range index, the first row with that name wins, so duplicate names resolve to the
    // earliest.
    if (chosen && *chosen >= 0 && *chosen < list.size() && normalisedName(list[*chosen].name) == name)
        candidate = &list[*chosen];
    for (qsizetype i = 0; !candidate && i < list.size(); ++i)
        if (normalisedName(list[i].name) == name)
            candidate = &list[i];
    if (!candidate)
        return Result<User>::failure(wrongPasswordMessage);
    // A user without a stored hash logs in only with an empty box; typedPassword is tested
    // untrimmed here, so a box of spaces is refused.
    const bool passwordOk = candidate->passwordHash.isEmpty()
                                ? typedPassword.isEmpty()
                                : password::verify(candidate->passwordHash, typedPassword);
    if (!passwordOk)
        return Result<User>::failure(wrongPasswordMessage);
    return *candidate;
}

Result<User> save(const QSqlDatabase &db, User user, const std::optional<QString> &newPassword)
{
    // A hashing failure returns before anything is written; an empty new password hashes to an
    // empty string, which clears the password.
    if (newPassword) {
        auto hashed = password::hash(*newPassword);
        if (!hashed)
            return hashed.status();
        user.passwordHash = *hashed;
    }
    const QVariantList values = {user.name, user.passwordHash, user.post, user.right, user.noNotice ? 1 : 0};
    // rowId 0 marks an unsaved user, which is inserted and given the key the insert reports; any
    // other rowId updates that row in place.
    if (user.rowId == 0) {
        auto key = sql::insert(
            db, QStringLiteral("INSERT INTO usertable (用户, 密码, 职务, 权限, 提示) VALUES (?, ?, ?, ?, ?)"),
            values);
        if (!key)
            return key.status();
        user.rowId = *key;
        return user;
    }
    QVariantList args = values;
    args.append(user.rowId);
    if (Status st =
            sql::exec(db,
                      QStringLiteral("UPDATE usertable SET 用户 = ?, 密码 = ?, 职务 = ?, 权限 = ?, 提示 = ? "
                                     "WHERE rowid = ?"),
                      args);
        !st)
        return st;
    return user;
}

Status remove(const QSqlDatabase &db, qint64 rowId)
{
    return sql::exec(db, QStringLiteral("DELETE FROM usertable WHERE rowid = ?"), {rowId});
}

Status setNoNotice(const QSqlDatabase &db, qint64 rowId, bool noNotice)
{
    return sql::exec(db, QStringLiteral("UPDATE usertable SET 提示 = ? WHERE rowid = ?"),
                     {noNotice ? 1 : 0, rowId});
}

} // namespace velquor::users
