/*
 * Tests the backup and restore dialogs, who may open restore from the system menu, that a restore
 * refreshes the main window, and that closing the window backs up. dayFolder is the backup folder
 * for 2024-05-01 under the temporary directory; the expected texts imply the session clock reads
 * 2024-05-01 09:00:00. shippers counts cust rows, so it shows whether a restore rolled the data
 * back. pressIn focuses a widget before sending a key, as a user would.
 */
#include "app/maintenance/backup_dialog.h"
#include "app/maintenance/restore_dialog.h"
#include "app/shell/login_dialog.h"
#include "app/shell/main_window.h"
#include "core/auth/users.h"
#include "core/data/data_folder.h"
#include "core/drafting/draft_header.h"
#include "core/maintenance/backup.h"
#include "core/session/session.h"
#include "support/scripted_dialogs.h"
#include "support/temp_session.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace velquor;

namespace {

QString dayFolder(const testing::TempSession &t)
{
    // The start day the tests expect from the session's clock.
    return data_folder::dayBackupFolder(t.dir.path(), QDate(2024, 5, 1));
}

int shippers(const Session &s)
{
    return testing::scalarOrFail(s.db(), "SELECT count(*) FROM cust").toInt();
}

void pressIn(QWidget *w, Qt::Key key)
{
    w->setFocus();
    QTest::keyClick(w, key);
}

} // namespace

class TestMaintenanceDialogs : public QObject
{
    Q_OBJECT
private slots:
    void backupDialog()
    {
        testing::TempSession t;
        ScriptedDialogs dialogs;
        BackupDialog d(*t.session, dialogs);
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        auto *target = d.findChild<QLineEdit *>("fpth_edit");
        QCOMPARE(d.findChild<QLabel *>("bk_lab")->text(), QString()); // never backed up
        QCOMPARE(target->text(), QDir::toNativeSeparators(dayFolder(t)));
        // Opening the dialog has already made the day's folder.
        QVERIFY(QFileInfo(dayFolder(t)).isDir());

        // F2 runs the backup from the path field.
        pressIn(target, Qt::Key_F2);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.lastMessage(), QString("数据备份完毕!"));
        QCOMPARE(dialogs.messages.last().caption, QString("信息"));
        // The backup is written as trfp.db inside the day's folder.
        QVERIFY(QFileInfo::exists(dayFolder(t) + "/trfp.db"));
        // After a backup, the label shows the time it was made.
        QCOMPARE(d.findChild<QLabel *>("bk_lab")->text(), QString("2024-05-01 09:00:00 星期三"));
        QCOMPARE(d.findChild<QPlainTextEdit *>("pthm")->toPlainText(),
                 QDir::toNativeSeparators(dayFolder(t)));

        // Cancelling the folder chooser empties the target, which F2 then refuses.
        d.findChild<QPushButton *>("SpeedButton1")->click();
        QCOMPARE(target->text(), QString());
        pressIn(target, Qt::Key_F2);
        QCOMPARE(dialogs.messages.size(), 2);
        QCOMPARE(dialogs.lastMessage(), QString("数据备份保存路径不能为空!"));
        QCOMPARE(dialogs.messages.last().caption, QString("信息"));

        // Escape from the history box closes the dialog.
        pressIn(d.findChild<QPlainTextEdit *>("pthm"), Qt::Key_Escape);
        QVERIFY(!d.isVisible());
    }

    void restoreDialog()
    {
        testing::TempSession t;
        Session &s = *t.session;
        QVERIFY(data_folder::ensureDayBackupFolder(t.dir.path(), s.today()));
        QVERIFY(maintenance::BackupTo(s.db(), dayFolder(t), s.clock().now()).ok());
        // This shipper is added after the backup, so a restore must bring the count from 1 back to
        // 0.
        testing::execOrFail(s.db(), "INSERT INTO cust (fatherid, 客户名称) VALUES (0, '备份后新增')");
        ScriptedDialogs dialogs;
        RestoreDialog d(s, dialogs, QString());
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        auto *source = d.findChild<QLineEdit *>("fbk_edit");
        // The source starts on the backup in today's folder.
        QCOMPARE(source->text(), QDir::toNativeSeparators(dayFolder(t) + "/trfp.db"));
        QCOMPARE(d.findChild<QLabel *>("lbk_time")->text(), QString("2024-05-01 09:00:00 星期三"));

        // No to the question: nothing changes, nothing is shown.
        pressIn(source, Qt::Key_F2);
        QCOMPARE(dialogs.questionsAsked, QStringList{"您是否确定恢复备份资料吗?"});
        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(shippers(s), 1);
        // Answering no also skips keeping a copy of the current data.
        QVERIFY(!QFileInfo::exists(dayFolder(t) + "/trfp-恢复前-090000.db"));

        // Queues a yes for the next question.
        dialogs.answers.enqueue(true);
        pressIn(source, Qt::Key_F2);
        QCOMPARE(dialogs.lastMessage(), QString("数据恢复完毕!"));
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(shippers(s), 0);
        // Before restoring, the current data is kept beside the backup, named with the restore
        // time, 090000 for 09:00:00.
        QVERIFY(d.findChild<QLabel *>("kept_lab")->text().contains("trfp-恢复前-090000.db"));
        QVERIFY(QFileInfo::exists(dayFolder(t) + "/trfp-恢复前-090000.db"));

        // Cancelling the file-open empties the source, which F2 then refuses.
        d.findChild<QPushButton *>("SpeedButton1")->click();
        QCOMPARE(source->text(), QString());
        pressIn(source, Qt::Key_F2);
        QCOMPARE(dialogs.lastMessage(), QString("数据保存路径不能为空!"));
        // The restore dialog uses a different caption from the backup dialog for the empty-path
        // refusal.
        QCOMPARE(dialogs.messages.last().caption, QString("提示信息"));
        // The empty path is refused before the question, so the count of questions stays at 2.
        QCOMPARE(dialogs.questionsAsked.size(), 2);
    }

    void restoreNeedsRights_data()
    {
        QTest::addColumn<QString>("right");
        QTest::addColumn<bool>("opens");
        // 管理 and 财务 may open restore; 操作 and an empty right are refused.
        QTest::newRow("管理") << "管理" << true;
        QTest::newRow("财务") << "财务" << true;
        QTest::newRow("操作") << "操作" << false;
        QTest::newRow("no right") << "" << false;
    }

    void restoreNeedsRights()
    {
        QFETCH(QString, right);
        QFETCH(bool, opens);
        testing::TempSession t;
        // Takes the first user and gives it the right from the row.
        User user = users::all(t.session->db())->first();
        user.right = right;
        t.session->setUser(user);
        ScriptedDialogs dialogs;
        QStringList opened;
        dialogs.onExec = [&](QDialog *d) {
            opened.append(d->objectName());
            return int(QDialog::Rejected);
        };
        MainWindow w(*t.session, dialogs);
        QAction *item = nullptr;
        for (QAction *a : w.systemMenu()->actions())
            if (a->text() == "数据恢复")
                item = a;
        // The item is enabled for every right; the check happens only when it is triggered.
        QVERIFY(item && item->isEnabled());
        item->trigger();
        if (opens) {
            // Tsjhf_form is the restore dialog's object name.
            QCOMPARE(opened, QStringList{"Tsjhf_form"});
            QVERIFY(dialogs.messages.isEmpty());
        } else {
            QVERIFY(opened.isEmpty());
            QCOMPARE(dialogs.lastMessage(), QString("您没有权限使用此功能！"));
            QCOMPARE(dialogs.messages.last().caption, QString("信息"));
        }
    }

    void restoreFromTheMenuRefreshesTheWindow()
    {
        testing::TempSession t;
        Session &s = *t.session;
        testing::execOrFail(s.db(), "INSERT INTO cust (fatherid, 客户名称) VALUES (0, '备份托运人')");
        QVERIFY(data_folder::ensureDayBackupFolder(t.dir.path(), s.today()));
        QVERIFY(maintenance::BackupTo(s.db(), dayFolder(t), s.clock().now()).ok());
        // The rename after the backup makes the restore's effect visible in the tree.
        testing::execOrFail(s.db(), "UPDATE cust SET 客户名称 = '后来改名'");
        ScriptedDialogs dialogs;
        // Logs in as the first user whenever the login dialog is run; any other dialog returns its
        // own result.
        dialogs.onExec = [](QDialog *d) {
            if (auto *login = qobject_cast<LoginDialog *>(d)) {
                login->chooseUser(0);
                login->logIn();
            }
            return d->result();
        };
        MainWindow w(s, dialogs);
        QVERIFY(w.start());
        auto *tree = w.findChild<QTreeWidget *>("trv");
        QCOMPARE(tree->topLevelItem(0)->text(0), QString("后来改名"));

        // Replaces the handler: the restore dialog is filled, a yes is queued and the restore runs
        // while the dialog is inside exec.
        dialogs.onExec = [&](QDialog *d) {
            auto *restore = qobject_cast<RestoreDialog *>(d);
            if (!restore)
                return int(QDialog::Rejected);
            restore->findChild<QLineEdit *>("fbk_edit")
                ->setText(QDir::toNativeSeparators(dayFolder(t) + "/trfp.db"));
            dialogs.answers.enqueue(true);
            restore->runRestore();
            return int(QDialog::Rejected);
        };
        w.openRestore();
        QCOMPARE(dialogs.lastMessage(), QString("数据恢复完毕!"));
        // After the restore the tree and the draft header show the restored name, and the same
        // user stays logged in.
        QCOMPARE(tree->topLevelItem(0)->text(0), QString("备份托运人"));
        QCOMPARE(s.draftHeader().shipperName(), QString("备份托运人"));
        QCOMPARE(s.user().name, QString("A"));
    }

    void closingBacksUpIntoTheStartDay_data()
    {
        // Blocked rows make the day's folder impossible to create before the window closes.
        QTest::addColumn<bool>("blocked");
        QTest::newRow("copy made") << false;
        QTest::newRow("folder cannot be made") << true;
    }

    void closingBacksUpIntoTheStartDay()
    {
        QFETCH(bool, blocked);
        testing::TempSession t;
        ScriptedDialogs dialogs;
        dialogs.onExec = [](QDialog *d) {
            if (auto *login = qobject_cast<LoginDialog *>(d)) {
                login->chooseUser(0);
                login->logIn();
            }
            return d->result();
        };
        MainWindow w(*t.session, dialogs);
        QVERIFY(w.start());
        // The folder is fixed when start runs.
        QCOMPARE(w.dayBackupFolder(), dayFolder(t));
        if (blocked) {
            // Deletes the folder and puts a plain file at its path, so it cannot be made again.
            QVERIFY(QDir(dayFolder(t)).removeRecursively());
            QFile f(dayFolder(t));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // Past midnight the copy still goes into the start day's folder.
        t.clock->set(QDateTime(QDate(2024, 5, 2), QTime(0, 15)));
        w.show();
        // close succeeds even when the backup fails.
        QVERIFY(w.close());
        QVERIFY(!w.isVisible());
        if (blocked) {
            QCOMPARE(dialogs.messages.size(), 1);
            QVERIFY(dialogs.lastMessage().contains(QDir::toNativeSeparators(dayFolder(t))));
            // A failed backup writes no bktime row.
            QCOMPARE(testing::scalarOrFail(t.session->db(), "SELECT count(*) FROM bktime").toInt(), 0);
        } else {
            QVERIFY(dialogs.messages.isEmpty());
            QVERIFY(QFileInfo::exists(dayFolder(t) + "/trfp.db"));
            // The row holds the close time and the folder's native path, joined with '|'.
            QCOMPARE(testing::scalarOrFail(t.session->db(), "SELECT bk_time || '|' || bk_path FROM bktime")
                         .toString(),
                     "2024-05-02 00:15:00|" + QDir::toNativeSeparators(dayFolder(t)));
        }
    }
};

QTEST_MAIN(TestMaintenanceDialogs)
#include "test_maintenance_dialogs.moc"
