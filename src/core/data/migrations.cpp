#include "core/data/migrations.h"

#include "core/data/schema.h"
#include "core/data/sql.h"
#include "core/data/transaction.h"

namespace velquor::migrations {

Status upgrade(const QSqlDatabase &db)
{
    auto stored = sql::scalar(db, QStringLiteral("PRAGMA user_version"));
    if (!stored)
        return stored.status();
    for (int version = qMax(1, stored->toInt()) + 1; version <= schema::currentVersion; ++version) {
        WriteTransaction tx(db);
        if (Status st = tx.begin(); !st)
            return st;
        // Another copy of the program may have upgraded the file while this one waited for the lock.
        auto now = sql::scalar(db, QStringLiteral("PRAGMA user_version"));
        if (!now)
            return now.status();
        if (now->toInt() >= version)
            continue;
        for (const QString &statement : schema::upgradeStatements(version))
            if (Status st = sql::exec(db, statement); !st)
                return Status::failure(QStringLiteral("数据文件升级失败：%1").arg(st.error()));
        if (Status st = sql::exec(db, QStringLiteral("PRAGMA user_version = %1").arg(version)); !st)
            return st;
        if (Status st = tx.commit(); !st)
            return st;
    }
    // New indexes come without statistics; without them the planner may pick them where a walk in
    // number order is cheaper. A sampled pass keeps this to a moment on a large file.
    if (stored->toInt() < schema::currentVersion)
        for (const char *statement : {"PRAGMA analysis_limit = 1000", "ANALYZE", "PRAGMA analysis_limit = 0"})
            if (Status st = sql::exec(db, QString::fromLatin1(statement)); !st)
                return st;
    return Status::success();
}

} // namespace velquor::migrations
