/*
 * Fulfils the Dialogs interface with modal Qt widgets. Each call builds its dialog on the stack,
 * runs it with exec() and turns the outcome into a plain value: nothing, a bool, an optional text,
 * a path or a Status. Button captions are set to Chinese text after the box is built. Printing
 * either hands the job to PrintPreviewDialog together with this object, or sends it straight to a
 * QPrinter chosen by name or the system default.
 */
#include "app/dialogs/qt_dialogs.h"

#include "app/print/print_preview_dialog.h"

#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

namespace velquor {

void QtDialogs::message(QWidget *parent, const QString &text, const QString &caption, Icon icon)
{
    // Any icon other than Information and Error falls through to a warning box.
    const QMessageBox::Icon qicon = icon == Icon::Information ? QMessageBox::Information
                                    : icon == Icon::Error     ? QMessageBox::Critical
                                                              : QMessageBox::Warning;
    QMessageBox box(qicon, caption, text, QMessageBox::Ok, parent);
    // The Ok button exists only because QMessageBox::Ok was passed to the constructor; without it
    // button() would have nothing to return.
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
}

bool QtDialogs::question(QWidget *parent, const QString &text, const QString &caption)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
    // No is the default, so Enter alone does not confirm; exec() returns the standard button code,
    // hence the comparison with Yes.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> QtDialogs::input(QWidget *parent, const QString &caption, const QString &prompt,
                                        const QString &defaultText)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    dialog.setOkButtonText(QStringLiteral("确定"));
    dialog.setCancelButtonText(QStringLiteral("取消"));
    // Cancel or closing the window yields nullopt, which a caller can tell apart from an accepted
    // empty text.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

QString QtDialogs::openFile(QWidget *parent, const QString &caption, const QString &dir,
                            const QString &filter)
{
    // A cancelled dialog gives an empty string; saveFile and chooseFolder below behave the same
    // way.
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString QtDialogs::saveFile(QWidget *parent, const QString &caption, const QString &dir,
                            const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

QString QtDialogs::chooseFolder(QWidget *parent, const QString &caption, const QString &dir)
{
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

int QtDialogs::exec(QDialog *dialog)
{
    return dialog->exec();
}

void QtDialogs::previewPrint(QWidget *parent, const print::PrintJob &job)
{
    // The preview is given this dialogs object by reference and runs modally; it is destroyed when
    // this function returns.
    PrintPreviewDialog preview(job, *this, parent);
    preview.exec();
}

Status QtDialogs::printDirect(const print::PrintJob &job)
{
    // An empty printer name in the job means the system default; any other name is looked up as
    // stored.
    const QPrinterInfo info =
        job.printer.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(job.printer);
    if (info.isNull())
        return Status::failure(job.printer.isEmpty()
                                   ? QStringLiteral("没有默认打印机，不能打印。")
                                   : QStringLiteral("找不到打印机“%1”，不能打印。").arg(job.printer));
    QPrinter printer(info, QPrinter::HighResolution);
    job.print(printer);
    // Only an Error state after the job has printed is reported; any other printer state counts as
    // success.
    if (printer.printerState() == QPrinter::Error)
        return Status::failure(QStringLiteral("打印机“%1”打印失败。").arg(info.printerName()));
    return Status::success();
}

} // namespace velquor
