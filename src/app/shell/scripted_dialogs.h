#pragma once

#include "shell/dialogs.h"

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

    QList<Shown> messages;
    QList<QString> questionsAsked;
    QQueue<bool> answers;                        ///< for question(); No when empty
    QQueue<std::optional<QString>> inputs;       ///< for input(); cancelled when empty
    QQueue<QString> files;                       ///< for openFile/saveFile/chooseFolder; cancelled when empty
    /// Called with each modal window; returns its result code. Rejected when not set.
    std::function<int(QDialog *)> onExec;

    QString lastMessage() const { return messages.isEmpty() ? QString() : messages.last().text; }

    void message(QWidget *parent, const QString &text, const QString &caption, Icon icon) override;
    bool question(QWidget *parent, const QString &text, const QString &caption) override;
    std::optional<QString> input(QWidget *parent, const QString &caption, const QString &prompt,
                                 const QString &defaultText) override;
    QString openFile(QWidget *parent, const QString &caption, const QString &dir, const QString &filter) override;
    QString saveFile(QWidget *parent, const QString &caption, const QString &dir, const QString &filter) override;
    QString chooseFolder(QWidget *parent, const QString &caption, const QString &dir) override;
    int exec(QDialog *dialog) override;

private:
    QString nextFile();
};

} // namespace velquor
