#include "print/print_job.h"

#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

namespace velquor::print {

void PrintJob::prepare(QPrinter &printer) const
{
    printer.setDocName(title);
    printer.setFullPage(true);
    printer.setPageLayout(layout);
}

Status PrintJob::writePdf(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Status::failure(QStringLiteral("不能写入文件“%1”：%2").arg(path, file.errorString()));
    {
        QPdfWriter writer(&file);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Velquor"));
        writer.setResolution(600);
        writer.setPageLayout(layout);
        paint(writer, false);
    }
    if (!file.commit())
        return Status::failure(QStringLiteral("不能写入文件“%1”：%2").arg(path, file.errorString()));
    return Status::success();
}

} // namespace velquor::print
