#include "print/default_templates.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace velquor::print {
namespace {

// The shipped templates are compiled into the program, so that no install layout or working
// folder can lose them.
QString shippedFolder()
{
    return QStringLiteral(":/templates");
}

Status copyShipped(const QString &fileName, const QString &target)
{
    QFile source(shippedTemplatePath(fileName));
    if (!source.open(QIODevice::ReadOnly))
        return Status::failure(QStringLiteral("不能读取程序自带的模板“%1”。").arg(fileName));
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(source.readAll()) < 0 || !out.commit())
        return Status::failure(QStringLiteral("不能写入模板文件“%1”：%2").arg(target, out.errorString()));
    return Status::success();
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
        if (QFile::exists(dir.filePath(fileName)))
            continue;
        if (Status st = copyShipped(fileName, dir.filePath(fileName)); !st)
            return st;
    }
    return Status::success();
}

} // namespace velquor::print
