/*
 * Backup dialog for the session's database. Each time it is shown, it points the target at today's
 * backup folder under the data folder and reloads the last backup's time and folder from the
 * database. The browse button replaces the target with the chosen folder. The run button (or F2)
 * copies the database there with maintenance::BackupTo, moving the progress bar as it goes. The
 * button row, keys and progress bar come from maintenance_widgets, and errors and messages go
 * through the injected Dialogs.
 */
#include "app/maintenance/backup_dialog.h"

#include "app/dialogs/dialogs.h"
#include "app/maintenance/maintenance_widgets.h"
#include "core/data/data_folder.h"
#include "core/maintenance/backup.h"
#include "core/session/session.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace velquor {

BackupDialog::BackupDialog(Session &session, Dialogs &dialogs, QWidget *parent)
    : QDialog(parent), m_session(session), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("Tsjbk_form"));
    setWindowTitle(QStringLiteral("数据备份"));

    m_lastTime = new QLabel(this);
    m_lastTime->setObjectName(QStringLiteral("bk_lab"));
    m_lastFolder = new QPlainTextEdit(this);
    m_lastFolder->setObjectName(QStringLiteral("pthm"));
    m_lastFolder->setReadOnly(true);
    // The fixed height leaves room for a long folder path to wrap.
    m_lastFolder->setFixedHeight(48);
    m_target = new QLineEdit(this);
    m_target->setObjectName(QStringLiteral("fpth_edit"));
    auto *browse = new QPushButton(this);
    browse->setObjectName(QStringLiteral("SpeedButton1"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("上次备份时间："), m_lastTime);
    form->addRow(QStringLiteral("上次保存路径："), m_lastFolder);
    form->addRow(QStringLiteral("数据备份保存路径:"), maintenance_widgets::pathBox(m_target, browse, this));

    QPushButton *run = nullptr;
    auto *bottom = maintenance_widgets::buttonsAndProgress(this, QStringLiteral("备份 F2"), run, m_progress);
    // buttonsAndProgress sets run and m_progress through its reference arguments, so both are
    // valid from here on.
    run->setObjectName(QStringLiteral("bkbtn"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(bottom);
    resize(480, 220);

    connect(browse, &QPushButton::clicked, this, &BackupDialog::chooseFolder);
    connect(run, &QPushButton::clicked, this, &BackupDialog::runBackup);
}

QString BackupDialog::target() const
{
    return m_target->text();
}

void BackupDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Today's folder by the clock now, so that a dialog opened after midnight targets the new day.
    const QDate today = m_session.today();
    // A folder that cannot be made is reported by the backup itself.
    data_folder::ensureDayBackupFolder(m_session.dataDir(), today);
    // The path is shown with native separators and converted back with fromNativeSeparators
    // wherever it is used.
    m_target->setText(QDir::toNativeSeparators(data_folder::dayBackupFolder(m_session.dataDir(), today)));
    // Clears the bar left full by a run during an earlier showing.
    m_progress->setValue(0);
    showLastBackup();
}

void BackupDialog::showLastBackup()
{
    // On failure the error is shown and both labels keep whatever they held before.
    auto last = maintenance::readLastBackup(m_session.db());
    if (!last) {
        m_dialogs.error(this, last.error());
        return;
    }
    m_lastTime->setText(maintenance::lastBackupLine(last->time));
    m_lastFolder->setPlainText(last->folder);
}

void BackupDialog::chooseFolder()
{
    // The folder dialog opens at the current target. Its result is written back as is, so an empty
    // result from cancelling empties the target.
    const QString chosen =
        m_dialogs.chooseFolder(this, QStringLiteral("选择保存路径"), QDir::fromNativeSeparators(target()));
    m_target->setText(QDir::toNativeSeparators(chosen));
}

void BackupDialog::runBackup()
{
    // An empty target is refused before the progress bar or the database is touched.
    if (target().isEmpty()) {
        m_dialogs.message(this, QStringLiteral("数据备份保存路径不能为空!"));
        return;
    }
    // The range is first estimated from the database file's size. progressOn then resets it to the
    // totals the copy reports.
    m_progress->setRange(0, maintenance::progressSteps(QFileInfo(m_session.databasePath()).size()));
    m_progress->setValue(0);
    // The copy runs on this thread, and progressOn repaints between its steps. The dialog is
    // re-enabled on success and failure alike, before the status is checked.
    setEnabled(false);
    const Status st =
        maintenance::BackupTo(m_session.db(), QDir::fromNativeSeparators(target()), m_session.clock().now(),
                              maintenance_widgets::progressOn(m_progress));
    setEnabled(true);
    if (!st) {
        m_dialogs.error(this, st.error());
        return;
    }
    // Re-reads the record so the labels show the backup just made.
    showLastBackup();
    m_dialogs.message(this, QStringLiteral("数据备份完毕!"), QStringLiteral("信息"),
                      Dialogs::Icon::Information);
}

} // namespace velquor
