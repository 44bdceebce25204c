#include "app/print/print_preview_dialog.h"

#include "app/dialogs/dialogs.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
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
    m_job.prepare(m_printer);
    m_preview = new QPrintPreviewWidget(&m_printer, this);
    m_preview->setObjectName(QStringLiteral("preview"));
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter *printer) { m_job.paint(*printer, true); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildToolBar());
    layout->addWidget(m_preview, 1);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        resize(screen->availableSize() * 0.85);
    m_preview->fitInView();
}

QToolBar *PrintPreviewDialog::buildToolBar()
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("previewBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto add = [&](const QString &text, const char *name, auto slot) {
        QAction *a = bar->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
    };
    add(QStringLiteral("打印(&P)"), "printAction", &PrintPreviewDialog::printWithDialog);
    add(QStringLiteral("保存为PDF"), "pdfAction", &PrintPreviewDialog::saveAsPdf);
    bar->addSeparator();
    add(QStringLiteral("放大"), "zoomInAction", [this] { m_preview->zoomIn(); });
    add(QStringLiteral("缩小"), "zoomOutAction", [this] { m_preview->zoomOut(); });
    add(QStringLiteral("适合宽度"), "fitWidthAction", [this] { m_preview->fitToWidth(); });
    add(QStringLiteral("整页"), "fitPageAction", [this] { m_preview->fitInView(); });
    bar->addSeparator();
    add(QStringLiteral("关闭(&C)"), "closeAction", &QDialog::accept);
    return bar;
}

void PrintPreviewDialog::printWithDialog()
{
    QPrinter printer(QPrinter::HighResolution);
    m_job.prepare(printer);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("打印"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    printer.setFullPage(true); // positions count from the paper's edge, whatever was chosen
    m_job.paint(printer, false);
    if (printer.printerState() == QPrinter::Error)
        m_dialogs.error(this, QStringLiteral("打印失败。"));
}

void PrintPreviewDialog::saveAsPdf()
{
    const QString suggested = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                  .filePath(m_job.title + QStringLiteral(".pdf"));
    QString path = m_dialogs.saveFile(this, QStringLiteral("保存为PDF"), suggested, QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty())
        return;
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    if (Status st = m_job.writePdf(path); !st) {
        m_dialogs.error(this, st.error());
        return;
    }
    m_dialogs.message(this, QStringLiteral("已保存为PDF文件：%1").arg(QDir::toNativeSeparators(path)),
                      QStringLiteral("信息"), Dialogs::Icon::Information);
}

} // namespace velquor
