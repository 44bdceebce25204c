/*
 * Backs data up into a folder as a single SQLite file and records when and where in the bktime
 * table. BackupTo checks the folder and then picks the source. That is the SQLite connection
 * itself, or, for PostgreSQL, a Staging object: a temporary SQLite copy of the server's data that
 * must stay alive while its handle is read. BackupTo sizes the progress in bytes, writes the copy
 * with writeCopy, and only then updates bktime. readLastBackup and lastBackupLine read that row
 * back and format it.
 */
#include "core/maintenance/backup.h"

#include "core/data/database.h"
#include "core/data/dialect.h"
#include "core/data/sql.h"
#include "core/data/transaction.h"
#include "core/maintenance/copy_data.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSqlError>
#include <QTemporaryDir>
#include <QUuid>

#include <memory>

namespace velquor::maintenance {

namespace {

// A copy cut short an hour ago is no backup still being written.
constexpr qint64 leftoverAgeSecs = 3600;

// Updates the first bktime row by rowid, which is the same row readLastBackup reads, and inserts
// one only when the update touched no row. Both statements run in one write transaction, so they
// commit together or not at all.
Status writeLastBackup(const QSqlDatabase &db, const QString &time, const QString &folder)
{
    WriteTransaction tx(db);
    if (Status st = tx.begin(); !st)
        return st;
    auto updated = sql::run(db,
                            QStringLiteral("UPDATE bktime SET bk_time = ?, bk_path = ? "
                                           "WHERE rowid = (SELECT min(rowid) FROM bktime)"),
                            {time, folder});
    if (!updated)
        return updated.status();
    if (updated->numRowsAffected() == 0)
        if (Status st = sql::exec(db, QStringLiteral("INSERT INTO bktime (bk_time, bk_path) VALUES (?, ?)"),
                                  {time, folder});
            !st)
            return st;
    return tx.commit();
}

/// An SQLite file in a temporary folder holding a copy of a server's data, removed with the object.
class Staging
{
public:
    // Any early return drops the unique_ptr, whose destructor closes the connection and removes
    // the temporary folder.
    static Result<std::unique_ptr<Staging>> fromServer(const QSqlDatabase &server)
    {
        std::unique_ptr<Staging> staging(new Staging);
        if (!staging->m_dir.isValid())
            return Status::failure(QStringLiteral("不能建立临时文件夹"));
        // The connection name carries a UUID, so concurrent stagings never share a Qt connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), staging->m_connection);
        db.setDatabaseName(staging->m_dir.filePath(backupFileName()));
        if (!db.open())
            return Status::failure(db.lastError().text());
        // Only a step on the way: the copy made from it is checked and flushed.
        for (const QString &pragma :
             {QStringLiteral("PRAGMA journal_mode = MEMORY"), QStringLiteral("PRAGMA synchronous = OFF")})
            if (Status st = sql::exec(db, pragma); !st)
                return st;
        if (Status st = database::createSchema(db, false); !st)
            return st;
        // `replace` is set so the copy goes ahead whatever rows the fresh schema starts with;
        // copyData deletes every row first anyway.
        if (Status st = copyData(server, db, true); !st)
            return st;
        return staging;
    }
    // m_dir is a member, so it is destroyed only after this body has closed the connection: the
    // SQLite file is closed before its folder is removed.
    ~Staging() { database::close(m_connection); }
    // Passing false fetches the existing connection without opening it again.
    QSqlDatabase db() const { return QSqlDatabase::database(m_connection, false); }

private:
    Staging() = default;
    QTemporaryDir m_dir;
    QString m_connection =
        QStringLiteral("backup-staging-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
};

} // namespace

Status writeServerSnapshot(const QSqlDatabase &server, const QString &target, Steps &steps)
{
    // `staged` lives until the return, which keeps `source` valid throughout writeCopy.
    auto staged = Staging::fromServer(server);
    if (!staged)
        return staged.status();
    sqlite3 *source = sqlite::handleOf((*staged)->db());
    if (!source)
        return Status::failure(QStringLiteral("临时数据文件没有打开"));
    return writeCopy(source, target, steps).status();
}

Result<LastBackup> readLastBackup(const QSqlDatabase &db)
{
    auto rows = sql::rows(db, QStringLiteral("SELECT bk_time, bk_path FROM bktime ORDER BY rowid LIMIT 1"));
    if (!rows)
        return rows.status();
    LastBackup last;
    // An empty bktime gives a LastBackup with both fields empty.
    if (!rows->isEmpty()) {
        last.time = rows->first().value(QStringLiteral("bk_time")).toString();
        last.folder = rows->first().value(QStringLiteral("bk_path")).toString();
    }
    return last;
}

QString lastBackupLine(const QString &backupTime)
{
    const QString text = backupTime.trimmed();
    if (text.isEmpty())
        return {};
    // Files carried over from older installations may hold dates without leading zeros.
    for (const QString &format :
         {backupTimeFormat, QStringLiteral("yyyy-M-d H:mm:ss"), QStringLiteral("yyyy/M/d H:mm:ss")}) {
        // The first format that parses wins. For example, "2011-1-28 17:05:31" fails the stored
        // format, matches "yyyy-M-d H:mm:ss", and gets its weekday appended.
        const QDateTime at = QDateTime::fromString(text, format);
        if (at.isValid())
            return text + u' ' +
                   QLocale(QLocale::Chinese, QLocale::China)
                       .dayName(at.date().dayOfWeek(), QLocale::LongFormat);
    }
    // Text that parses under no format is shown as it stands.
    return text;
}

QString backupFileName()
{
    return QString::fromLatin1(database::fileName);
}

Status BackupTo(const QSqlDatabase &db, const QString &folder, const QDateTime &now, const Progress &progress)
{
    // The cleaned absolute path is used both in every message and, with native separators, in
    // bktime.
    const QString path = folder.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const auto failed = [&](const QString &why) {
        return Status::failure(
            QStringLiteral("不能备份到文件夹“%1”：%2。").arg(QDir::toNativeSeparators(path), why));
    };
    if (path.isEmpty())
        return Status::failure(QStringLiteral("没有指定备份文件夹。"));
    const QFileInfo info(path);
    if (!info.exists())
        return failed(QStringLiteral("文件夹不存在"));
    if (!info.isDir())
        return failed(QStringLiteral("这不是文件夹"));
    if (!info.isWritable())
        return failed(QStringLiteral("文件夹不能写入"));
    // A server's data is first copied into an SQLite file of the same format: every backup is a
    // trfp.db, which either engine can restore.
    std::unique_ptr<Staging> staging;
    QSqlDatabase snapshotOf = db;
    if (dialect::engineOf(db) == dialect::Engine::PostgreSQL) {
        auto staged = Staging::fromServer(db);
        if (!staged)
            return failed(staged.error());
        // `staging` is declared outside the branch so its file stays open until the copy is done.
        staging = std::move(*staged);
        snapshotOf = staging->db();
    }
    sqlite3 *source = sqlite::handleOf(snapshotOf);
    if (!source)
        return failed(QStringLiteral("数据文件没有打开"));

    const auto pages = sql::scalar(snapshotOf, QStringLiteral("PRAGMA page_count"));
    const auto pageSize = sql::scalar(snapshotOf, QStringLiteral("PRAGMA page_size"));
    Steps steps(progress,
                progressSteps(pages && pageSize ? pages->toLongLong() * pageSize->toLongLong() : 0));
    const QString target = QDir(path).filePath(backupFileName());
    removeLeftovers(target, leftoverAgeSecs);
    if (auto copy = writeCopy(source, target, steps); !copy)
        return failed(copy.error());
    // bktime is written on the original `db`, never on the staging copy, and only after the copy
    // succeeded. A failure here still leaves the new backup in place.
    if (Status st = writeLastBackup(db, now.toString(backupTimeFormat), QDir::toNativeSeparators(path)); !st)
        return Status::failure(QStringLiteral("已备份到文件夹“%1”，但不能记下备份时间：%2")
                                   .arg(QDir::toNativeSeparators(path), st.error()));
    // Progress is finished only on full success.
    steps.finish();
    return Status::success();
}

} // namespace velquor::maintenance
