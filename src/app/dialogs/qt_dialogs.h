/*
 * Declares the concrete Dialogs used at run time: every override shows a real modal Qt dialog, and
 * the class is final.
 */
#pragma once

#include "app/dialogs/dialogs.h"

namespace velquor {

/// The real dialogs: message boxes, input boxes, file dialogs.
class QtDialogs final : public Dialogs
{
public:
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
    // Gives a failure Status when no printer is found or when the printer ends in an error state.
    Status printDirect(const print::PrintJob &job) override;
};

} // namespace velquor
