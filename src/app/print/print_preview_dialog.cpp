/*
 * Shows a print job in a modal preview and lets the user print it, save it as a PDF or switch it
 * between the values alone and the full form. The dialog keeps its own copy of the job and one
 * high-resolution printer, which `m_job.prepare` sets up before the preview widget is built on it.
 * The widget repaints through `paintRequested`, and each repaint calls `m_job.paint` with preview
 * options. Printing uses a second, freshly prepared printer, so choices made in the print dialog
 * never change the printer behind the preview. The calibration line is computed from whichever
 * printer was last used.
 */
#include "app/print/print_preview_dialog.h"

#include "app/dialogs/dialogs.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QScreen>
#include <QStandardPaths>
#include <QToolBar>
#include <QVBoxLayout>

namespace velquor {

PrintPreviewDialog::PrintPreviewDialog(print::PrintJob job, Dialogs &dialogs, QWidget *parent)
    : QDialog(parent), m_job(std::move(job)), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("PrintPreviewDialog"));
    setWindowTitle(m_job.title);
    // Must run before the preview widget is created on `m_printer`, so the widget starts from the
    // job's page setup.
    m_job.prepare(m_printer);
    m_preview = new QPrintPreviewWidget(&m_printer, this);
    m_preview->setObjectName(QStringLiteral("preview"));
    // Each repaint paints the job as a preview; the form is requested only when the job is in
    // full-form mode and is able to draw its form.
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *printer) {
        m_job.paint(*printer, {true, m_job.fullForm && m_job.canDrawForm, {}});
    });
    // Starts from the preview's own printer; `printWithDialog` replaces the text after a real
    // print.
    m_calibration = new QLabel(calibrationText(m_printer));
    m_calibration->setObjectName(QStringLiteral("calibrationLabel"));
    m_calibration->setContentsMargins(8, 3, 8, 3);
    // The line exists only for prints on a form, which is the same case in which `calibrationText`
    // returns text.
    m_calibration->setVisible(m_job.onForm);
    auto *notice = new QLabel(m_job.notice);
    notice->setObjectName(QStringLiteral("noticeLabel"));
    notice->setContentsMargins(8, 3, 8, 3);
    notice->setWordWrap(true);
    notice->setStyleSheet(QStringLiteral("color: #b00020; font-weight: bold;"));
    // A job without a notice shows no empty red strip.
    notice->setVisible(!m_job.notice.isEmpty());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildToolBar());
    layout->addWidget(notice);
    layout->addWidget(m_calibration);
    // Stretch factor 1 gives all the spare height to the pages; the bars above keep their natural
    // height.
    layout->addWidget(m_preview, 1);
    // `primaryScreen` can be null when there is no screen, and then the default size is kept.
    // Otherwise the dialog takes 85% of the free area, so 1920×1040 becomes 1632×884.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        resize(screen->availableSize() * 0.85);
    // Called after the resize, so that the whole page fits the final size.
    m_preview->fitInView();
}

QToolBar *PrintPreviewDialog::buildToolBar()
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("previewBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // `slot` may be a member function or a lambda. In both cases it is connected with `this` as
    // the context, so it stops firing once the dialog is gone.
    auto add = [&](const QString &text, const char *name, auto slot) {
        QAction *a = bar->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
    };
    // The output chooser is offered only for jobs that can draw their form. Row 0 is the values
    // alone and row 1 is the full form.
    if (m_job.canDrawForm) {
        auto *output = new QComboBox(bar);
        output->setObjectName(QStringLiteral("outputCombo"));
        output->addItems({QStringLiteral("套打"), QStringLiteral("完整运单")});
        // Starts on the mode the job already has, so showing the combo does not trigger
        // `setFullForm`.
        output->setCurrentIndex(m_job.fullForm ? 1 : 0);
        output->setToolTip(QStringLiteral(
            "套打：只打印数据，印在航空公司的运单上；完整运单：连同运单格式一起打印，用于白纸或PDF"));
        connect(output, &QComboBox::currentIndexChanged, this,
                [this](int index) { setFullForm(index == 1); });
        bar->addWidget(output);
        bar->addSeparator();
    }
    add(QStringLiteral("打印(&P)"), "printAction", &PrintPreviewDialog::printWithDialog);
    add(QStringLiteral("保存为PDF"), "pdfAction", &PrintPreviewDialog::saveAsPdf);
    bar->addSeparator();
    add(QStringLiteral("放大"), "zoomInAction", [this] { m_preview->zoomIn(); });
    add(QStringLiteral("缩小"), "zoomOutAction", [this] { m_preview->zoomOut(); });
    add(QStringLiteral("适合宽度"), "fitWidthAction", [this] { m_preview->fitToWidth(); });
    add(QStringLiteral("整页"), "fitPageAction", [this] { m_preview->fitInView(); });
    bar->addSeparator();
    // Closing accepts the dialog; nothing is asked or saved.
    add(QStringLiteral("关闭(&C)"), "closeAction", &QDialog::accept);
    return bar;
}

void PrintPreviewDialog::printWithDialog()
{
    // A separate printer, so the printer and settings chosen here leave the preview's `m_printer`
    // untouched.
    QPrinter printer(QPrinter::HighResolution);
    m_job.prepare(printer);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("打印"));
    // On cancel nothing is printed and the calibration line stays as it was.
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The form's paper at full size whatever the dialog chose, with the chosen printer's calibration.
    m_job.print(printer);
    // The line now describes the printer that was actually used.
    m_calibration->setText(calibrationText(printer));
    // The error state is read only after `print` has finished with the printer.
    if (printer.printerState() == QPrinter::Error)
        m_dialogs.error(this, QStringLiteral("打印失败。"));
}

void PrintPreviewDialog::setFullForm(bool on)
{
    m_job.fullForm = on;
    // Re-preparing is needed because the mode can change the page setup. `updatePreview` then
    // raises `paintRequested` again, and the new page is fitted.
    m_job.prepare(m_printer);
    m_preview->updatePreview();
    m_preview->fitInView();
}

QString PrintPreviewDialog::calibrationText(const QPrinter &printer) const
{
    // The checks run in order: not on a form, no printers installed, output not going to a named
    // native printer, no stored calibration, and finally a stored one.
    if (!m_job.onForm)
        return {};
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        return QStringLiteral("没有可用的打印机；保存的PDF文件不用打印机校准。");
    // Covers PDF output and a native printer without a name; neither uses a calibration.
    if (printer.outputFormat() != QPrinter::NativeFormat || printer.printerName().isEmpty())
        return QStringLiteral("输出到PDF文件：不用打印机校准，按模板位置输出。");
    const QString name = printer.printerName();
    if (!m_job.calibrations.has(name))
        return QStringLiteral("打印机“%1”：未校准，按模板位置打印。").arg(name);
    return QStringLiteral("打印机“%1”的校准：%2").arg(name, m_job.calibrations.forPrinter(name).describe());
}

void PrintPreviewDialog::saveAsPdf()
{
    // The suggestion is the user's Documents folder with the job title plus ".pdf", for example
    // Documents/Title.pdf.
    const QString suggested = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                  .filePath(m_job.title + QStringLiteral(".pdf"));
    QString path =
        m_dialogs.saveFile(this, QStringLiteral("保存为PDF"), suggested, QStringLiteral("PDF 文件 (*.pdf)"));
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty())
        return;
    // The check ignores case, so "a.PDF" is kept as it is and "a" becomes "a.pdf".
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    // On failure only the error is shown, and the success message is skipped.
    if (Status st = m_job.writePdf(path); !st) {
        m_dialogs.error(this, st.error());
        return;
    }
    m_dialogs.message(this, QStringLiteral("已保存为PDF文件：%1").arg(QDir::toNativeSeparators(path)),
                      QStringLiteral("信息"), Dialogs::Icon::Information);
}

} // namespace velquor
