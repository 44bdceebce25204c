/*
 * Tests that a password typed in the user editor belongs to the row it was typed on. The logged-in
 * admin types into the password box, moves to the second user's row and saves. The box must be
 * empty on the new row, and the second user's earlier password "secret" must survive. One data row
 * keeps "abc" for the admin; the other deletes it again, which must store an empty password.
 */
#include "app/shell/user_editor.h"
#include "core/auth/password.h"
#include "core/auth/users.h"
#include "support/scripted_dialogs.h"
#include "support/temp_session.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace velquor;

class TestUserEditor : public QObject
{
    Q_OBJECT
private slots:
    void passwordTypedOnOneRowStaysOnIt_data()
    {
        QTest::addColumn<int>("backspaces");
        QTest::addColumn<QString>("ownPassword");
        QTest::newRow("typed") << 0 << "abc";
        QTest::newRow("typed and cleared") << 3 << "";
    }

    void passwordTypedOnOneRowStaysOnIt()
    {
        QFETCH(int, backspaces);
        QFETCH(QString, ownPassword);
        testing::TempSession t;
        const QSqlDatabase db = t.session->db();
        auto list = users::all(db);
        // The fresh session holds two users; the first is the admin who logs in and whose name
        // opens the editor.
        QVERIFY(list && list->size() == 2);
        User admin = list->at(0);
        QVERIFY(users::save(db, list->at(1), QString("secret")).ok());
        t.session->setUser(admin);

        ScriptedDialogs dialogs;
        UserEditor editor(*t.session, dialogs, admin.name);
        editor.show();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        auto *grid = editor.findChild<QTableWidget *>("DBGrid1");
        auto *pass = editor.findChild<QLineEdit *>("DBEdit2");
        QCOMPARE(grid->item(0, 0)->text(), QString("A"));

        pass->setFocus();
        QTest::keyClicks(pass, "abc");
        for (int i = 0; i < backspaces; ++i)
            QTest::keyClick(pass, Qt::Key_Backspace);
        // Clicking the second row moves the current row to 1, and the box then shows that row's
        // own empty text.
        const QRect rowB = grid->visualItemRect(grid->item(1, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rowB.center());
        QCOMPARE(grid->currentRow(), 1);
        QVERIFY(pass->text().isEmpty());
        QTest::mouseClick(editor.findChild<QPushButton *>("BitBtn3"), Qt::LeftButton);
        QCOMPARE(dialogs.lastMessage(), QString("资料已保存!"));

        const auto stored = [&](const char *name) {
            return testing::scalarOrFail(db, "SELECT 密码 FROM usertable WHERE 用户 = ?", {QString(name)})
                .toString();
        };
        // Passwords are stored in a form checked with password::verify, while an emptied password
        // is stored as empty text.
        QVERIFY(password::verify(stored("B"), "secret"));
        if (ownPassword.isEmpty())
            QVERIFY(stored("A").isEmpty());
        else
            QVERIFY(password::verify(stored("A"), ownPassword));
    }
};

QTEST_MAIN(TestUserEditor)
#include "test_user_editor.moc"
