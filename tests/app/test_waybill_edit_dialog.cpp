/*
 * Tests the waybill modification dialog opened from the register page. It checks that totals
 * follow line and charge edits, that closing asks whether to save, that a "no" leaves the database
 * as it was, and that an unreadable value keeps the dialog open. Fixture fills the demo data, logs
 * in a 管理 user, shows the page, selects the 未打印 waybill and keeps its number. edit() installs the
 * test's script as the onExec hook and clicks xgbtn, so the script runs while the dialog is
 * executing. field() reads one column of that waybill straight from shd.
 */
#include "app/register/lines_grid.h"
#include "app/register/register_page.h"
#include "app/register/waybill_edit_dialog.h"
#include "core/drafting/amount_in_capitals.h"
#include "core/register/register_list.h"
#include "core/register/waybill_edit.h"
#include "core/register/waybill_lines.h"
#include "core/session/demo_data.h"
#include "support/scripted_dialogs.h"
#include "support/temp_session.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace velquor;

namespace {

/// The register page over the demo data, on its "未打印" waybill; `edit` drives the modification
/// dialog opened with "空运单记录 修改&E".
struct Fixture
{
    Fixture()
    {
        if (Status st = demo_data::fill(*t.session); !st)
            qFatal("%s", qPrintable(st.error()));
        User user;
        user.name = "T";
        user.right = "管理";
        t.session->setUser(user);
        page = std::make_unique<RegisterPage>(*t.session, dialogs);
        page->resize(1000, 700);
        page->show();
        if (!QTest::qWaitForWindowActive(page.get()))
            qFatal("the page did not become active");
        RegisterList &list = t.session->registerList();
        auto *grid = page->findChild<QTableView *>("shdgrid");
        // The loop does not stop at the first match, so if several waybills are 未打印 the last one
        // is selected.
        for (int r = 0; r < list.rowCount(); ++r)
            if (list.value(r, "状态").toString() == "未打印")
                grid->setCurrentIndex(grid->model()->index(r, 0));
        number = page->currentWaybill();
    }

    void edit(const std::function<void(WaybillEditDialog &)> &script)
    {
        dialogs.onExec = [script](QDialog *d) {
            auto *dialog = qobject_cast<WaybillEditDialog *>(d);
            // Inside exec the dialog is shown and waited on until active, so typed keys reach it;
            // its result is returned only after the script ends.
            dialog->show();
            if (!QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }))
                qFatal("the dialog did not become active");
            script(*dialog);
            return d->result();
        };
        // Not from within a synthetic mouse event: the dialog could not become active there.
        page->findChild<QPushButton *>("xgbtn")->click();
    }
    QVariant field(const QString &column) const
    {
        // The column text is pasted into the SQL, so callers may pass an expression such as the
        // subquery used for the line's 售价.
        return testing::scalarOrFail(t.session->db(), "SELECT " + column + " FROM shd WHERE 送货单号 = ?",
                                     {number});
    }

    testing::TempSession t;
    ScriptedDialogs dialogs;
    std::unique_ptr<RegisterPage> page;
    QString number;
};

QLineEdit *box(WaybillEditDialog &d, const char *column)
{
    // Finds the dialog's box for a column by its UTF-8 name; the cast yields null for a box that
    // is not a QLineEdit.
    return qobject_cast<QLineEdit *>(d.box(QString::fromUtf8(column)));
}

/// Replaces the text of a box by typing, as a user does.
void retype(QLineEdit *box, const QString &text)
{
    box->setFocus();
    // Selecting everything first makes the typed text replace the box's contents instead of adding
    // to them.
    box->selectAll();
    QTest::keyClicks(box, text);
}

// Formats a value the way the dialog shows it in that column's box, so comparisons don't depend on
// how many decimals are shown.
QString money(const char *column, double value)
{
    return waybill_register::boxText(QString::fromUtf8(column), value);
}

} // namespace

class TestWaybillEditDialog : public QObject
{
    Q_OBJECT
private slots:
    void totalsFollowLinesAndChargesAndClosingAsks()
    {
        Fixture f;
        // weight is the first line's 数量. others is the total minus air freight and fuel surcharge,
        // which covers the charges that none of these edits touch.
        const double weight = f.page->lines().value(0, "数量").toDouble();
        const double others =
            f.field("总金额").toDouble() - f.field("航空运费").toDouble() - f.field("燃油附加费").toDouble();
        // One "yes" is queued for the save question asked when BitBtn3 closes the changed dialog.
        f.dialogs.answers << true;
        f.edit([&](WaybillEditDialog &d) {
            QTest::mouseClick(d.findChild<QPushButton *>("ebtn"), Qt::LeftButton);
            QTableView *lines = d.linesGrid()->view();
            const QModelIndex rate = lines->model()->index(0, WaybillLines::columnIndex("售价"));
            QTest::mouseClick(lines->viewport(), Qt::LeftButton, {}, lines->visualRect(rate).center());
            // The first key reaches the view and opens the cell editor; later keys go to the
            // focused editor. The rate becomes 10 and is committed with Return.
            QTest::keyClick(lines, Qt::Key_1);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_0);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // Air freight becomes weight × 10; with a weight of 12 it would show 120, and the
            // total adds others plus the old fuel surcharge.
            QTRY_COMPARE(box(d, "航空运费")->text(), money("航空运费", weight * 10));
            QCOMPARE(box(d, "总金额")->text(),
                     money("总金额", weight * 10 + others + f.field("燃油附加费").toDouble()));

            // The total follows every keystroke: retyping the surcharge as 5 adds 5, and one more
            // 0 turns it into 50.
            retype(box(d, "燃油附加费"), "5");
            QCOMPARE(box(d, "总金额")->text(), money("总金额", weight * 10 + others + 5));
            QTest::keyClick(box(d, "燃油附加费"), Qt::Key_0);
            QCOMPARE(box(d, "总金额")->text(), money("总金额", weight * 10 + others + 50));
            QTest::mouseClick(d.findChild<QPushButton *>("BitBtn3"), Qt::LeftButton);
            QVERIFY(!d.isVisible());
        });
        QCOMPARE(f.dialogs.questionsAsked, QStringList{"您修改了这笔记录,要保存吗?"});
        const double total = weight * 10 + others + 50;
        QCOMPARE(f.field("(SELECT 售价 FROM shdsp WHERE shdsp.送货单号 = shd.送货单号)").toDouble(), 10.0);
        QCOMPARE(f.field("燃油附加费").toDouble(), 50.0);
        QCOMPARE(f.field("总金额").toDouble(), total);
        // 大写金额 is stored as 人民币 followed by the amount in capitals of the saved total.
        QCOMPARE(f.field("大写金额").toString(), "人民币" + AmountInCapitals(total));
    }

    void closingWithoutSavingDiscardsAndAFailedSaveStaysOpen()
    {
        Fixture f;
        const double ground = f.field("地面运费").toDouble();
        f.edit([&](WaybillEditDialog &d) {
            QTest::mouseClick(d.findChild<QPushButton *>("BitBtn3"), Qt::LeftButton); // nothing changed
        });
        // Closing an unchanged dialog asks nothing.
        QVERIFY(f.dialogs.questionsAsked.isEmpty());

        // A "no" to the save question; Escape closes the dialog and the ground freight keeps its
        // stored value.
        f.dialogs.answers << false;
        f.edit([&](WaybillEditDialog &d) {
            retype(box(d, "地面运费"), "999");
            QTest::keyClick(&d, Qt::Key_Escape);
            QVERIFY(!d.isVisible());
        });
        QCOMPARE(f.dialogs.questionsAsked.size(), 1);
        QCOMPARE(f.field("地面运费").toDouble(), ground);

        // Two answers: the first close fails on "9x" and leaves the dialog open with the text
        // kept; the second saves 9. That brings the question count to three.
        f.dialogs.answers << true << true;
        f.edit([&](WaybillEditDialog &d) {
            retype(box(d, "地面运费"), "9x");
            QTest::mouseClick(d.findChild<QPushButton *>("BitBtn3"), Qt::LeftButton);
            QVERIFY(d.isVisible());
            QCOMPARE(box(d, "地面运费")->text(), QString("9x"));
            retype(box(d, "地面运费"), "9");
            QTest::mouseClick(d.findChild<QPushButton *>("BitBtn3"), Qt::LeftButton);
            QVERIFY(!d.isVisible());
        });
        QCOMPARE(f.dialogs.questionsAsked.size(), 3);
        QCOMPARE(f.field("地面运费").toDouble(), 9.0);
    }
};

QTEST_MAIN(TestWaybillEditDialog)
#include "test_waybill_edit_dialog.moc"
