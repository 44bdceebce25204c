#include "print/print_job.h"

#include "core/util/safe_file.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QPrintEngine>
#include <QPrinter>

namespace velquor::print {
namespace {

// The CUPS print engine takes job options under this key, as pairs of name and value. CUPS
// scales a page that does not match the loaded paper ("print-scaling" auto), which shifts a
// form's values by millimetres across the sheet; other engines ignore the key.
const auto cupsOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);

void refuseScaling(QPrinter &printer)
{
    QPrintEngine *engine = printer.printEngine();
    if (!engine)
        return;
    const QStringList kept = engine->property(cupsOptionsKey).toStringList();
    QStringList options;
    for (qsizetype i = 0; i + 1 < kept.size(); i += 2)
        if (kept[i] != QLatin1String("fit-to-page") && kept[i] != QLatin1String("print-scaling"))
            options << kept[i] << kept[i + 1];
    options << QStringLiteral("fit-to-page") << QStringLiteral("false") << QStringLiteral("print-scaling")
            << QStringLiteral("none");
    engine->setProperty(cupsOptionsKey, options);
}

} // namespace

Calibration PrintJob::calibrationFor(const QPrinter &printer) const
{
    if (!onForm || printer.outputFormat() != QPrinter::NativeFormat)
        return {};
    return calibrations.forPrinter(printer.printerName());
}

void PrintJob::prepare(QPrinter &printer) const
{
    printer.setDocName(title);
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout());
    if (printer.outputFormat() == QPrinter::NativeFormat)
        refuseScaling(printer);
}

void PrintJob::print(QPrinter &printer) const
{
    prepare(printer);
    paint(printer, {false, fullForm && canDrawForm, calibrationFor(printer)});
}

Status PrintJob::writePdf(const QString &path, const Calibration &calibration) const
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
        writer.setPageLayout(pageLayout());
        paint(writer, {false, fullForm && canDrawForm, calibration});
    }
    if (!pdf.startsWith("%PDF-") || !pdf.trimmed().endsWith("%%EOF"))
        return Status::failure(QStringLiteral("PDF 文件“%1”未能生成完整，没有写入。").arg(path));
    return safe_file::write(path, pdf);
}

} // namespace velquor::print
