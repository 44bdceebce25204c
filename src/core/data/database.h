#pragma once

#include "util/result.h"

#include <QSqlDatabase>
#include <QString>

namespace velquor::database {

constexpr const char *fileName = "trfp.db";

/// Checks that `path` is an SQLite file holding this program's tables, without changing it.
Status validateFile(const QString &path);

/// Opens the data file at `path` under `connectionName`; creates it with the full schema and the
/// initial data when it is missing and `create` is set. A file that is not a data file of this
/// program is refused and left untouched.
Result<QSqlDatabase> open(const QString &path, const QString &connectionName, bool create);

/// Closes and forgets the connection.
void close(const QString &connectionName);

/// Creates every table, index and the initial rows in an empty database.
Status createSchema(const QSqlDatabase &db);

} // namespace velquor::database
