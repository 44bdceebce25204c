/*
 * Drives the main window by keyboard alone. Each Fixture makes a temporary session, adds one
 * shipper and two sfz rows, and opens the main window at 1280×800 through testing::openMainWindow.
 * press sends keys to whatever has the focus, as a user's typing would, and focused reports that
 * widget's object name. The tests check that Enter moves focus on, that Shift or Ctrl+Enter breaks
 * a line, that Alt letters cycle through the controls sharing them, how pick lists and date
 * pickers open, that the register list stays on screen, and what Alt+H and Alt+X do.
 */
#include "core/drafting/shipper_tree.h"
#include "core/register/register_fixture.h"
#include "core/util/text.h"
#include "support/main_window.h"
#include "support/scripted_dialogs.h"
#include "support/temp_session.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace velquor;

namespace {

/// The main window after a login as A, shown and active, on a shipper with a draft.
struct Fixture
{
    testing::TempSession t;
    ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> window;

    Fixture()
    {
        const QSqlDatabase db = t.session->db();
        // qFatal is used because QVERIFY only works inside a test function, not a constructor.
        if (!shipper_tree::addShipper(db, 0, "Acme"))
            qFatal("cannot add a shipper");
        // Two rows here are what the pick list from sfedit is expected to show:
        // pickListOpensFromTheKeyboard counts two actions.
        testing::execOrFail(db, "INSERT INTO sfz (始发站) VALUES ('上海'), ('北京')");
        window = testing::openMainWindow(*t.session, dialogs, QSize(1280, 800));
    }
    QWidget *widget(const QString &name) const { return window->findChild<QWidget *>(name); }
    // Returns an empty name when nothing has focus, so comparisons fail by name instead of
    // dereferencing null.
    static QString focused()
    {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }
    // Takes the key as an int so keys stored in int data columns can be passed straight in, then
    // casts it back to Qt::Key.
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    }
};

} // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT
private slots:
    // Each row is a kind of control; Enter on it must move focus to the named next control.
    void enterMovesOnFromEveryControl_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("pick-list button") << "sfz"
                                          << "cyr1";
        QTest::newRow("date button") << "kp"
                                     << "shdno";
        QTest::newRow("check box") << "yf"
                                   << "df";
        QTest::newRow("multi-line box") << "jszysx"
                                        << "yjxyh";
    }
    void enterMovesOnFromEveryControl()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        Fixture f;
        f.widget(from)->setFocus();
        QCOMPARE(f.focused(), from);
        f.press(Qt::Key_Return);
        QCOMPARE(f.focused(), to);
        // Enter must move on without leaving a list or picker open, even on the pick-list and date
        // buttons.
        QVERIFY(!QApplication::activePopupWidget());
    }

    void shiftOrCtrlEnterBreaksTheLine()
    {
        Fixture f;
        auto *box = f.window->findChild<QPlainTextEdit *>("jszysx");
        box->setFocus();
        QTest::keyClicks(box, "ab");
        f.press(Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(box, "c");
        // Key_Enter with KeypadModifier is the keypad Enter. Shift+Return and Ctrl+keypad Enter
        // each insert a newline, giving "ab", newline, "c", newline, and the focus stays in the
        // box.
        f.press(Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
        QCOMPARE(box->toPlainText(), QString("ab\nc\n"));
        QCOMPARE(f.focused(), QString("jszysx"));
    }

    // Controls sharing an Alt letter are focused in turn, in their tab order; none is pressed.
    void clashingAltLettersTakeTurns_data()
    {
        // Index of the page in the pgc tab widget: 0 is the drafting page, 1 the register page.
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("controls");
        QTest::newRow("L on the drafting page")
            << 0 << int(Qt::Key_L) << QStringList{"BitBtn9", "SpeedButton2"};
        QTest::newRow("S on the drafting page")
            << 0 << int(Qt::Key_S) << QStringList{"SpeedButton4", "BitBtn4"};
        QTest::newRow("C on the register page") << 1 << int(Qt::Key_C) << QStringList{"BitBtn8", "fzbtn"};
    }
    void clashingAltLettersTakeTurns()
    {
        QFETCH(int, page);
        QFETCH(int, key);
        QFETCH(QStringList, controls);
        Fixture f;
        f.window->findChild<QTabWidget *>("pgc")->setCurrentIndex(page);
        // Starting from Lnode, the first Alt press lands on the first control of the expected
        // list.
        f.widget("Lnode")->setFocus();
        QStringList visited;
        // Two laps show that the cycle wraps: two controls take four presses and must give A, B,
        // A, B.
        for (int i = 0; i < controls.size() * 2; ++i) {
            f.press(key, Qt::AltModifier);
            visited.append(f.focused());
        }
        QCOMPARE(visited, controls + controls);
        // No message shows that no control was pressed, only focused.
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    void focusedByAltLetterThenPressed()
    {
        Fixture f;
        f.widget("Lnode")->setFocus();
        // Cycles Alt+S until BitBtn4, the second S control on the drafting page, has the focus.
        while (f.focused() != QStringLiteral("BitBtn4"))
            f.press(Qt::Key_S, Qt::AltModifier);
        QVERIFY(!QApplication::activePopupWidget());
        // Space presses the focused button; the test expects that to open the window's system
        // menu.
        f.press(Qt::Key_Space);
        QTRY_COMPARE(QApplication::activePopupWidget(), f.window->systemMenu());
        // Escape closes the menu before the next step, so the following Alt presses reach the
        // window.
        QTest::keyClick(f.window->systemMenu(), Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        // Enter presses the other one: "以后打印&L" refuses a draft without goods.
        while (f.focused() != QStringLiteral("SpeedButton2"))
            f.press(Qt::Key_L, Qt::AltModifier);
        f.press(Qt::Key_Return);
        // The fixture's draft has no goods, so pressing SpeedButton2 yields this refusal message.
        QCOMPARE(f.dialogs.lastMessage(), QString("空运货物不能为空!"));
    }

    void pickListOpensFromTheKeyboard()
    {
        Fixture f;
        auto *box = f.window->findChild<QLineEdit *>("sfedit");
        box->setFocus();
        // F4 opens the list as a QMenu, with one action for each of the two sfz rows.
        f.press(Qt::Key_F4);
        auto *list = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(list);
        QCOMPARE(list->actions().size(), 2);
        QTest::keyClick(list, Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        // Escape closes the list and returns focus to the box.
        QCOMPARE(f.focused(), QString("sfedit"));
        // Alt+Down opens the same list as F4.
        f.press(Qt::Key_Down, Qt::AltModifier);
        list = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(list);
        QTest::keyClick(list, Qt::Key_Down);
        // Down then Return picks the first action, whose text must land in the box.
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QCOMPARE(box->text(), list->actions().first()->text());
        // The date pickers open the same way; Enter takes the date shown.
        auto *date = f.window->findChild<QLineEdit *>("rq1edit");
        date->setFocus();
        f.press(Qt::Key_F4);
        QVERIFY(QApplication::activePopupWidget());
        // Waits until the focus is inside the popup, so Return goes to the picker and not to the
        // line edit.
        QTRY_VERIFY(QApplication::activePopupWidget()->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        // The picker opens on 2024-05-01 and Return takes that date, formatted with
        // formatShortDate.
        QCOMPARE(date->text(), text::formatShortDate(QDate(2024, 5, 1)));
    }

    void registerListStaysOnTheScreen()
    {
        Fixture f;
        // A 200-character name makes the list wide enough to test that it is kept inside the
        // screen.
        const QString longName = QString(200, QChar(u'长'));
        testing::addWaybill(f.t.session->db(), "202405010001", {{"客户名称", longName}});
        f.window->findChild<QTabWidget *>("pgc")->setCurrentIndex(1);
        auto *box = f.window->findChild<QLineEdit *>("khedit");
        box->setFocus();
        f.press(Qt::Key_Down, Qt::AltModifier);
        auto *list = qobject_cast<QTableView *>(QApplication::activePopupWidget());
        QVERIFY(list);
        // The popup's whole rectangle must lie within the screen's available area.
        QVERIFY(f.window->screen()->availableGeometry().contains(list->geometry()));
        QTest::keyClick(list, Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        f.press(Qt::Key_F4);
        // F4 must reopen the same QTableView that Alt+Down showed.
        QTRY_VERIFY(QApplication::activePopupWidget() == list);
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        // The whole 200-character name is copied into the box.
        QCOMPARE(box->text(), longName);
    }

    void hiddenHelpAndQuitKeys()
    {
        Fixture f;
        f.widget("sfedit")->setFocus();
        // Alt+H from an edit box opens the system menu.
        f.press(Qt::Key_H, Qt::AltModifier);
        QTRY_COMPARE(QApplication::activePopupWidget(), f.window->systemMenu());
        QTest::keyClick(f.window->systemMenu(), Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        f.press(Qt::Key_X, Qt::AltModifier);
        // Alt+X hides the main window.
        QTRY_VERIFY(!f.window->isVisible());
    }
};

QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
