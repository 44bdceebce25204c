#pragma once

#include "core/maintenance/snapshot.h"
#include "core/util/result.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

namespace velquor::maintenance {

/// The name of the copy of the data file kept before a restore: trfp-恢复前-HHmmss.db.
QString preRestoreName(const QTime &at);

/// Replaces the data file `dataFile` by the backup `source`. Callers close their own connection to
/// the data file first, and reopen it afterwards.
///
/// The source must pass the check made at start-up and integrity_check; it is copied beside the
/// data file and checked again there. The current data file is kept in `snapshotFolder` as
/// trfp-恢复前-HHmmss.db (`now`), so that a restore can be undone; then, while no other program
/// holds the data file, the copy takes its place in one rename. A refusal or failure at any point
/// leaves the data file as it was; so does a crash. Returns the path of the kept copy (empty when
/// there was no data file).
Result<QString> RestoreFrom(const QString &source, const QString &dataFile, const QString &snapshotFolder,
                            const QDateTime &now, const Progress &progress = {});

/// Replaces the data of the PostgreSQL database open on `server` by the backup `source` (a
/// trfp.db), in one transaction on the server. The source must pass the same checks as for
/// RestoreFrom(); the server's current data is first kept in `snapshotFolder` as
/// trfp-恢复前-HHmmss.db, a data file like any backup. A refusal or failure leaves the server's data
/// as it was. Returns the path of the kept copy.
Result<QString> RestoreToServer(const QString &source, const QSqlDatabase &server,
                                const QString &snapshotFolder, const QDateTime &now,
                                const Progress &progress = {});

} // namespace velquor::maintenance
