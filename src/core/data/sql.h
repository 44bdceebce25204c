#pragma once

#include "core/util/result.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

/// Running statements: values are always bound, errors come back as messages with their context.
namespace velquor::sql {

/// Prepares `statement` ('?' placeholders), binds `args` in order and executes it.
Result<QSqlQuery> run(const QSqlDatabase &db, const QString &statement, const QVariantList &args = {});
/// Whether the last statement that failed on `db` lost to a concurrent
/// transaction on the server (a serialization failure or a deadlock): its transaction may run again.
bool lastFailureWasConflict(const QSqlDatabase &db);
void forgetLastFailure(const QSqlDatabase &db);
/// Runs an INSERT of one row and returns the row's key column `key` (RETURNING, which both engines
/// have; QPSQL knows no last insert id).
Result<qint64> insert(const QSqlDatabase &db, const QString &statement, const QVariantList &args,
                      const QString &key = QStringLiteral("rowid"));
/// First column of the first row, or a null QVariant when there is no row.
Result<QVariant> scalar(const QSqlDatabase &db, const QString &statement, const QVariantList &args = {});
/// Executes a statement that returns no rows.
Status exec(const QSqlDatabase &db, const QString &statement, const QVariantList &args = {});
/// All rows as column-name -> value maps.
Result<QList<QVariantMap>> rows(const QSqlDatabase &db, const QString &statement,
                                const QVariantList &args = {});
QVariantMap rowOf(const QSqlQuery &query);
/// The first column of every row, as texts.
Result<QStringList> texts(const QSqlDatabase &db, const QString &statement, const QVariantList &args = {});

/// The distinct non-empty texts of the indexed column `column` of `table`, in index order, read
/// with one index seek per value: a few values cost a few seeks however many rows hold them.
Result<QStringList> distinctTexts(const QSqlDatabase &db, const QString &table, const QString &column);

/// A bool column value as a boolean (0/1, null false).
inline bool flag(const QVariant &v)
{
    return !v.isNull() && v.toInt() != 0;
}

} // namespace velquor::sql
