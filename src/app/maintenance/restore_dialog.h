#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;

namespace velquor {

class Dialogs;
class Session;

/// The restore dialog (Tsjhf_form): the last backup, the file to restore (the last backup's copy
/// when one is recorded), "恢复 F2" and "关闭 Esc".
class RestoreDialog : public QDialog
{
    Q_OBJECT
public:
    /// `source`: the file chosen the last time the dialog was open.
    RestoreDialog(Session &session, Dialogs &dialogs, const QString &source, QWidget *parent = nullptr);

    QString source() const;
    /// The browse button: a file-open dialog; cancelling empties the source.
    void chooseFile();
    /// "恢复 F2": asks, then restores; the session reopens on the restored data file.
    void runRestore();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Session &m_session;
    Dialogs &m_dialogs;
    QLabel *m_lastTime = nullptr;
    QLineEdit *m_source = nullptr;
    QLabel *m_kept = nullptr;
    QProgressBar *m_progress = nullptr;
};

} // namespace velquor
