#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;

namespace velquor {

class Dialogs;
class Session;

/// The backup dialog (Tsjbk_form): the last backup, the target folder (today's backup folder
/// each time it is shown), "备份 F2" and "关闭 Esc".
class BackupDialog : public QDialog
{
    Q_OBJECT
public:
    BackupDialog(Session &session, Dialogs &dialogs, QWidget *parent = nullptr);

    QString target() const;
    /// The browse button: "选择保存路径"; cancelling empties the target.
    void chooseFolder();
    /// "备份 F2".
    void runBackup();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showLastBackup();

    Session &m_session;
    Dialogs &m_dialogs;
    QLabel *m_lastTime = nullptr;
    QPlainTextEdit *m_lastFolder = nullptr;
    QLineEdit *m_target = nullptr;
    QProgressBar *m_progress = nullptr;
};

} // namespace velquor
