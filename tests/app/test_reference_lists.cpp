/*
 * Exercises the reference-list windows end to end. Each test builds a temporary session, seeds a
 * table with SQL, opens a ReferenceListWindow or the MainWindow over it, and drives the widgets
 * with simulated keys and mouse clicks. ScriptedDialogs answers any modal dialog or file prompt
 * from the test's own script and keeps the messages and questions raised, so a test can check what
 * the user would have seen. Results are read straight from the database with contents() and set
 * against what the grid shows. The helpers find widgets by object name, so they rely on the
 * windows keeping those names.
 */
#include "app/refdata/reference_list_window.h"
#include "app/shell/login_dialog.h"
#include "app/shell/main_window.h"
#include "core/refdata/spreadsheet_import.h"
#include "support/scripted_dialogs.h"
#include "support/temp_session.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>

using namespace velquor;
using namespace Qt::StringLiterals;

namespace {

// Joins the fixture root from the VELQUOR_FIXTURES environment variable with "/import/" and the
// name; an unset variable gives an empty root, so the path then starts at "/import/".
QString fixture(const QString &name)
{
    return qEnvironmentVariable("VELQUOR_FIXTURES") + u"/import/"_s + name;
}

/// The table's rows in list order as "a|b;c|d".
QString contents(const QSqlDatabase &db, const QString &statement)
{
    // A statement that fails returns "<error>" rather than an empty string, so a broken query
    // cannot pass for an empty table.
    QSqlQuery q(db);
    if (!q.exec(statement))
        return u"<error>"_s;
    QStringList rows;
    while (q.next()) {
        QStringList cells;
        // The cell count comes from each row's record, so any column count works; NULL cells
        // become empty text through toString(). Example: rows (上海, SHA) and (北京, PEK) give
        // "上海|SHA;北京|PEK".
        for (int c = 0; c < q.record().count(); ++c)
            cells.append(q.value(c).toString());
        rows.append(cells.join(u'|'));
    }
    return rows.join(u';');
}

/// Types `text` key by key into whatever has the focus, as a keyboard or an input method does.
void typeText(const QString &text)
{
    // The focus widget is looked up again for each character, so when the first key opens a cell
    // editor, the remaining keys go to that editor. Key_unknown with the character as event text
    // reaches widgets that read the text, not the key code.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(ch),
                            Qt::NoModifier);
}

void click(QWidget *window, const char *button)
{
    // A missing button is reported with its name by QVERIFY2, which returns from this helper only;
    // the calling test goes on to its later checks.
    auto *b = window->findChild<QPushButton *>(QString::fromLatin1(button));
    QVERIFY2(b, button);
    QTest::mouseClick(b, Qt::LeftButton);
}

void clickCell(QTableView *grid, int row, int column)
{
    // The click goes to the viewport, which receives a table view's mouse events, at the centre of
    // the cell's rectangle in viewport coordinates.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(row, column)).center());
}

} // namespace

class TestReferenceLists : public QObject
{
    Q_OBJECT
private slots:
    void systemMenuOpensEveryWindow()
    {
        testing::TempSession t;
        ScriptedDialogs dialogs;
        QStringList opened;
        // Every dialog passes through this hook. The login dialog is answered with user index 1
        // and its result returned; any other dialog is only recorded by object name and title,
        // then rejected, so each menu action returns without blocking.
        dialogs.onExec = [&](QDialog *d) {
            if (auto *login = qobject_cast<LoginDialog *>(d)) {
                login->chooseUser(1); // B, an operator: no right is needed
                login->logIn();
                return d->result();
            }
            opened.append(d->objectName() + u' ' + d->windowTitle());
            return int(QDialog::Rejected);
        };
        MainWindow w(*t.session, dialogs);
        QVERIFY(w.start());
        // Only the six reference-list entries are triggered, in menu order, so the recorded
        // windows come in that order. A disabled action would fail before being triggered.
        for (QAction *a : w.systemMenu()->actions())
            if (QStringList{u"公司资料"_s, u"始发站"_s, u"目的站"_s, u"收货人"_s, u"到达站"_s, u"航班"_s}
                    .contains(a->text())) {
                QVERIFY(a->isEnabled());
                a->trigger();
            }
        // A window's title can differ from its menu text, as 收货人 opens a window titled 收货人资料.
        QCOMPARE(opened, QStringList({u"Txhdwform 公司资料"_s, u"TsfzForm 始发站"_s, u"TmdzForm 目的站"_s,
                                      u"TshrForm 收货人资料"_s, u"TddzForm 到达站"_s, u"ThbForm 航班"_s}));
    }

    // Each row reruns editWrittenWhenRowLeft with a fresh session; the last three values are
    // matched by name, and "close" falls through to the final else branch.
    void editWrittenWhenRowLeft_data()
    {
        QTest::addColumn<QString>("leave");
        QTest::newRow("arrow key") << u"arrow"_s;
        QTest::newRow("click on another row") << u"click"_s;
        QTest::newRow("save button") << u"save"_s;
        QTest::newRow("close button") << u"close"_s;
    }

    // An existing row changed and a new row typed in, written however the row is left.
    void editWrittenWhenRowLeft()
    {
        QFETCH(QString, leave);
        testing::TempSession t;
        const QSqlDatabase db = t.session->db();
        // Inserted in rowid order 上海 then 北京, while the grid lists 北京 first, so grid row 1 is 上海.
        testing::execOrFail(db,
                            u"INSERT INTO mdz (目的站, 三字码) VALUES ('上海', 'SHA'), ('北京', 'PEK')"_s);
        ScriptedDialogs dialogs;
        ReferenceListWindow window(*t.session, dialogs, u"mdz"_s);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *grid = window.findChild<QTableView *>(u"DBGridEh1"_s);
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(grid->columnWidth(0), 200);
        QCOMPARE(grid->columnWidth(1), 150);

        QCOMPARE(grid->model()->index(0, 0).data().toString(), u"北京"_s); // names in pinyin order
        // Row 1, column 1 is 上海's code; typing PVG replaces SHA and Return commits the cell
        // editor.
        clickCell(grid, 1, 1);
        typeText(u"PVG"_s); // typing starts the cell editor
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The new row is appended at the end, after the two existing rows, hence current row 2.
        click(&window, "BitBtn1"); // "&A增加": the grid is on the new row, typing
        QCOMPARE(grid->currentIndex().row(), 2);
        typeText(u"广州"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        typeText(u"CAN"_s);
        // Read before the new row is left: 广州 is not yet stored, while 上海's change is, since
        // adding a row moved the grid off it.
        const QString before = contents(db, u"SELECT 目的站, 三字码 FROM mdz ORDER BY rowid"_s);
        QCOMPARE(before, u"上海|PVG;北京|PEK"_s); // the first row was written when it was left

        if (leave == u"arrow")
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        else if (leave == u"click")
            clickCell(grid, 0, 0);
        else if (leave == u"save")
            click(&window, "BitBtn2");
        else
            click(&window, "BitBtn5");
        // Every way of leaving must write the pending new row after the two existing ones.
        QCOMPARE(contents(db, u"SELECT 目的站, 三字码 FROM mdz ORDER BY rowid"_s),
                 u"上海|PVG;北京|PEK;广州|CAN"_s);
        QVERIFY(dialogs.messages.isEmpty());
    }

    // A new row nothing was typed into is no record; "&D删除" deletes at once, asking nothing.
    void untouchedRowDroppedAndDeleteAtOnce()
    {
        testing::TempSession t;
        const QSqlDatabase db = t.session->db();
        testing::execOrFail(db, u"INSERT INTO kyhb (航班) VALUES ('CA1501'), ('MU5101')"_s);
        ScriptedDialogs dialogs;
        ReferenceListWindow window(*t.session, dialogs, u"kyhb"_s);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *grid = window.findChild<QTableView *>(u"DBGridEh1"_s);
        click(&window, "BitBtn1");
        // Adding again while the first new row is still blank drops it, so the count is 2 + 1 = 3,
        // not 4.
        click(&window, "BitBtn1"); // the first new row, left blank, gives way to the second
        QCOMPARE(grid->model()->rowCount(), 3);
        QCOMPARE(grid->currentIndex().row(), 2);
        // Leaving the blank new row removes it from the grid without writing anything, bringing
        // the count back to 2.
        clickCell(grid, 0, 0);
        QCOMPARE(grid->model()->rowCount(), 2);
        // BitBtn3 deletes the current row 0; the remaining MU5101 shows that row held CA1501. No
        // question may be asked first.
        click(&window, "BitBtn3");
        QCOMPARE(contents(db, u"SELECT 航班 FROM kyhb"_s), u"MU5101"_s);
        QCOMPARE(grid->model()->rowCount(), 1);
        QVERIFY(dialogs.questionsAsked.isEmpty());
    }

    void import_data()
    {
        QTest::addColumn<QString>("file"); // "" cancels the file dialog
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("rows");
        // 上海 is stored before the window opens and 成都 after, so every case expects both, whatever
        // the import does.
        const QString existing = u"上海|SHA;成都|CTU"_s;
        QTest::newRow("workbook") << u"目的站.xls"_s << u"操作提示"_s
                                  << u"上海|SHA;成都|CTU;北京|PEK;广州|CAN"_s;
        // The same workbook under another file name: the import is refused with 错误提示 and the table
        // keeps its two rows.
        QTest::newRow("sheet named otherwise") << u"stations.xls"_s << u"错误提示"_s << existing;
        // A null file queues nothing, so the file dialog returns no path, as a cancel does.
        QTest::newRow("cancelled") << QString() << QString() << existing;
    }

    // The list is re-read in every case; a failed import adds nothing.
    void import()
    {
        QFETCH(QString, file);
        QFETCH(QString, caption);
        QFETCH(QString, rows);
        testing::TempSession t;
        const QSqlDatabase db = t.session->db();
        testing::execOrFail(db, u"INSERT INTO mdz (目的站, 三字码) VALUES ('上海', 'SHA')"_s);
        ScriptedDialogs dialogs;
        if (!file.isEmpty()) {
            // Every case copies the same workbook; only the copy's file name differs between the
            // rows.
            const QString copy = t.dir.filePath(file);
            QVERIFY(QFile::copy(fixture(u"目的站.xls"_s), copy));
            dialogs.files.enqueue(copy);
        }
        ReferenceListWindow window(*t.session, dialogs, u"mdz"_s);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *grid = window.findChild<QTableView *>(u"DBGridEh1"_s);
        auto *bar = window.findChild<QProgressBar *>(u"pgb"_s);
        QVERIFY(bar->isHidden());
        bool filledWhileShown = false;
        // Latches true once any value change finds the bar visible and full, with a non-zero value
        // equal to its maximum. After the import the bar is hidden and reset to 0, so this records
        // that it was full while shown.
        connect(bar, &QProgressBar::valueChanged, this, [&] {
            filledWhileShown =
                filledWhileShown || (bar->isVisible() && bar->value() > 0 && bar->value() == bar->maximum());
        });
        // Added behind the window's back: the grid can only show 成都 if the list is re-read, even
        // after a cancel.
        testing::execOrFail(db, u"INSERT INTO mdz (目的站, 三字码) VALUES ('成都', 'CTU')"_s);

        click(&window, "BitBtn4");
        // The file dialog starts among the standard import formats.
        QCOMPARE(dialogs.fileDirs, QStringList{t.dir.filePath(u"导入格式"_s)});
        QStringList shown;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            shown.append(grid->model()->index(r, 0).data().toString() + u'|' +
                         grid->model()->index(r, 1).data().toString());
        QCOMPARE(contents(db, u"SELECT 目的站, 三字码 FROM mdz ORDER BY rowid"_s), rows);
        // Both lists are sorted because the grid orders rows by name while the query orders by
        // rowid; what is checked is the same set of rows.
        QStringList stored = rows.split(u';');
        stored.sort();
        shown.sort();
        QCOMPARE(shown, stored);
        QVERIFY(bar->isHidden());
        QCOMPARE(bar->value(), 0);
        if (caption.isEmpty()) {
            QVERIFY(dialogs.messages.isEmpty());
            return;
        }
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].caption, caption);
        if (caption == u"操作提示") {
            QCOMPARE(dialogs.messages[0].text, u"导入操作成功！"_s);
            QVERIFY(filledWhileShown);
        } else {
            QCOMPARE(dialogs.messages[0].icon, Dialogs::Icon::Error);
            // The error text's lines are split on carriage returns: the first three must equal
            // invalidDataFileMessage(), and a fourth must name the file.
            const QStringList lines = dialogs.messages[0].text.split(u'\r');
            QCOMPARE(lines.mid(0, 3).join(u'\r'), invalidDataFileMessage());
            QVERIFY2(lines.size() == 4 && lines[3].contains(u"stations"_s), qPrintable(lines.join(u'/')));
        }
    }
};

QTEST_MAIN(TestReferenceLists)
#include "test_reference_lists.moc"
