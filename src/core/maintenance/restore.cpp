#include "core/maintenance/restore.h"

#include "core/data/data_file_check.h"
#include "core/maintenance/backup.h"
#include "core/maintenance/copy_data.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QUuid>

#include <sqlite3.h>

namespace velquor::maintenance {

namespace {

constexpr int lockWaitMs = 2000;

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QString unchanged()
{
    return QStringLiteral("没有恢复，当前的数据未作改动。");
}

QString freeSnapshotPath(const QString &folder, const QTime &at)
{
    const QDir dir(folder);
    QString path = dir.filePath(preRestoreName(at));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(
            QStringLiteral("trfp-恢复前-%1-%2.db").arg(at.toString(QStringLiteral("HHmmss"))).arg(n));
    return path;
}

} // namespace

QString preRestoreName(const QTime &at)
{
    return QStringLiteral("trfp-恢复前-%1.db").arg(at.toString(QStringLiteral("HHmmss")));
}

Result<QString> RestoreFrom(const QString &source, const QString &dataFile, const QString &snapshotFolder,
                            const QDateTime &now, const Progress &progress)
{
    const auto refuse = [](const QString &why) {
        return Result<QString>::failure(why + u'\n' + unchanged());
    };
    if (source.isEmpty())
        return refuse(QStringLiteral("没有指定要恢复的文件。"));
    if (QFileInfo(source).absoluteFilePath() == QFileInfo(dataFile).absoluteFilePath())
        return refuse(QStringLiteral("“%1”就是正在使用的数据文件。").arg(shown(source)));
    if (const data_file::Verdict verdict =
            data_file::checkDataFile(source, data_file::Use::Read, data_file::Depth::Pages);
        !verdict.ok())
        return refuse(verdict.message);

    Steps steps(progress,
                progressSteps(QFileInfo(source).size()) + progressSteps(QFileInfo(dataFile).size()) + 1);

    // The copy that will take the data file's place, made and checked (integrity_check) beside it,
    // so that the swap is one rename on one file system.
    QString copy;
    {
        sqlite::Connection from;
        const bool hasWal = QFileInfo(source + QStringLiteral("-wal")).size() > 0;
        if (Status st = from.open(source, true, !hasWal); !st)
            return refuse(QStringLiteral("不能读取“%1”：%2。").arg(shown(source), st.error()));
        auto written = writeCopy(from.handle(), dataFile, steps, true);
        if (!written)
            return refuse(QStringLiteral("不能从“%1”恢复：%2。").arg(shown(source), written.error()));
        copy = *written;
    }
    struct Discard
    {
        QString path;
        ~Discard()
        {
            if (!path.isEmpty())
                removeWithJournals(path);
        }
    } discardCopy{copy}, discardSnapshot;
    if (const data_file::Verdict verdict =
            data_file::checkDataFile(copy, data_file::Use::Read, data_file::Depth::Structure);
        !verdict.ok())
        return refuse(QStringLiteral("“%1”的副本不能使用：%2").arg(shown(source), verdict.message));

    if (!QFileInfo::exists(dataFile)) {
        if (Status st = replaceFile(copy, dataFile); !st)
            return refuse(QStringLiteral("不能写入数据文件“%1”：%2。").arg(shown(dataFile), st.error()));
        discardCopy.path.clear();
        steps.finish();
        return QString();
    }

    // An exclusive lock on the data file, taken before its first read, keeps every other program
    // out until the swap: it is refused while another connection has the file open. In WAL mode
    // the lock also keeps the WAL index in this process, so no -shm is touched.
    sqlite::Connection held;
    const QString busy =
        QStringLiteral("数据文件“%1”正被其他程序使用（另一个正在运行的本程序或 velquor-cli）。请先关闭它们。")
            .arg(shown(dataFile));
    if (Status st = held.open(dataFile, false); !st)
        return refuse(QStringLiteral("不能打开数据文件“%1”：%2。").arg(shown(dataFile), st.error()));
    sqlite3_busy_timeout(held.handle(), lockWaitMs);
    if (Status st = held.exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT"); !st) {
        const int code = held.lastErrorCode() & 0xff;
        return refuse(code == SQLITE_BUSY || code == SQLITE_LOCKED
                          ? busy
                          : QStringLiteral("不能打开数据文件“%1”：%2。").arg(shown(dataFile), st.error()));
    }

    // The state being replaced, kept so that the restore can be undone.
    if (!QDir().mkpath(snapshotFolder))
        return refuse(QStringLiteral("不能建立文件夹“%1”。").arg(shown(snapshotFolder)));
    auto snapshot = writeCopy(held.handle(), freeSnapshotPath(snapshotFolder, now.time()), steps);
    if (!snapshot)
        return refuse(QStringLiteral("不能在文件夹“%1”保存恢复前的数据：%2。")
                          .arg(shown(snapshotFolder), snapshot.error()));
    discardSnapshot.path = *snapshot;

    // Every frame of the -wal goes into the old file and the -wal is cut to nothing: a -wal left
    // beside the new file must hold nothing to replay into it, even after a crash. The old file
    // stays a WAL file throughout, so a crash before the rename leaves it as it always is.
    const auto checkpoint = held.text("PRAGMA wal_checkpoint(TRUNCATE)");
    if (!checkpoint || *checkpoint != QLatin1String("0") ||
        QFileInfo(dataFile + QStringLiteral("-wal")).size() > 0)
        return refuse(busy);
    // Closing must leave the -wal alone: after the rename that name belongs to the new file.
    int persist = 1;
    sqlite3_file_control(held.handle(), "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    // No one else has the file open, so no one uses these.
    QFile::remove(dataFile + QStringLiteral("-shm"));
    QFile::remove(dataFile + QStringLiteral("-journal"));
    removeLeftovers(dataFile, 0, copy);
    if (Status st = replaceFile(copy, dataFile); !st)
        return refuse(QStringLiteral("不能替换数据文件“%1”：%2。").arg(shown(dataFile), st.error()));
    discardCopy.path.clear();
    discardSnapshot.path.clear();
    // The lock is on the old file, which is gone from the folder: releasing it touches nothing.
    held.close();
    steps.finish();
    return *snapshot;
}

Result<QString> RestoreToServer(const QString &source, const QSqlDatabase &server,
                                const QString &snapshotFolder, const QDateTime &now, const Progress &progress)
{
    const auto refuse = [](const QString &why) {
        return Result<QString>::failure(why + u'\n' + unchanged());
    };
    if (source.isEmpty())
        return refuse(QStringLiteral("没有指定要恢复的文件。"));
    if (const data_file::Verdict verdict =
            data_file::checkDataFile(source, data_file::Use::Read, data_file::Depth::Pages);
        !verdict.ok())
        return refuse(verdict.message);
    if (!QDir().mkpath(snapshotFolder))
        return refuse(QStringLiteral("不能建立文件夹“%1”。").arg(shown(snapshotFolder)));
    Steps steps(progress, 2 * progressSteps(QFileInfo(source).size()) + 1);
    const QString kept = freeSnapshotPath(snapshotFolder, now.time());
    if (Status st = writeServerSnapshot(server, kept, steps); !st)
        return refuse(QStringLiteral("不能保存恢复前的数据：%1。").arg(st.error()));

    const QString connection =
        QStringLiteral("restore-source-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    Status copied = Status::success();
    {
        QSqlDatabase from = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        from.setDatabaseName(source);
        from.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        copied = from.open()
                     ? copyData(from, server, true)
                     : Status::failure(
                           QStringLiteral("不能读取“%1”：%2").arg(shown(source), from.lastError().text()));
        from.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (!copied)
        return refuse(copied.error());
    steps.finish();
    return kept;
}

} // namespace velquor::maintenance
