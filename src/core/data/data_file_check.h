#pragma once

#include "core/util/result.h"

#include <QSqlError>
#include <QString>

/// Whether a file is a sound data file of this program that may be opened, and if not, why.
/// Reusable on any path: the data file before it is opened, a backup before it replaces it.
namespace velquor::data_file {

enum class Cause
{
    None,       ///< fine
    Missing,    ///< no such file
    NotOurs,    ///< not an SQLite file, or one of another program
    Damaged,    ///< ours, but cut short or with broken pages
    Newer,      ///< written by a newer version of the program
    ReadOnly,   ///< cannot be written: the file, its folder or its file system
    DiskFull,   ///< too little free space left beside it
    Unreadable, ///< the file cannot be read at all (permissions, I/O error)
};

/// The outcome of a check: the cause and a message for the user naming the file.
struct Verdict
{
    Cause cause = Cause::None;
    QString message;

    bool ok() const { return cause == Cause::None; }
    Status status() const { return ok() ? Status::success() : Status::failure(message); }
};

enum class Depth
{
    /// Header, size against the page count, application id, version and tables: a few
    /// milliseconds at any size.
    Structure,
    /// Also reads every page (SQLite's quick_check): about half a second at 200,000 waybills.
    Pages,
};

enum class Use
{
    Read,  ///< the file is only read (a backup about to be restored)
    Write, ///< the program will write to it: its file system, folder and free space count too
};

/// Checks the file at `path`. Never writes to it and creates nothing beside it: no -wal or -shm
/// file is left behind, whatever the verdict.
Verdict checkDataFile(const QString &path, Use use = Use::Write, Depth depth = Depth::Pages);

/// Whether a new data file can be created at `path`: its folder writable, on a writable file
/// system with room to spare.
Verdict checkNewDataFile(const QString &path);

/// The verdict for an SQLite error met while opening or first writing the file at `path`: a full
/// disk, a read-only file or a damaged one get their own message; anything else is Unreadable.
Verdict fromSqlError(const QString &path, const QSqlError &error);

} // namespace velquor::data_file
