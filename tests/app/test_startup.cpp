/*
 * Covers start-up and login. MainWindow::start() runs the login dialog through ScriptedDialogs
 * and, once it is accepted, builds the main window's pages and menus; loginAs() scripts that
 * dialog with a user index and a password. Other tests drive LoginDialog, UserEditor and
 * NoticeDialog directly, and check key navigation between the main window's boxes, the Chinese Qt
 * translations, the warning for data folders on network file systems and the refusal of a data
 * file of the wrong kind. initTestCase switches QStandardPaths to test mode first, so the settings
 * these tests write and clear stay apart from the user's own.
 */
#include "app/shell/login_dialog.h"
#include "app/shell/look.h"
#include "app/shell/main_window.h"
#include "app/shell/notice_dialog.h"
#include "app/shell/startup.h"
#include "app/shell/user_editor.h"
#include "core/data/database.h"
#include "support/scripted_dialogs.h"
#include "support/temp_session.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace velquor;

namespace {

/// Answers the login window by choosing `user` and pressing "&L 登录".
std::function<int(QDialog *)> loginAs(int userIndex, const QString &password = {})
{
    // The returned hook answers a login dialog with the user, the password and logIn(), and passes
    // on its result; any other dialog is rejected at once.
    return [=](QDialog *d) {
        if (auto *login = qobject_cast<LoginDialog *>(d)) {
            login->chooseUser(userIndex);
            login->findChild<QLineEdit *>("upass")->setText(password);
            login->logIn();
            return d->result();
        }
        return int(QDialog::Rejected);
    };
}

// Separators are real actions here, so their dashed text appears in the list like any entry.
QStringList menuTexts(QMenu *menu)
{
    QStringList out;
    for (QAction *a : menu->actions())
        out.append(a->text());
    return out;
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The folders already warned about live in the user's settings: keep them out of the real ones.
        QStandardPaths::setTestModeEnabled(true);
        // Clearing the test-mode settings means a folder warned about in an earlier run cannot
        // suppress the warning networkFolderIsWarnedAboutOnce expects.
        QSettings("velquor", "velquor").clear();
    }

    void loginShowsMainWindowWithPagesAndMenu()
    {
        testing::TempSession t;
        ScriptedDialogs dialogs;
        // User index 0 is A, who logs in with an empty password.
        dialogs.onExec = loginAs(0);
        MainWindow w(*t.session, dialogs);
        QVERIFY(w.start());
        QCOMPARE(t.session->user().name, QString("A"));
        QCOMPARE(w.windowTitle(), QString("Velquor空运管理软件V1.2"));
        auto *pages = w.findChild<QTabWidget *>("pgc");
        QVERIFY(pages);
        QCOMPARE(pages->tabText(0), QString("空运资料"));
        QCOMPARE(pages->tabText(1), QString("空运记录"));
        QCOMPARE(pages->currentIndex(), 0);
        // The dashed entries are separators as they appear in menuTexts().
        QCOMPARE(menuTexts(w.systemMenu()),
                 QStringList({"帮助", "-------------", "用户管理", "公司资料", "始发站", "目的站", "收货人",
                              "到达站", "航班", "-------------", "数据备份", "数据恢复", "-------------",
                              "计算器", "关于"}));
        // The main window must build widgets under these object names.
        for (const char *name :
             {"khpan", "trv", "Lnode", "Panel8", "Panel3", "titlepan", "hgrid", "Panel6", "xskh"})
            QVERIFY2(w.findChild<QWidget *>(name), name);
        // The day's backup folder exists after start-up.
        QVERIFY(QDir(t.dir.filePath("数据备份/20240501")).exists());
    }

    void enterAndArrowsMoveTheFocus()
    {
        testing::TempSession t;
        // A top-level customer (fatherid 0) is seeded before the window opens.
        testing::execOrFail(t.session->db(), "INSERT INTO cust (fatherid, 客户名称) VALUES (0, 'Acme')");
        ScriptedDialogs dialogs;
        dialogs.onExec = loginAs(0);
        MainWindow w(*t.session, dialogs);
        QVERIFY(w.start());
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto *first = w.findChild<QLineEdit *>("sfedit");
        first->setFocus();
        // Return moves on from sfedit to mdedit; Down and Up then step between mdedit and
        // custname.
        QTest::keyClick(first, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("mdedit"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("custname"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("mdedit"));
        // The charges follow the header's pick-list buttons, whatever panel holds them.
        w.findChild<QWidget *>("xzshr")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("yf"));
    }

    void loginByKeyboardAlone()
    {
        testing::TempSession t;
        ScriptedDialogs dialogs;
        LoginDialog login(*t.session, dialogs);
        login.show();
        QVERIFY(QTest::qWaitForWindowActive(&login));
        const auto focus = [] { return QApplication::focusWidget()->objectName(); };
        // The login button holds the focus when the dialog opens.
        QCOMPARE(focus(), QString("dlbtn"));
        auto *uid = login.findChild<QLineEdit *>("UID");
        uid->setFocus();
        QTest::keyClicks(uid, "a");
        // Neither Enter nor Esc may leave the dialog on the way to the login button.
        for (const char *box : {"UID", "upass"}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QVERIFY2(login.isVisible(), box);
            QCOMPARE(focus(), QString(box));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QVERIFY2(login.isVisible(), box);
        }
        QCOMPARE(focus(), QString("dlbtn"));
        QVERIFY(dialogs.messages.isEmpty());
        // Return on the login button logs in with UID "a" and an empty password, giving user A.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QCOMPARE(t.session->user().name, QString("A"));
    }

    void loginIsLeftByQuitOnly()
    {
        testing::TempSession t;
        ScriptedDialogs dialogs;
        QWidget mainWindow;
        // A small parent at the screen's corner, so a dialog centred on its parent would fall far
        // from the screen's centre.
        mainWindow.setGeometry(0, 0, 300, 200);
        LoginDialog login(*t.session, dialogs, &mainWindow);
        login.show();
        QVERIFY(QTest::qWaitForWindowActive(&login));
        // Centred on the screen, whatever the window behind it.
        const QPoint off = login.geometry().center() - login.screen()->availableGeometry().center();
        // The dialog's centre must lie within 4 px (Manhattan distance) of the centre of the
        // screen's available area.
        QVERIFY2(off.manhattanLength() <= 4, qPrintable(QString("%1,%2").arg(off.x()).arg(off.y())));
        // close() is refused and the dialog stays shown; only Alt+X leaves it.
        QVERIFY(!login.close());
        QVERIFY(login.isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::AltModifier);
        // QTRY_VERIFY polls, so the dialog may hide after the key event returns; the result is
        // then Rejected.
        QTRY_VERIFY(!login.isVisible());
        QCOMPARE(login.result(), int(QDialog::Rejected));
    }

    void quittingAtLoginEndsTheProgram()
    {
        testing::TempSession t;
        ScriptedDialogs dialogs; // no script: the login window is rejected
        MainWindow w(*t.session, dialogs);
        QVERIFY(!w.start());
    }

    void loginRefusalsAreShown()
    {
        testing::TempSession t;
        ScriptedDialogs dialogs;
        LoginDialog login(*t.session, dialogs);
        // Logging in before any user is chosen is refused first; then a wrong password "x" for
        // user 0.
        login.logIn();
        QCOMPARE(dialogs.lastMessage(), QString("请先选择或者输入用户ID!"));
        login.chooseUser(0);
        login.findChild<QLineEdit *>("upass")->setText("x");
        login.logIn();
        QCOMPARE(dialogs.lastMessage(), QString("密码不正确,请重新输入!"));
        QCOMPARE(login.result(), int(QDialog::Rejected));
    }

    void statisticsNeedsRights()
    {
        testing::TempSession t;
        ScriptedDialogs dialogs;
        // B holds the 操作 right, so the statistics window is refused with a message.
        dialogs.onExec = loginAs(1); // B, an operator
        MainWindow w(*t.session, dialogs);
        QVERIFY(w.start());
        w.openStatistics();
        QCOMPARE(dialogs.lastMessage(), QString("您没有权限使用此功能！"));
    }

    void operatorSeesOnlyOwnRowAndRightsStayFixed()
    {
        testing::TempSession t;
        ScriptedDialogs dialogs;
        dialogs.onExec = loginAs(1);
        MainWindow w(*t.session, dialogs);
        QVERIFY(w.start());
        // Opened for B as an operator, the editor lists only B's own row and hides the add button
        // and the rights box.
        UserEditor editor(*t.session, dialogs, "B");
        QCOMPARE(editor.rowCount(), 1);
        QVERIFY(editor.findChild<QPushButton *>("addbtn")->isHidden());
        QVERIFY(editor.findChild<QWidget *>("qxedit")->isHidden());
        // Changing the own password is saved hashed.
        auto *pass = editor.findChild<QLineEdit *>("DBEdit2");
        // setText() neither sets the modified flag nor emits textEdited, so both are done here as
        // typing would.
        pass->setText("new");
        pass->setModified(true);
        emit pass->textEdited("new");
        QVERIFY(editor.saveAll());
        QCOMPARE(dialogs.lastMessage(), QString("资料已保存!"));
        // The stored password must be an argon2id hash string, not the text typed.
        QVERIFY(testing::scalarOrFail(t.session->db(), "SELECT 密码 FROM usertable WHERE 用户='B'")
                    .toString()
                    .startsWith("$argon2id$"));
        // Saving the own row leaves the session user's right at 操作.
        QCOMPARE(t.session->user().right, QString("操作"));
    }

    void noticeChoiceIsKept()
    {
        testing::TempSession t;
        ScriptedDialogs dialogs;
        dialogs.onExec = loginAs(0);
        {
            MainWindow w(*t.session, dialogs);
            QVERIFY(w.start());
            int shown = 0;
            dialogs.onExec = [&](QDialog *d) {
                auto *notice = qobject_cast<NoticeDialog *>(d);
                if (notice) {
                    ++shown;
                    // The notice is confirmed with don't-show-again ticked, so a second call must
                    // show nothing.
                    notice->setDoNotShowAgain(true);
                    notice->confirm();
                }
                return d->result();
            };
            w.showNoticeIfWanted();
            QCOMPARE(shown, 1);
            w.showNoticeIfWanted();
            QCOMPARE(shown, 1);
        }
        // The choice is kept in the 提示 column of A's row in usertable.
        QVERIFY(testing::scalarOrFail(t.session->db(), "SELECT 提示 FROM usertable WHERE 用户='A'").toBool());
    }

    void qtSpeaksChinese()
    {
        // Returns whether the translations were installed into the application; the cancel
        // button's text then shows they took effect.
        QVERIFY(installChineseTranslations(*qApp));
        QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QString("取消"));
        // Every calendar of the main window names its months in Chinese.
        testing::TempSession t;
        ScriptedDialogs dialogs;
        dialogs.onExec = loginAs(0);
        MainWindow w(*t.session, dialogs);
        QVERIFY(w.start());
        const auto calendars = w.findChildren<QCalendarWidget *>();
        QCOMPARE(calendars.size(), 6);
        for (QCalendarWidget *c : calendars)
            QCOMPARE(c->locale().monthName(5), QString("五月"));
    }

    void networkFolderIsWarnedAboutOnce_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<bool>("network");
        QTest::newRow("cifs") << QByteArray("cifs") << true;
        QTest::newRow("smb3") << QByteArray("smb3") << true;
        QTest::newRow("nfs4") << QByteArray("nfs4") << true;
        QTest::newRow("sshfs") << QByteArray("fuse.sshfs") << true;
        QTest::newRow("ext4") << QByteArray("ext4") << false;
        QTest::newRow("tmpfs") << QByteArray("tmpfs") << false;
        // An empty type counts as not a network file system, so nothing is shown.
        QTest::newRow("unknown") << QByteArray() << false;
    }
    void networkFolderIsWarnedAboutOnce()
    {
        QFETCH(QByteArray, type);
        QFETCH(bool, network);
        QTemporaryDir one, two;
        ScriptedDialogs dialogs;
        // Two starts on the same folder: a network folder is warned about only once, any other
        // never.
        for (int start = 0; start < 2; ++start)
            warnIfNetworkFolder(one.path(), type, dialogs);
        QCOMPARE(dialogs.messages.size(), network ? 1 : 0);
        if (!network)
            return;
        QVERIFY(dialogs.lastMessage().contains(one.path()));
        QVERIFY(dialogs.lastMessage().contains(QString::fromLatin1(type)));
        QVERIFY(dialogs.lastMessage().contains("重复的打印单号"));
        // A different folder is warned about again, making two messages.
        warnIfNetworkFolder(two.path(), type, dialogs);
        QCOMPARE(dialogs.messages.size(), 2);
    }

    void garbageDataFileIsRefused()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath(database::fileName));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("this is not a data file");
        f.close();
        ScriptedDialogs dialogs;
        // Opening a session on a file that is not a data file of this program fails with exactly
        // one message.
        QVERIFY(!openSession(dir.path(), QString(), true, dialogs));
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.lastMessage().contains("不是本程序的数据文件"));
        // The refused file is left byte for byte as it was written.
        QFile again(dir.filePath(database::fileName));
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), QByteArray("this is not a data file"));
    }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
