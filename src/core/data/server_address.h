#pragma once

#include "core/util/result.h"

#include <QList>
#include <QString>

#include <utility>

/// Where the data lives: the SQLite file in the data folder, or a PostgreSQL server named by a URL
/// in libpq's URI form, postgresql://user[:password]@host[:port]/dbname[?parameter=value&...].
namespace velquor::database {

/// A PostgreSQL database as the URL names it. What the URL leaves out libpq fills in as usual:
/// the socket folder, port 5432, the login name, and the password from ~/.pgpass or PGPASSWORD.
struct ServerAddress
{
    QString host; ///< a host name, an address, or a socket folder (starts with "/")
    int port = -1;
    QString database;
    QString user;
    QString password;
    /// Every other connection parameter of the URL's query (sslmode, connect_timeout …), in order.
    QList<std::pair<QString, QString>> parameters;

    /// "主机 H，数据库 D" for messages, with libpq's defaults named where the URL has none.
    QString describe() const;
};

/// True for a text in the URL form of a PostgreSQL server.
bool isServerUrl(const QString &text);
Result<ServerAddress> parseServerUrl(const QString &url);

/// The file in the data folder that may name the database for every workstation using the folder.
inline const QString settingsFileName = QStringLiteral("velquor.ini");

/// The database chosen for `dataDir`: `explicitUrl` (the --database option) when given, else the
/// environment variable VELQUOR_DATABASE, else the key `database` of velquor.ini in the data
/// folder; empty for the SQLite file trfp.db there.
QString chooseDatabase(const QString &explicitUrl, const QString &dataDir);

} // namespace velquor::database
