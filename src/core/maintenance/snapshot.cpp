/*
 * Makes consistent single-file copies of an SQLite database and puts them in place. writeCopy runs
 * SQLite's online backup from a caller's connection into a temporary file beside the target and
 * reports progress through Steps. It then checks the copy, flushes it and renames it over the
 * target with replaceFile. Connection wraps a private sqlite3 handle, and cause() turns SQLite
 * result codes into the short reasons every failure here carries. removeWithJournals and
 * removeLeftovers clear the temporary files that a failed or cut-short copy left.
 */
#include "core/maintenance/snapshot.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QUrl>
#include <QUuid>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace velquor::maintenance {

namespace {

// Bytes per progress step; writeCopy also sizes each backup step from it, so the count from
// progressSteps() matches the steps reported.
constexpr qint64 stepBytes = 65536;

QString fromUtf8(const char *text)
{
    // A null message from SQLite becomes an empty string rather than a null QString.
    return QString::fromUtf8(text ? text : "");
}

/// Flushes a file or a folder to the disk.
Status syncPath(const QString &path, bool folder)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    // A path that cannot be opened fails with the system's message for errno.
    if (fd < 0)
        return Status::failure(QString::fromLocal8Bit(std::strerror(errno)));
    const int rc = ::fsync(fd);
    // errno is saved before close(), which may overwrite it.
    const int error = errno;
    ::close(fd);
    // A full disk gets the same short message that cause() gives for SQLITE_FULL.
    if (rc != 0)
        return Status::failure(error == ENOSPC ? QStringLiteral("磁盘已满")
                                               : QString::fromLocal8Bit(std::strerror(error)));
    return Status::success();
}

QString temporaryNameFor(const QString &target)
{
    // The target name plus the first eight hex digits of a fresh UUID, e.g.
    // "data.db.1a2b3c4d.tmp"; removeLeftovers matches this shape.
    return target + u'.' + QUuid::createUuid().toString(QUuid::Id128).left(8) + QStringLiteral(".tmp");
}

} // namespace

int progressSteps(qint64 bytes)
{
    // Negative sizes count as zero. For example, 200000 bytes gives 200000 / 65536 = 3 copy steps
    // plus 2, so 5, and an empty file gives 2.
    return int(qMax<qint64>(bytes, 0) / stepBytes) + 2;
}

void Steps::advance()
{
    // done never passes total, yet every call still reports, so extra calls only repeat the last
    // count.
    if (m_done < m_total)
        ++m_done;
    if (m_report)
        m_report(m_done, m_total);
}

void Steps::finish()
{
    // Jumps to the total even when fewer steps were taken than were counted.
    m_done = m_total;
    if (m_report)
        m_report(m_done, m_total);
}

namespace sqlite {

Status Connection::open(const QString &path, bool readOnly, bool immutable)
{
    // Any earlier handle is released first, so reopening one object never holds two.
    close();
    QByteArray name = QFile::encodeName(path);
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (immutable) {
        // Immutable mode is only read from a URI, hence the absolute file URL with its query and
        // the SQLITE_OPEN_URI flag.
        QUrl uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
        uri.setQuery(QStringLiteral("immutable=1"));
        name = uri.toEncoded();
        flags |= SQLITE_OPEN_URI;
    }
    // NOMUTEX leaves the handle unserialized, so one connection must be used from one thread at a
    // time.
    const int rc = sqlite3_open_v2(name.constData(), &m_db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite may hand back a handle even when opening fails; the reason is read from it before
        // close() frees it.
        const QString error = cause(rc, lastError(), m_db ? sqlite3_system_errno(m_db) : 0);
        close();
        return Status::failure(error);
    }
    // Extended codes make lastErrorCode() report codes such as SQLITE_IOERR_WRITE; cause() masks
    // them back to the primary code.
    sqlite3_extended_result_codes(m_db, 1);
    return Status::success();
}

void Connection::close()
{
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

Status Connection::exec(const char *statement)
{
    char *error = nullptr;
    const int rc = sqlite3_exec(m_db, statement, nullptr, nullptr, &error);
    const QString text = fromUtf8(error);
    sqlite3_free(error);
    if (rc != SQLITE_OK)
        return Status::failure(cause(rc, text, sqlite3_system_errno(m_db)));
    return Status::success();
}

Result<QString> Connection::text(const char *statement)
{
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(m_db, statement, -1, &stmt, nullptr);
    QString value;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        // With no row the value stays empty, as it does for a NULL first column.
        if (rc == SQLITE_ROW)
            value = fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    // Both a row and the end of the statement count as success; any other code is a failure.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE && rc != SQLITE_OK)
        return Status::failure(cause(rc, lastError(), sqlite3_system_errno(m_db)));
    return value;
}

QString Connection::lastError() const
{
    return m_db ? fromUtf8(sqlite3_errmsg(m_db)) : QString();
}

int Connection::lastErrorCode() const
{
    return m_db ? sqlite3_extended_errcode(m_db) : SQLITE_ERROR;
}

QString Connection::lastCause() const
{
    return cause(lastErrorCode(), lastError(), m_db ? sqlite3_system_errno(m_db) : 0);
}

sqlite3 *handleOf(const QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // The type-name check keeps handles of other drivers from being read as sqlite3 pointers.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

QString cause(int code, const QString &detail, int systemErrno)
{
    // Only the low byte, the primary code, is compared: e.g. SQLITE_IOERR_WRITE (778) & 0xff gives
    // SQLITE_IOERR (10).
    switch (code & 0xff) {
    case SQLITE_FULL:
        return QStringLiteral("磁盘已满");
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        return QStringLiteral("不能写入（%1）").arg(detail);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("文件正被其他程序使用（%1）").arg(detail);
    case SQLITE_IOERR:
        // An I/O error caused by ENOSPC is reported as a full disk.
        if (systemErrno == ENOSPC)
            return QStringLiteral("磁盘已满");
        return QStringLiteral("读写出错（%1）").arg(detail);
    default:
        // Other codes give SQLite's own message unchanged.
        return detail;
    }
}

} // namespace sqlite

Result<QString> writeCopy(sqlite3 *source, const QString &target, Steps &steps, bool keepTemporary)
{
    const QString temporary = temporaryNameFor(target);
    // Every failure after this point removes the temporary file and its journals, leaving target
    // as it was.
    const auto failed = [&](const QString &why) {
        removeWithJournals(temporary);
        return Result<QString>::failure(why);
    };
    sqlite::Connection dest;
    if (Status st = dest.open(temporary, false); !st)
        return failed(st.error());

    // One read transaction over the whole copy: the copy is one consistent state however long it
    // takes, and writers in other programs go on meanwhile (they never wait for a WAL reader).
    const bool ownRead = sqlite3_get_autocommit(source) != 0;
    // BEGIN is deferred, so the SELECT makes it take the read snapshot at once. If the caller's
    // connection is already inside a transaction, that one is used and left open.
    if (ownRead && sqlite3_exec(source, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr,
                                nullptr) != SQLITE_OK)
        return failed(sqlite::cause(sqlite3_extended_errcode(source), fromUtf8(sqlite3_errmsg(source)),
                                    sqlite3_system_errno(source)));
    sqlite3_backup *backup = sqlite3_backup_init(dest.handle(), "main", source, "main");
    // When sqlite3_backup_init fails, its error is recorded on the destination connection.
    int rc = backup ? SQLITE_OK : dest.lastErrorCode();
    if (backup) {
        int pageSize = 4096;
        {
            sqlite3_stmt *stmt = nullptr;
            if (sqlite3_prepare_v2(source, "PRAGMA page_size", -1, &stmt, nullptr) == SQLITE_OK &&
                sqlite3_step(stmt) == SQLITE_ROW)
                pageSize = qMax(512, sqlite3_column_int(stmt, 0));
            sqlite3_finalize(stmt);
        }
        // For example, 4096-byte pages give 16 pages per step, 64 KiB each and one progress step
        // apiece; 65536-byte pages give 1.
        const int pagesPerStep = qMax(1, int(stepBytes / pageSize));
        int waits = 0;
        do {
            rc = sqlite3_backup_step(backup, pagesPerStep);
            if (rc == SQLITE_OK || rc == SQLITE_DONE)
                steps.advance();
            else if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && ++waits < 200)
                sqlite3_sleep(50);
            else
                break;
        } while (rc != SQLITE_DONE);
        // Finish runs on every path out of the loop; the outcome is taken from rc, not from its
        // return value.
        sqlite3_backup_finish(backup);
    }
    // Ends only a read transaction that this function began.
    if (ownRead)
        sqlite3_exec(source, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_DONE)
        return failed(sqlite::cause(rc, dest.lastError(), sqlite3_system_errno(dest.handle())));

    // A backup is one self-contained file: no -wal beside it to lose or mix up.
    auto mode = dest.text("PRAGMA journal_mode = DELETE");
    if (!mode)
        return failed(mode.error());
    auto check = dest.text("PRAGMA integrity_check");
    if (!check)
        return failed(check.error());
    // integrity_check returns the single row "ok" when the copy is sound; otherwise the first row
    // read here describes the first problem.
    if (*check != QLatin1String("ok"))
        return failed(QStringLiteral("副本没有通过完整性检查（%1）").arg(*check));
    // The check step counted by progressSteps().
    steps.advance();
    // Closed before the flush, so SQLite has written and released the file.
    dest.close();
    if (Status st = syncPath(temporary, false); !st)
        return failed(st.error());
    // The caller gets the flushed temporary file and must rename it itself; the rename step is not
    // reported.
    if (keepTemporary)
        return temporary;
    if (Status st = replaceFile(temporary, target); !st)
        return failed(st.error());
    steps.advance();
    return target;
}

Status replaceFile(const QString &temporary, const QString &target)
{
    // rename() replaces an existing target in one step on POSIX systems, so readers see either the
    // old file or the new one.
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0)
        return Status::failure(errno == ENOSPC ? QStringLiteral("磁盘已满")
                                               : QString::fromLocal8Bit(std::strerror(errno)));
    // The rename itself must reach the disk, or a power loss could bring the old file back.
    return syncPath(QFileInfo(target).absolutePath(), true);
}

void removeWithJournals(const QString &path)
{
    // Missing files are skipped, because QFile::remove just returns false.
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

void removeLeftovers(const QString &target, qint64 minAgeSecs, const QString &keep)
{
    const QFileInfo info(target);
    QDir folder = info.absoluteDir();
    // File times come from the system clock, so the age is taken on it too.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Matches temporaryNameFor() names and their journals, e.g. "data.db.1a2b3c4d.tmp-wal".
    const QStringList pattern{info.fileName() + QStringLiteral(".*.tmp*")};
    const QString kept = keep.isEmpty() ? QString() : QFileInfo(keep).absoluteFilePath();
    // Only files at least minAgeSecs old are removed, so newer copies stay. Any file whose path
    // starts with keep, such as keep's own journals, is kept too.
    for (const QFileInfo &file : folder.entryInfoList(pattern, QDir::Files | QDir::Hidden))
        if (file.lastModified().toUTC().secsTo(now) >= minAgeSecs &&
            (kept.isEmpty() || !file.absoluteFilePath().startsWith(kept)))
            QFile::remove(file.absoluteFilePath());
}

} // namespace velquor::maintenance
