/*
 * Derives the data folder and the paths inside it: the data file, the backup root, and one folder
 * per day beneath that root, named yyyyMMdd.
 */
#include "core/data/data_folder.h"

#include "core/data/database.h"

#include <QDir>
#include <QStandardPaths>

namespace velquor::data_folder {

QString resolve(const QString &explicitDir)
{
    QString dir = explicitDir;
    if (dir.isEmpty())
        dir = qEnvironmentVariable("VELQUOR_DATA_DIR");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // A relative folder is made absolute against the current working directory, so the paths built
    // from it do not shift if that directory changes later.
    return QDir(dir).absolutePath();
}

QString databasePath(const QString &dataDir)
{
    return QDir(dataDir).filePath(QString::fromLatin1(database::fileName));
}

QString backupRoot(const QString &dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("数据备份"));
}

QString dayBackupFolder(const QString &dataDir, const QDate &day)
{
    return QDir(backupRoot(dataDir)).filePath(day.toString(QStringLiteral("yyyyMMdd")));
}

bool ensureDayBackupFolder(const QString &dataDir, const QDate &day)
{
    return QDir().mkpath(dayBackupFolder(dataDir, day));
}

} // namespace velquor::data_folder
