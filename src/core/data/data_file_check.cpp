#include "core/data/data_file_check.h"

#include "core/data/schema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace velquor::data_file {
namespace {

// Below this, the journal of the next write may not fit.
constexpr qint64 minFreeBytes = 1 << 20;
constexpr int headerSize = 100;

// SQLite's primary result codes.
constexpr int sqliteReadOnly = 8;
constexpr int sqliteIoError = 10;
constexpr int sqliteCorrupt = 11;
constexpr int sqliteFull = 13;
constexpr int sqliteNotADatabase = 26;

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

Verdict verdict(Cause cause, const QString &path, const QString &detail = QString())
{
    const QString file = shown(path);
    switch (cause) {
    case Cause::None:
        return {};
    case Cause::Missing:
        return {cause, QStringLiteral("找不到数据文件“%1”。").arg(file)};
    case Cause::NotOurs:
        return {cause, QStringLiteral("文件“%1”不是本程序的数据文件，未打开。").arg(file)};
    case Cause::Damaged:
        return {cause, QStringLiteral("数据文件“%1”已损坏（%2），未打开，也没有写入任何内容。"
                                      "请用“数据备份”文件夹中的备份恢复。")
                           .arg(file, detail)};
    case Cause::Newer:
        return {cause, QStringLiteral("数据文件“%1”由更新版本的程序写入，本程序不能打开。").arg(file)};
    case Cause::ReadOnly:
        return {cause, QStringLiteral(
                           "数据文件“%1”不能写入：%2。未打开；请改正权限，或把数据文件放在可以写入的磁盘上。")
                           .arg(file, detail)};
    case Cause::DiskFull:
        return {cause, QStringLiteral("磁盘已满：数据文件“%1”所在的磁盘%2。未打开；请先腾出磁盘空间。")
                           .arg(file, detail)};
    case Cause::Unreadable:
        return {cause, QStringLiteral("不能读取数据文件“%1”：%2").arg(file, detail)};
    }
    return {};
}

quint32 bigEndian(const QByteArray &bytes, int at, int width)
{
    quint32 v = 0;
    for (int i = 0; i < width; ++i)
        v = (v << 8) | quint8(bytes[at + i]);
    return v;
}

qint64 fileSize(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : -1;
}

/// The writes the program will make: the file itself, the -wal and -shm beside it, new pages.
Verdict checkWritable(const QString &path, bool exists)
{
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    const QStorageInfo storage(folder);
    if (storage.isValid() && storage.isReadOnly())
        return verdict(Cause::ReadOnly, path, QStringLiteral("它所在的文件系统是只读的"));
    if (exists && !file.isWritable())
        return verdict(Cause::ReadOnly, path, QStringLiteral("文件是只读的"));
    const QFileInfo wal(path + QStringLiteral("-wal")), shm(path + QStringLiteral("-shm"));
    const bool journalsReady = wal.exists() && wal.isWritable() && shm.exists() && shm.isWritable();
    if (!QFileInfo(folder).isWritable() && (!exists || !journalsReady))
        return verdict(Cause::ReadOnly, path,
                       QStringLiteral("文件夹“%1”不能写入").arg(QDir::toNativeSeparators(folder)));
    if (storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < minFreeBytes)
        return verdict(
            Cause::DiskFull, path,
            QStringLiteral("只剩 %1 可用").arg(QLocale::c().formattedDataSize(storage.bytesAvailable())));
    return {};
}

/// What the first 100 bytes and the size say, without SQLite. `deferred` is set when the header
/// may be older than the -wal beside it (a new file whose first checkpoint never ran).
Verdict checkHeader(const QString &path, bool &deferred)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return verdict(Cause::Unreadable, path, file.errorString());
    const qint64 size = file.size();
    const QByteArray header = file.read(headerSize);
    if (size == 0 || !header.startsWith(QByteArray("SQLite format 3\0", 16)))
        return verdict(Cause::NotOurs, path);
    if (header.size() < headerSize)
        return verdict(Cause::Damaged, path, QStringLiteral("文件被截短，只有 %1 字节").arg(size));
    const quint32 applicationId = bigEndian(header, 68, 4);
    deferred = applicationId == 0 && fileSize(path + QStringLiteral("-wal")) > 0;
    if (applicationId != quint32(schema::applicationId) && !deferred)
        return verdict(Cause::NotOurs, path);
    quint32 pageSize = bigEndian(header, 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return verdict(Cause::Damaged, path, QStringLiteral("文件头无效"));
    // The page count in the header holds when it was written with the current change counter.
    const quint32 pages = bigEndian(header, 28, 4);
    const bool pagesValid = pages > 0 && bigEndian(header, 24, 4) == bigEndian(header, 92, 4);
    // While another copy of the program checkpoints, the first page (with the new count) reaches
    // the file before the pages that grow it; with a -wal beside it SQLite's own read decides.
    const bool walActive = fileSize(path + QStringLiteral("-wal")) > 0;
    if (!walActive && (size % pageSize != 0 || (pagesValid && size < qint64(pages) * pageSize)))
        return verdict(Cause::Damaged, path,
                       QStringLiteral("文件被截短，只有 %1 字节，应有 %2 字节")
                           .arg(size)
                           .arg(pagesValid ? qint64(pages) * pageSize : (size / pageSize + 1) * pageSize));
    if (bigEndian(header, 60, 4) > quint32(schema::currentVersion) && !deferred)
        return verdict(Cause::Newer, path);
    return {};
}

Verdict fromError(const QString &path, const QSqlError &error, Cause otherwise)
{
    const int code = error.nativeErrorCode().toInt() & 0xff;
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    switch (code) {
    case sqliteFull:
        return verdict(Cause::DiskFull, path, QStringLiteral("没有剩余空间"));
    case sqliteReadOnly:
        return verdict(Cause::ReadOnly, path, text);
    case sqliteCorrupt:
    case sqliteNotADatabase:
        return verdict(Cause::Damaged, path, text);
    case sqliteIoError:
        return verdict(Cause::Unreadable, path, text);
    default:
        return verdict(otherwise, path, text);
    }
}

/// What SQLite itself reads: through the -wal when there is one, else from the file alone as an
/// immutable file, which makes SQLite create no -wal or -shm beside it.
Verdict checkContent(const QString &path, Depth depth, bool immutable)
{
    const QString name = QStringLiteral("check-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    Verdict out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        if (immutable) {
            QUrl uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
            uri.setQuery(QStringLiteral("immutable=1"));
            db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
        } else {
            db.setDatabaseName(path);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=10000"));
        }
        if (!db.open()) {
            out = fromError(path, db.lastError(), Cause::Unreadable);
        } else {
            QSqlQuery q(db);
            auto value = [&](const QString &statement) -> std::optional<QVariant> {
                if (!q.exec(statement) || !q.next())
                    return std::nullopt;
                return q.value(0);
            };
            const auto applicationId = value(QStringLiteral("PRAGMA application_id"));
            const auto version = value(QStringLiteral("PRAGMA user_version"));
            if (!applicationId || !version)
                out = fromError(path, q.lastError(), Cause::Damaged);
            else if (applicationId->toInt() != schema::applicationId)
                out = verdict(Cause::NotOurs, path);
            else if (version->toInt() > schema::currentVersion)
                out = verdict(Cause::Newer, path);
            if (out.ok()) {
                QSet<QString> present;
                if (!q.exec(QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type = 'table'")))
                    out = fromError(path, q.lastError(), Cause::Damaged);
                while (out.ok() && q.next())
                    present.insert(q.value(0).toString());
                for (const QString &table : schema::requiredTables())
                    if (out.ok() && !present.contains(table.toLower()))
                        out = verdict(Cause::Damaged, path, QStringLiteral("缺少表 %1").arg(table));
            }
            if (out.ok() && depth == Depth::Pages) {
                if (!q.exec(QStringLiteral("PRAGMA quick_check(1)")) || !q.next())
                    out = fromError(path, q.lastError(), Cause::Damaged);
                else if (const QString result = q.value(0).toString(); result != QLatin1String("ok"))
                    out = verdict(Cause::Damaged, path, result);
            }
            q.finish();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}

} // namespace

Verdict checkDataFile(const QString &path, Use use, Depth depth)
{
    const QFileInfo info(path);
    if (!info.exists())
        return verdict(Cause::Missing, path);
    if (!info.isFile())
        return verdict(Cause::NotOurs, path);
    bool deferred = false;
    if (Verdict v = checkHeader(path, deferred); !v.ok())
        return v;
    if (use == Use::Write)
        if (Verdict v = checkWritable(path, true); !v.ok())
            return v;
    // Read as immutable, the file could have been caught in the middle of another copy of the
    // program's checkpoint: its -wal then holds the truth, or, once that copy has closed, the file
    // has changed since the read began and is read again. A file that nobody writes keeps its verdict.
    for (int attempt = 0;; ++attempt) {
        const QDateTime modified = QFileInfo(path).fileTime(QFileDevice::FileModificationTime);
        const bool immutable = fileSize(path + QStringLiteral("-wal")) <= 0;
        const Verdict v = checkContent(path, depth, immutable);
        if (v.ok() || !immutable)
            return v;
        if (fileSize(path + QStringLiteral("-wal")) > 0)
            return checkContent(path, depth, false);
        if (attempt == 2 || QFileInfo(path).fileTime(QFileDevice::FileModificationTime) == modified)
            return v;
    }
}

Verdict checkNewDataFile(const QString &path)
{
    return checkWritable(path, false);
}

Verdict fromSqlError(const QString &path, const QSqlError &error)
{
    return fromError(path, error, Cause::Unreadable);
}

} // namespace velquor::data_file
