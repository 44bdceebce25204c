#include "core/data/migrations.h"

#include "core/data/dialect.h"
#include "core/data/schema.h"
#include "core/data/sql.h"
#include "core/data/transaction.h"

namespace velquor::migrations {

Result<int> readVersion(const QSqlDatabase &db)
{
    const bool server = dialect::engineOf(db) == dialect::Engine::PostgreSQL;
    auto stored = sql::scalar(db, server ? QStringLiteral("SELECT max(version) FROM velquor_schema")
                                         : QStringLiteral("PRAGMA user_version"));
    if (!stored)
        return stored.status();
    return stored->toInt();
}

Status writeVersion(const QSqlDatabase &db, int version)
{
    if (dialect::engineOf(db) == dialect::Engine::SQLite)
        return sql::exec(db, QStringLiteral("PRAGMA user_version = %1").arg(version));
    if (Status st = sql::exec(db, QStringLiteral("DELETE FROM velquor_schema")); !st)
        return st;
    return sql::exec(db, QStringLiteral("INSERT INTO velquor_schema (version) VALUES (?)"), {version});
}

Status upgrade(const QSqlDatabase &db)
{
    const dialect::Engine engine = dialect::engineOf(db);
    auto stored = readVersion(db);
    if (!stored)
        return stored.status();
    // A data file of a newer version is refused by its check before it is opened; a server is not.
    if (*stored > schema::currentVersion)
        return Status::failure(
            QStringLiteral("数据库由较新版本的程序建立（版本 %1），请先升级本程序。").arg(*stored));
    for (int version = qMax(1, *stored) + 1; version <= schema::currentVersion; ++version) {
        WriteTransaction tx(db);
        if (Status st = tx.begin(); !st)
            return st;
        // Another copy of the program may have upgraded the data while this one waited for the lock
        // (on a server, the version table's lock, which BEGIN alone does not take).
        if (engine == dialect::Engine::PostgreSQL)
            if (Status st = sql::exec(db, QStringLiteral("LOCK TABLE velquor_schema IN EXCLUSIVE MODE")); !st)
                return st;
        auto now = readVersion(db);
        if (!now)
            return now.status();
        if (*now >= version)
            continue;
        for (const QString &statement : schema::upgradeStatements(engine, version))
            if (Status st = sql::exec(db, statement); !st)
                return Status::failure(QStringLiteral("数据文件升级失败：%1").arg(st.error()));
        if (Status st = writeVersion(db, version); !st)
            return st;
        if (Status st = tx.commit(); !st)
            return st;
    }
    // New indexes come without statistics; without them the planner may pick them where a walk in
    // number order is cheaper. A sampled pass keeps this to a moment on a large file.
    if (*stored < schema::currentVersion) {
        const QStringList statements =
            engine == dialect::Engine::SQLite
                ? QStringList{QStringLiteral("PRAGMA analysis_limit = 1000"), QStringLiteral("ANALYZE"),
                              QStringLiteral("PRAGMA analysis_limit = 0")}
                : QStringList{
                      QStringLiteral("ANALYZE shd, shdsp")}; // the shared catalogs are the superuser's
        for (const QString &statement : statements)
            if (Status st = sql::exec(db, statement); !st)
                return st;
    }
    return Status::success();
}

} // namespace velquor::migrations
