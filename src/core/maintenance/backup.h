#pragma once

#include "core/maintenance/snapshot.h"
#include "core/util/result.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

namespace velquor::maintenance {

/// The bktime row: when and where the last backup went.
struct LastBackup
{
    QString time;   ///< bk_time as stored ("yyyy-MM-dd HH:mm:ss")
    QString folder; ///< bk_path: the folder, without a trailing separator
};

/// The format of bk_time.
inline const QString backupTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

Result<LastBackup> readLastBackup(const QSqlDatabase &db);

/// bk_time and the Chinese weekday of its date ("2011-01-28 17:05:31 星期五"); the text alone when
/// it is no date, empty when it is empty.
QString lastBackupLine(const QString &backupTime);

/// The name of the copy in every backup folder.
QString backupFileName();

/// Backs the data file open on `db` up into `folder`/trfp.db: a consistent snapshot through
/// SQLite's online backup, checked and flushed before it replaces an earlier copy there; then
/// writes bktime (`now`, `folder`). On failure neither the earlier copy nor bktime changes, and the
/// message names the folder and the cause.
Status BackupTo(const QSqlDatabase &db, const QString &folder, const QDateTime &now,
                const Progress &progress = {});

/// Writes a consistent copy of the PostgreSQL database open on `server` to the SQLite file
/// `target`, in the format of the data file trfp.db, checked and flushed before it takes the
/// name `target` (as writeCopy()).
Status writeServerSnapshot(const QSqlDatabase &server, const QString &target, Steps &steps);

} // namespace velquor::maintenance
