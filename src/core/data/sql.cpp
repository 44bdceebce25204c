#include "core/data/sql.h"

#include <QHash>
#include <QMutex>
#include <QSqlError>
#include <QSqlRecord>

namespace velquor::sql {

namespace {

/// The SQLSTATE of each connection's last failed statement. Never destroyed: a connection closed
/// while the program exits may still report here.
QHash<QString, QString> &lastFailures()
{
    static auto *perConnection = new QHash<QString, QString>;
    return *perConnection;
}

QMutex &lastFailuresLock()
{
    static QMutex lock;
    return lock;
}

Result<QSqlQuery> failed(const QSqlDatabase &db, const QSqlQuery &query)
{
    {
        const QMutexLocker locked(&lastFailuresLock());
        lastFailures().insert(db.connectionName(), query.lastError().nativeErrorCode());
    }
    return Result<QSqlQuery>::failure(query.lastError().text());
}

} // namespace

Result<QSqlQuery> run(const QSqlDatabase &db, const QString &statement, const QVariantList &args)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // PostgreSQL prepares only queries and row changes, not BEGIN, SAVEPOINT or CREATE; a statement
    // without values needs no preparing on either engine.
    if (args.isEmpty()) {
        if (!query.exec(statement))
            return failed(db, query);
        return query;
    }
    if (!query.prepare(statement))
        return failed(db, query);
    // Booleans are stored as 0/1 on both engines; PostgreSQL would take a bound bool for its
    // boolean type and refuse it in a number column.
    for (const QVariant &arg : args)
        query.addBindValue(arg.typeId() == QMetaType::Bool ? QVariant(arg.toBool() ? 1 : 0) : arg);
    if (!query.exec())
        return failed(db, query);
    return query;
}

void forgetLastFailure(const QSqlDatabase &db)
{
    const QMutexLocker locked(&lastFailuresLock());
    lastFailures().remove(db.connectionName());
}

bool lastFailureWasConflict(const QSqlDatabase &db)
{
    // serialization_failure and deadlock_detected: the transaction may simply run again.
    const QMutexLocker locked(&lastFailuresLock());
    const QString code = lastFailures().value(db.connectionName());
    return code == QStringLiteral("40001") || code == QStringLiteral("40P01");
}

Result<qint64> insert(const QSqlDatabase &db, const QString &statement, const QVariantList &args,
                      const QString &key)
{
    auto query = run(db, statement + QStringLiteral(" RETURNING ") + key, args);
    if (!query)
        return query.status();
    if (!query->next())
        return Status::failure(QStringLiteral("插入的行没有返回它的键。"));
    return query->value(0).toLongLong();
}

Result<QVariant> scalar(const QSqlDatabase &db, const QString &statement, const QVariantList &args)
{
    auto query = run(db, statement, args);
    if (!query)
        return query.status();
    return query->next() ? query->value(0) : QVariant();
}

Status exec(const QSqlDatabase &db, const QString &statement, const QVariantList &args)
{
    return run(db, statement, args).status();
}

QVariantMap rowOf(const QSqlQuery &query)
{
    QVariantMap row;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        row.insert(record.fieldName(i), query.value(i));
    return row;
}

Result<QList<QVariantMap>> rows(const QSqlDatabase &db, const QString &statement, const QVariantList &args)
{
    auto query = run(db, statement, args);
    if (!query)
        return query.status();
    QList<QVariantMap> out;
    while (query->next())
        out.append(rowOf(*query));
    return out;
}

Result<QStringList> texts(const QSqlDatabase &db, const QString &statement, const QVariantList &args)
{
    auto query = run(db, statement, args);
    if (!query)
        return query.status();
    QStringList out;
    while (query->next())
        out.append(query->value(0).toString());
    return out;
}

Result<QStringList> distinctTexts(const QSqlDatabase &db, const QString &table, const QString &column)
{
    return texts(
        db, QStringLiteral("WITH RECURSIVE d(x) AS (SELECT min(%2) FROM %1 WHERE %2 > '' UNION ALL "
                           "SELECT (SELECT min(%2) FROM %1 WHERE %2 > d.x) FROM d WHERE d.x IS NOT NULL) "
                           "SELECT x FROM d WHERE x IS NOT NULL")
                .arg(table, column));
}

} // namespace velquor::sql
