#pragma once

#include "core/util/result.h"

#include <QSqlDatabase>

namespace velquor::migrations {

/// The schema version of the database: PRAGMA user_version on SQLite, the table velquor_schema
/// on PostgreSQL.
Result<int> readVersion(const QSqlDatabase &db);
Status writeVersion(const QSqlDatabase &db, int version);

/// Brings a data file written by an earlier version of the program to the current schema, one
/// version per transaction, so that an interrupted upgrade leaves a file of a known version.
Status upgrade(const QSqlDatabase &db);

} // namespace velquor::migrations
