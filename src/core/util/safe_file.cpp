#include "core/util/safe_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace velquor::safe_file {

Status write(const QString &path, const QByteArray &bytes)
{
    auto failed = [&](const QString &why) {
        // A failed buffered write often comes back as "Unknown error"; the free space tells more.
        const QStorageInfo storage(QFileInfo(path).absolutePath());
        const bool full =
            storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < bytes.size();
        return Status::failure(
            QStringLiteral("不能写入文件“%1”：%2")
                .arg(QDir::toNativeSeparators(path), full ? QStringLiteral("磁盘已满") : why));
    };
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(file.errorString());
    if (file.write(bytes) != bytes.size() || !file.flush())
        return failed(file.errorString()); // the temporary file goes with `file`
    // On the disk before it takes the old file's place: a power loss must not leave a short file.
    struct stat written
    {
    };
    if (::fsync(file.handle()) != 0 || ::fstat(file.handle(), &written) != 0)
        return failed(QString::fromLocal8Bit(std::strerror(errno)));
    if (written.st_size != bytes.size())
        return failed(
            QStringLiteral("只写入了 %1 字节，应为 %2 字节").arg(written.st_size).arg(bytes.size()));
    if (!file.commit())
        return failed(file.errorString());
    if (QFileInfo(path).size() != bytes.size())
        return failed(QStringLiteral("写入后的文件大小不对"));
    return Status::success();
}

} // namespace velquor::safe_file
