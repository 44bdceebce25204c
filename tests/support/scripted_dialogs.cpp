/*
 * Implements the test Dialogs by recording what the program shows and answering from queues that
 * the test fills beforehand; an empty queue gives the cancelling answer. Modal windows go to the
 * onExec script. Print jobs are rendered to PDF bytes and kept in printed, so tests can inspect
 * the output.
 */
#include "support/scripted_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

namespace velquor {

void ScriptedDialogs::message(QWidget *, const QString &text, const QString &caption, Icon icon)
{
    messages.append({caption, text, icon});
    if (!messagesTakeFocus)
        return;
    // A QPointer is used because clearing the focus runs focus-out handlers that may delete the
    // widget; the second check sees that and skips restoring the focus.
    if (QPointer<QWidget> had = QApplication::focusWidget()) {
        had->clearFocus();
        if (had)
            had->setFocus(Qt::ActiveWindowFocusReason);
    }
}

bool ScriptedDialogs::question(QWidget *, const QString &text, const QString &)
{
    questionsAsked.append(text);
    return answers.isEmpty() ? false : answers.dequeue();
}

std::optional<QString> ScriptedDialogs::input(QWidget *, const QString &, const QString &, const QString &)
{
    return inputs.isEmpty() ? std::nullopt : inputs.dequeue();
}

QString ScriptedDialogs::nextFile()
{
    return files.isEmpty() ? QString() : files.dequeue();
}

QString ScriptedDialogs::openFile(QWidget *, const QString &, const QString &dir, const QString &)
{
    fileDirs.append(dir);
    return nextFile();
}

QString ScriptedDialogs::saveFile(QWidget *, const QString &, const QString &, const QString &)
{
    return nextFile();
}

QString ScriptedDialogs::chooseFolder(QWidget *, const QString &, const QString &)
{
    return nextFile();
}

int ScriptedDialogs::exec(QDialog *dialog)
{
    return onExec ? onExec(dialog) : int(QDialog::Rejected);
}

void ScriptedDialogs::record(bool direct, const print::PrintJob &job)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("printed.pdf"));
    QByteArray pdf;
    // Only a direct print on a form uses the printer's calibration; a preview or a plain-paper
    // print gets a default Calibration.
    if (job.writePdf(path, direct && job.onForm ? job.calibrations.forPrinter(job.printer)
                                                : print::Calibration())) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            pdf = file.readAll();
    }
    // When writePdf fails, the job is still recorded, with empty PDF bytes.
    printed.append({direct, job.title, pdf, job.printer, job.notice});
}

void ScriptedDialogs::previewPrint(QWidget *, const print::PrintJob &job)
{
    record(false, job);
}

Status ScriptedDialogs::printDirect(const print::PrintJob &job)
{
    if (directPrintStatus)
        record(true, job);
    return directPrintStatus;
}

} // namespace velquor
