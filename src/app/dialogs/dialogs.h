#pragma once

#include "core/util/result.h"
#include "print/print_job.h"

#include <QString>

#include <optional>

class QDialog;
class QWidget;

namespace velquor {

/// Every modal interaction of the program. Windows never call QMessageBox or QFileDialog
/// themselves, so that tests can run headless and answer questions.
class Dialogs
{
public:
    enum class Icon
    {
        Information,
        Exclamation,
        Error
    };

    virtual ~Dialogs() = default;
    /// A message with one OK button.
    virtual void message(QWidget *parent, const QString &text,
                         const QString &caption = QStringLiteral("信息"), Icon icon = Icon::Exclamation) = 0;
    /// The standard error box: the error's own text and OK.
    void error(QWidget *parent, const QString &text)
    {
        message(parent, text, QStringLiteral("错误"), Icon::Error);
    }
    /// A Yes/No question with the question icon; true only for Yes.
    virtual bool question(QWidget *parent, const QString &text, const QString &caption) = 0;
    /// An input box; nullopt when cancelled.
    virtual std::optional<QString> input(QWidget *parent, const QString &caption, const QString &prompt,
                                         const QString &defaultText = {}) = 0;
    /// File and folder choosers; an empty text when cancelled.
    virtual QString openFile(QWidget *parent, const QString &caption, const QString &dir,
                             const QString &filter) = 0;
    virtual QString saveFile(QWidget *parent, const QString &caption, const QString &dir,
                             const QString &filter) = 0;
    virtual QString chooseFolder(QWidget *parent, const QString &caption, const QString &dir) = 0;
    /// Shows a modal window and returns its result code.
    virtual int exec(QDialog *dialog) = 0;
    /// The modal print preview of `job`, from where the user may print it or save it as a PDF.
    virtual void previewPrint(QWidget *parent, const print::PrintJob &job) = 0;
    /// Prints `job` without any dialog on its printer (the default one when it names none),
    /// with that printer's calibration.
    virtual Status printDirect(const print::PrintJob &job) = 0;
};

} // namespace velquor
