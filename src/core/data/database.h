#pragma once

#include "core/data/data_file_check.h"
#include "core/data/server_address.h"
#include "core/util/result.h"

#include <QSqlDatabase>
#include <QString>

namespace velquor::database {

constexpr const char *fileName = "trfp.db";

/// Opens the data file at `path` under `connectionName`; creates it with the full schema and the
/// initial data when it is missing and `create` is set. The file is checked to `depth` first
/// (data_file::checkDataFile); a file that fails is refused, with its cause, and left untouched.
Result<QSqlDatabase> open(const QString &path, const QString &connectionName, bool create,
                          data_file::Depth depth = data_file::Depth::Pages);

/// Closes and forgets the connection.
void close(const QString &connectionName);

/// Opens an open()ed connection again on its file, after the file was replaced (a restore). The
/// file is checked as by open(); the connection keeps its name, so every copy of it stays valid.
Status reopen(const QString &connectionName);

/// Brings the query planner's statistics up to date where they have gone stale (PRAGMA optimize):
/// cheap, and run when the program closes and after a large import, so that the register's
/// statements keep choosing their indexes as the data file grows.
Status optimize(const QSqlDatabase &db);

/// Creates every table, index and (unless told otherwise) the initial rows in an empty database.
Status createSchema(const QSqlDatabase &db, bool withInitialData = true);

/// Connects to the PostgreSQL database at `address` under `connectionName`. An empty database gets
/// the full schema and the initial data when `create` is set; a database of an earlier schema
/// version is brought up to date; a database holding tables of another program is refused. A
/// failure names the server and the database.
Result<QSqlDatabase> openServer(const ServerAddress &address, const QString &connectionName, bool create);

} // namespace velquor::database
