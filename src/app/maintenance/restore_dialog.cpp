/*
 * Restore dialog. It starts with the file given by the caller, and each showing replaces it with
 * the backup file inside the last recorded backup folder, if one is recorded. Running asks for
 * confirmation, then restores inside Session::reopen. It restores to the server or over the local
 * database file, depending on the session. Both paths get today's backup folder for the data they
 * keep from before the restore, and may return that copy's path. The dialog shows that path
 * relative to the data folder, with the full path as a tooltip.
 */
#include "app/maintenance/restore_dialog.h"

#include "app/dialogs/dialogs.h"
#include "app/maintenance/maintenance_widgets.h"
#include "core/data/data_folder.h"
#include "core/maintenance/backup.h"
#include "core/maintenance/restore.h"
#include "core/session/session.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace velquor {

RestoreDialog::RestoreDialog(Session &session, Dialogs &dialogs, const QString &source, QWidget *parent)
    : QDialog(parent), m_session(session), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("Tsjhf_form"));
    setWindowTitle(QStringLiteral("数据恢复"));

    m_lastTime = new QLabel(this);
    m_lastTime->setObjectName(QStringLiteral("lbk_time"));
    // showEvent overwrites this whenever the database records a backup folder.
    m_source = new QLineEdit(source, this);
    m_source->setObjectName(QStringLiteral("fbk_edit"));
    auto *browse = new QPushButton(this);
    browse->setObjectName(QStringLiteral("SpeedButton1"));
    m_kept = new QLabel(this);
    m_kept->setObjectName(QStringLiteral("kept_lab"));
    m_kept->setWordWrap(true);
    // Selectable, so the kept file's path can be copied from the label.
    m_kept->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("上次备份时间："), m_lastTime);
    form->addRow(QStringLiteral("数据保存路径："), maintenance_widgets::pathBox(m_source, browse, this));

    QPushButton *run = nullptr;
    auto *bottom = maintenance_widgets::buttonsAndProgress(this, QStringLiteral("恢复 F2"), run, m_progress);
    run->setObjectName(QStringLiteral("hfbtn"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_kept);
    layout->addWidget(bottom);
    resize(480, 180);

    connect(browse, &QPushButton::clicked, this, &RestoreDialog::chooseFile);
    connect(run, &QPushButton::clicked, this, &RestoreDialog::runRestore);
}

QString RestoreDialog::source() const
{
    return m_source->text();
}

void RestoreDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_progress->setValue(0);
    // On failure the error is shown, and both the source and the time label stay as they were.
    auto last = maintenance::readLastBackup(m_session.db());
    if (!last) {
        m_dialogs.error(this, last.error());
        return;
    }
    m_lastTime->setText(maintenance::lastBackupLine(last->time));
    // With no folder recorded, the source passed in or chosen earlier is kept. Otherwise, a folder
    // "X" gives "X" joined with backupFileName(), in native separators.
    if (!last->folder.isEmpty())
        m_source->setText(QDir::toNativeSeparators(
            QDir(QDir::fromNativeSeparators(last->folder)).filePath(maintenance::backupFileName())));
}

void RestoreDialog::chooseFile()
{
    // The file dialog opens in the folder of the current source.
    const QString dir = QFileInfo(QDir::fromNativeSeparators(source())).absolutePath();
    // The result is written back as is, so cancelling leaves an empty source, which runRestore
    // then refuses.
    m_source->setText(
        QDir::toNativeSeparators(m_dialogs.openFile(this, QStringLiteral("打开"), dir, QString())));
}

void RestoreDialog::runRestore()
{
    if (source().isEmpty()) {
        m_dialogs.message(this, QStringLiteral("数据保存路径不能为空!"), QStringLiteral("提示信息"));
        return;
    }
    // A "no" leaves the database, the progress bar and the kept label untouched.
    if (!m_dialogs.question(this, QStringLiteral("您是否确定恢复备份资料吗?"), QStringLiteral("提示信息")))
        return;
    const QString file = QDir::fromNativeSeparators(source());
    // The range is first estimated from the backup file's size; progressOn replaces it with the
    // totals the restore reports.
    m_progress->setRange(0, maintenance::progressSteps(QFileInfo(file).size()));
    m_progress->setValue(0);
    // Cleared first, so a failed run does not leave an earlier run's kept path on show.
    m_kept->clear();
    QString kept;
    setEnabled(false);
    // The restore runs in the callback given to reopen, and the Status it returns becomes st. kept
    // is captured by reference, so the saved copy's path outlives the callback.
    const Status st = m_session.reopen([&] {
        const QDateTime now = m_session.clock().now();
        // This is today's backup folder by the clock at run time, the same folder the backup
        // dialog targets.
        const QString keptFolder = data_folder::dayBackupFolder(m_session.dataDir(), now.date());
        // On a server, the file is restored into the open connection; otherwise it is restored
        // over the local database file. Both report progress to the same bar.
        auto restored = m_session.onServer()
                            ? maintenance::RestoreToServer(file, m_session.db(), keptFolder, now,
                                                           maintenance_widgets::progressOn(m_progress))
                            : maintenance::RestoreFrom(file, m_session.databasePath(), keptFolder, now,
                                                       maintenance_widgets::progressOn(m_progress));
        if (restored)
            kept = *restored;
        // The status is returned whether or not the restore succeeded, so reopen and then this
        // dialog both see the failure.
        return restored.status();
    });
    setEnabled(true);
    if (!st) {
        m_dialogs.error(this, st.error());
        return;
    }
    // An empty path means no copy was reported, and the label stays blank.
    if (!kept.isEmpty()) {
        // Named from the data folder, where it is found (数据备份/yyyymmdd/…), so the line stays short.
        m_kept->setText(QStringLiteral("恢复前的数据已保存为：%1")
                            .arg(QDir::toNativeSeparators(QDir(m_session.dataDir()).relativeFilePath(kept))));
        m_kept->setToolTip(QDir::toNativeSeparators(kept));
    }
    m_dialogs.message(this, QStringLiteral("数据恢复完毕!"), QStringLiteral("信息"),
                      Dialogs::Icon::Information);
}

} // namespace velquor
