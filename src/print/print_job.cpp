#include "print/print_job.h"

#include "core/util/safe_file.h"

#include <QPdfWriter>
#include <QPrinter>
#include <QBuffer>

namespace velquor::print {

void PrintJob::prepare(QPrinter &printer) const
{
    printer.setDocName(title);
    printer.setFullPage(true);
    printer.setPageLayout(layout);
}

Status PrintJob::writePdf(const QString &path) const
{
    // Made in memory first (a waybill is a few dozen KiB), so that a document the writer left
    // unfinished is caught before anything reaches the disk.
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Velquor"));
        writer.setResolution(600);
        writer.setPageLayout(layout);
        paint(writer, false);
    }
    if (!pdf.startsWith("%PDF-") || !pdf.trimmed().endsWith("%%EOF"))
        return Status::failure(QStringLiteral("PDF 文件“%1”未能生成完整，没有写入。").arg(path));
    return safe_file::write(path, pdf);
}

} // namespace velquor::print
