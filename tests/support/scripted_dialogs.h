#pragma once

#include "app/dialogs/dialogs.h"

#include <QList>
#include <QQueue>

#include <functional>

namespace velquor {

/// Dialogs for tests: answers come from queues filled beforehand, every message is recorded, and
/// modal windows are handed to a script instead of blocking.
class ScriptedDialogs final : public Dialogs
{
public:
    struct Shown
    {
        QString caption;
        QString text;
        Icon icon;
    };
    /// A print job handed to previewPrint or printDirect, as the PDF of what would be printed
    /// (a direct print with its printer's calibration).
    struct Printed
    {
        bool direct;
        QString title;
        QByteArray pdf;
        QString printer;
        QString notice; ///< what the preview tells before printing
    };

    QList<Shown> messages;
    QList<QString> questionsAsked;
    QQueue<bool> answers;                  ///< for question(); No when empty
    QQueue<std::optional<QString>> inputs; ///< for input(); cancelled when empty
    QQueue<QString> files;                 ///< for openFile/saveFile/chooseFolder; cancelled when empty
    QStringList fileDirs;                  ///< the folder each of them started in
    /// Called with each modal window; returns its result code. Rejected when not set.
    std::function<int(QDialog *)> onExec;
    QList<Printed> printed;
    /// What printDirect answers; a failure records nothing, as a broken printer prints nothing.
    Status directPrintStatus = Status::success();
    /// A message takes the focus away while it is shown and gives it back, as a real modal box does
    /// (boxes and cell editors then see the focus leave them).
    bool messagesTakeFocus = false;

    QString lastMessage() const { return messages.isEmpty() ? QString() : messages.last().text; }

    void message(QWidget *parent, const QString &text, const QString &caption, Icon icon) override;
    bool question(QWidget *parent, const QString &text, const QString &caption) override;
    std::optional<QString> input(QWidget *parent, const QString &caption, const QString &prompt,
                                 const QString &defaultText) override;
    QString openFile(QWidget *parent, const QString &caption, const QString &dir,
                     const QString &filter) override;
    QString saveFile(QWidget *parent, const QString &caption, const QString &dir,
                     const QString &filter) override;
    QString chooseFolder(QWidget *parent, const QString &caption, const QString &dir) override;
    int exec(QDialog *dialog) override;
    void previewPrint(QWidget *parent, const print::PrintJob &job) override;
    Status printDirect(const print::PrintJob &job) override;

private:
    QString nextFile();
    void record(bool direct, const print::PrintJob &job);
};

} // namespace velquor
