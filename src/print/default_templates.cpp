#include "print/default_templates.h"

#include "core/util/safe_file.h"

#include <QDir>
#include <QFile>

namespace velquor::print {
namespace {

// The shipped templates are compiled into the program, so that no install layout or working
// folder can lose them.
QString shippedFolder()
{
    return QStringLiteral(":/templates");
}

Result<QByteArray> shippedBytes(const QString &fileName)
{
    QFile source(shippedTemplatePath(fileName));
    if (!source.open(QIODevice::ReadOnly))
        return Result<QByteArray>::failure(QStringLiteral("不能读取程序自带的模板“%1”。").arg(fileName));
    return source.readAll();
}

/// An install cut short (a full disk, a power loss) leaves a file that holds the start of the
/// shipped one, or nothing; such a file is the shipped one still to be completed. Anything
/// else, a template the user changed included, is the user's.
bool cutShort(const QString &path, const QByteArray &shipped)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() >= shipped.size())
        return false;
    return shipped.startsWith(file.readAll());
}

} // namespace

QString shippedTemplatePath(const QString &fileName)
{
    return shippedFolder() + u'/' + fileName;
}

Status installDefaultTemplates(const QString &dataDir)
{
    if (!QDir().mkpath(dataDir))
        return Status::failure(QStringLiteral("不能创建数据文件夹“%1”。").arg(dataDir));
    const QDir dir(dataDir);
    const QStringList shipped = QDir(shippedFolder()).entryList(QDir::Files);
    if (shipped.isEmpty())
        return Status::failure(QStringLiteral("程序自带的模板缺失。"));
    for (const QString &fileName : shipped) {
        const QString target = dir.filePath(fileName);
        auto bytes = shippedBytes(fileName);
        if (!bytes)
            return bytes.status();
        if (QFile::exists(target) && !cutShort(target, *bytes))
            continue;
        if (Status st = safe_file::write(target, *bytes); !st)
            return st;
    }
    return Status::success();
}

} // namespace velquor::print
