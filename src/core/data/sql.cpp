#include "core/data/sql.h"

#include <QSqlError>
#include <QSqlRecord>

namespace velquor::sql {

Result<QSqlQuery> run(const QSqlDatabase &db, const QString &statement, const QVariantList &args)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(statement))
        return Result<QSqlQuery>::failure(query.lastError().text());
    for (const QVariant &arg : args)
        query.addBindValue(arg);
    if (!query.exec())
        return Result<QSqlQuery>::failure(query.lastError().text());
    return query;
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
