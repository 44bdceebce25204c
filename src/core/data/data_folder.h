#pragma once

#include <QDate>
#include <QString>

namespace velquor::data_folder {

/// The data folder: `explicitDir` when given, else $VELQUOR_DATA_DIR, else the user's application
/// data folder.
QString resolve(const QString &explicitDir);
QString databasePath(const QString &dataDir);
/// The folder of backups, "数据备份" in the data folder.
QString backupRoot(const QString &dataDir);
/// 数据备份/yyyymmdd for `day`.
QString dayBackupFolder(const QString &dataDir, const QDate &day);
/// Creates the backup folder and the day's folder when missing; returns false when it could not.
bool ensureDayBackupFolder(const QString &dataDir, const QDate &day);

} // namespace velquor::data_folder
