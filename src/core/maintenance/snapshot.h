#pragma once

#include "core/util/result.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

struct sqlite3;

namespace velquor::maintenance {

/// Reports a copy's progress: `done` of `total` steps, one step per 64 KiB copied.
using Progress = std::function<void(int done, int total)>;

/// The steps a copy of `bytes` reports: one per 64 KiB, one for the check, one for the rename.
int progressSteps(qint64 bytes);

/// Counts the steps of one operation, which may copy several files.
class Steps
{
public:
    Steps(Progress report, int total) : m_report(std::move(report)), m_total(total) {}
    void advance();
    void finish();

private:
    Progress m_report;
    int m_done = 0;
    int m_total = 0;
};

namespace sqlite {

/// An SQLite connection of our own (not Qt's), closed with the object.
class Connection
{
public:
    Connection() = default;
    ~Connection() { close(); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    /// `readOnly` opens an existing file for reading; `immutable` also tells SQLite that nothing
    /// else writes it, so that no -wal or -shm file is made beside it.
    Status open(const QString &path, bool readOnly, bool immutable = false);
    void close();
    sqlite3 *handle() const { return m_db; }
    /// Runs statements that return no rows.
    Status exec(const char *statement);
    /// The first column of the first row as text.
    Result<QString> text(const char *statement);
    QString lastError() const;
    int lastErrorCode() const;
    /// lastErrorCode() turned into a reason by cause().
    QString lastCause() const;

private:
    sqlite3 *m_db = nullptr;
};

/// The SQLite connection behind an open QSQLITE connection; null when there is none.
sqlite3 *handleOf(const QSqlDatabase &db);

/// A short reason for an SQLite result code, for a message that names the file itself.
QString cause(int code, const QString &detail, int systemErrno = 0);

} // namespace sqlite

/// Writes a consistent copy of the database open on `source` to `target`: SQLite's online backup,
/// read in one read transaction so that other programs may go on writing meanwhile, into a
/// temporary file beside `target`; the copy is made a single file (no -wal), must pass
/// integrity_check, is flushed to the disk and only then renamed over `target`. With `keepTemporary`
/// the rename is left to the caller, who gets the temporary file's path. On failure `target` is as
/// it was, nothing is left behind, and the message gives the cause (the caller names the folder).
Result<QString> writeCopy(sqlite3 *source, const QString &target, Steps &steps, bool keepTemporary = false);

/// Replaces `target` by `temporary` in one rename and flushes the folder.
Status replaceFile(const QString &temporary, const QString &target);

/// Removes the files that a copy to `target` cut short left behind, when older than `minAgeSecs`,
/// all but `keep`.
void removeLeftovers(const QString &target, qint64 minAgeSecs, const QString &keep = {});

/// Removes a database file with the journals SQLite may have left beside it.
void removeWithJournals(const QString &path);

} // namespace velquor::maintenance
