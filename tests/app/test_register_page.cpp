/*
 * Drives the register page over the demo data. PageFixture fills a temporary session, sets a user
 * with a chosen right and shows the page, so each test can work its filter boxes, pickers, status
 * menu, edit dialog and goods-lines grid. Tests act through widgets or menu actions, then check
 * both the page's models, RegisterList and WaybillLines, and the shd and shdsp tables read
 * directly. ScriptedDialogs records messages and questions and answers them from queued replies or
 * an onExec hook, so refusals and confirmations can be asserted without a user.
 */
#include "app/register/lines_grid.h"
#include "app/register/register_page.h"
#include "app/register/row_pick_button.h"
#include "app/register/waybill_edit_dialog.h"
#include "app/widgets/footer_row.h"
#include "core/data/sql.h"
#include "core/register/register_list.h"
#include "core/register/waybill_lines.h"
#include "core/session/demo_data.h"
#include "core/util/name_order.h"
#include "core/util/text.h"
#include "support/scripted_dialogs.h"
#include "support/temp_session.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace velquor;

namespace {

/// A register page over the demo data, shown, with a user of the right `right`.
struct PageFixture
{
    explicit PageFixture(const QString &right)
    {
        // A failed fill or a page that never becomes active ends the whole process with qFatal, as
        // there would be nothing to test.
        if (Status st = demo_data::fill(*t.session); !st)
            qFatal("%s", qPrintable(st.error()));
        // The user is set on the session before the page is built, so the right is in place from
        // the page's first use.
        User user;
        user.name = "T";
        user.right = right;
        t.session->setUser(user);
        page = std::make_unique<RegisterPage>(*t.session, dialogs);
        page->resize(1000, 700);
        page->show();
        page->activateWindow();
        if (!QTest::qWaitForWindowActive(page.get()))
            qFatal("the page did not become active");
        grid = page->findChild<QTableView *>("shdgrid");
    }

    // Scans RegisterList from the top and returns the first row whose 状态 equals the text, or -1
    // when none does.
    int rowOfStatus(const QString &status) const
    {
        RegisterList &list = t.session->registerList();
        for (int r = 0; r < list.rowCount(); ++r)
            if (list.value(r, "状态").toString() == status)
                return r;
        return -1;
    }

    // Moves the grid's current index to that row and returns what the page then reports, so a test
    // relies on the page following the grid's current row at once.
    QString select(const QString &status)
    {
        const int row = rowOfStatus(status);
        grid->setCurrentIndex(grid->model()->index(row, 0));
        return page->currentWaybill();
    }

    // The column is pasted into the SQL text, so it may be an expression such as a subquery, as
    // dialogLocksAndSaveRecomputesTotals uses; the waybill number is bound as a parameter.
    QVariant field(const QString &number, const QString &column) const
    {
        return testing::scalarOrFail(t.session->db(), "SELECT " + column + " FROM shd WHERE 送货单号 = ?",
                                     {number});
    }

    // Members are destroyed in reverse order, so the page goes before the dialogs and the session
    // it was built over.
    testing::TempSession t;
    ScriptedDialogs dialogs;
    std::unique_ptr<RegisterPage> page;
    QTableView *grid = nullptr;
};

} // namespace

class TestRegisterPage : public QObject
{
    Q_OBJECT
private slots:
    void typingInTheFiltersNarrowsTheGrid()
    {
        PageFixture f("管理");
        RegisterList &list = f.t.session->registerList();
        // The demo data gives eight register rows before any filter.
        QCOMPARE(list.rowCount(), 8);
        QVERIFY(!f.page->currentWaybill().isEmpty());
        // Typing waits for a pause, so that a burst of keys runs one query; Enter runs it at once.
        auto *free = f.page->findChild<QLineEdit *>("locedit");
        free->setFocus();
        free->insert("华");
        free->insert("强");
        // Right after two inserts the query has not run yet; QTRY_COMPARE then polls until the
        // delayed query has narrowed the list to 2.
        QCOMPARE(list.rowCount(), 8);
        QTRY_COMPARE(list.rowCount(), 2);
        auto *status = f.page->findChild<QLineEdit *>("ztedit");
        status->setFocus();
        // Return runs the query at once, so the count is checked without waiting. The free-text
        // filter still holds, so the two filters combine: 2 rows narrow to 1.
        status->insert("已");
        QTest::keyClick(status, Qt::Key_Return);
        QCOMPARE(list.rowCount(), 1);
        QCOMPARE(list.value(0, "状态").toString(), QString("已收款"));
        // The footer shows the sum of 总金额 of the listed rows.
        auto *footer = f.page->findChild<FooterRow *>("shdgridFooter");
        QCOMPARE(footer->text(RegisterList::columnIndex("总金额")), list.value(0, "总金额").toString());
        // The goods lines follow the current row.
        QCOMPARE(f.page->lines().number(), list.numberAt(0));
        QCOMPARE(f.page->lines().rowCount(), 1);
    }

    void pickersFillTheirBoxes()
    {
        PageFixture f("管理");
        auto *from = f.page->findChild<QDateEdit *>("sfd");
        // The from-date starts 30 days before the session's today, while the date box stays empty
        // until a date is picked.
        QCOMPARE(from->date(), f.t.session->today().addDays(-30));
        QVERIFY(f.page->findChild<QLineEdit *>("rqedit")->text().isEmpty());
        from->setDate(QDate(2024, 4, 2));
        QCOMPARE(f.page->findChild<QLineEdit *>("rqedit")->text(), text::formatShortDate(QDate(2024, 4, 2)));
        // Row 0 of the status picker is 未打印, written into the status box.
        f.page->findChild<RowPickButton *>("szt")->pick(0);
        QCOMPARE(f.page->findChild<QLineEdit *>("ztedit")->text(), QString("未打印"));
        // The shippers are the names of the register, read when the list is first wanted.
        auto *shippers = f.page->findChild<RowPickButton *>("skh");
        const QSqlDatabase db = f.t.session->db();
        QCOMPARE(shippers->rowCount(),
                 testing::scalarOrFail(db, "SELECT COUNT(DISTINCT 客户名称) FROM shd").toInt());
        // sortNames gives the picker's order, so pick(0) must yield the first name in that order.
        QStringList names = *sql::texts(db, "SELECT DISTINCT 客户名称 FROM shd");
        text::sortNames(names);
        shippers->pick(0);
        QCOMPARE(f.page->findChild<QLineEdit *>("khedit")->text(), names.first());
    }

    void refusalsAreShownAndChangeNothing()
    {
        // A user with the 操作 right, whom the page must refuse the checks below.
        PageFixture f("操作");
        const QString number = f.select("已打印");
        // Voiding is refused for lack of the 管理 right, whatever the status.
        f.page->statusMenu()->actions().at(3)->trigger(); // "已作废 &F"
        QCOMPARE(f.dialogs.lastMessage(), QString("管理权限才能将空运单改为已作废状态,!"));
        // Deleting and adding goods lines are refused because the waybill is already printed.
        f.page->statusMenu()->actions().at(4)->trigger(); // "删除   &D"
        QCOMPARE(f.dialogs.lastMessage(), QString("空运单不是未打印状态，不能删除空运单!"));
        f.page->linesGrid()->menu()->actions().at(0)->trigger(); // "增加"
        QCOMPARE(f.dialogs.lastMessage(), QString("空运单不是未打印状态，不能增加商品!"));
        QCOMPARE(f.field(number, "状态").toString(), QString("已打印"));
        // Refusals come before any confirmation: no question is asked and the status stays 已打印.
        QVERIFY(f.dialogs.questionsAsked.isEmpty());
    }

    void statusChangeRepaintsTheRowGrey()
    {
        PageFixture f("管理");
        const QString number = f.select("未打印");
        // With the 管理 right, action 3 turns the 未打印 waybill to 已作废.
        f.page->statusMenu()->actions().at(3)->trigger();
        QCOMPARE(f.field(number, "状态").toString(), QString("已作废"));
        QCOMPARE(f.page->currentWaybill(), number); // the refresh keeps the row
        const int row = f.grid->currentIndex().row();
        // The row is scrolled into view, then the current index moves to another row, so the row
        // is painted in its status colour and not as selected.
        f.grid->scrollTo(f.grid->currentIndex());
        f.grid->setCurrentIndex(f.grid->model()->index(row == 0 ? 1 : 0, 0));
        const QImage shot = f.grid->viewport()->grab().toImage();
        // The sampled pixel is 15 px below the row's top and 3 px inside the right edge of column
        // 1.
        const int y = f.grid->rowViewportPosition(row) + 15;
        const int x = f.grid->columnViewportPosition(1) + f.grid->columnWidth(1) - 3;
        QCOMPARE(shot.pixelColor(x, y), QColor(0x80, 0x80, 0x80));
        // Selected, it keeps the colour of its status.
        f.grid->setCurrentIndex(f.grid->model()->index(row, 0));
        // Made current again, the row keeps the same grey.
        QCOMPARE(f.grid->viewport()->grab().toImage().pixelColor(x, y), QColor(0x80, 0x80, 0x80));
    }

    void dialogLocksAndSaveRecomputesTotals()
    {
        PageFixture f("管理");
        const QString printed = f.select("已打印");
        // The hook tries modify() and rejects; on a printed waybill the refusal message checked
        // below must be shown.
        f.dialogs.onExec = [&](QDialog *d) {
            auto *dialog = qobject_cast<WaybillEditDialog *>(d);
            dialog->modify();
            return int(QDialog::Rejected);
        };
        f.page->openEditDialog();
        QCOMPARE(f.dialogs.lastMessage(), QString("空运单记录不是未打印状态，不能修改资料!"));

        const QString number = f.select("未打印");
        f.dialogs.onExec = [&](QDialog *d) {
            auto *dialog = qobject_cast<WaybillEditDialog *>(d);
            WaybillLines &lines = f.page->lines();
            // QCOMPARE and QVERIFY return nothing on failure, which would not compile in this
            // int-returning hook, so the checks run in an inner lambda and the hook still returns
            // the dialog's result.
            [&] {
                QCOMPARE(dialog->objectName(), QString("TShdxgForm"));
                QVERIFY(!dialog->headerPanel()->isEnabled());
                dialog->modify();
                QVERIFY(dialog->headerPanel()->isEnabled());
                QCOMPARE(lines.editRow(), 0);
                qobject_cast<QLineEdit *>(dialog->box("收货人"))->setText("新收货人");
                qobject_cast<QLineEdit *>(dialog->box("燃油附加费"))->setText("50");
                QVERIFY(lines.setData(lines.index(0, WaybillLines::columnIndex("售价")), "10"));
                // Saving shows 资料已保存！, locks the header again and ends the line edit (editRow -1).
                dialog->save();
                QCOMPARE(f.dialogs.lastMessage(), QString("资料已保存！"));
                QVERIFY(!dialog->headerPanel()->isEnabled());
                QCOMPARE(lines.editRow(), -1);
                // A change left unsaved is dropped when the dialog closes.
                qobject_cast<QLineEdit *>(dialog->box("地面运费"))->setText("999");
                dialog->findChild<QPushButton *>("BitBtn3")->click();
            }();
            return d->result();
        };
        f.page->openEditDialog();
        // The line's quantity, read through field() with a subquery on shdsp.
        const double weight =
            f.field(number, "(SELECT 数量 FROM shdsp WHERE shdsp.送货单号 = shd.送货单号)").toDouble();
        QCOMPARE(f.field(number, "收货人").toString(), QString("新收货人"));
        // The air freight is quantity × sale price, and the total adds the fuel surcharge and the
        // ground charge. Example: quantity 2 gives 20, and 20 + 50 + 10 = 80.
        QCOMPARE(f.field(number, "航空运费").toDouble(), weight * 10);
        QCOMPARE(f.field(number, "总金额").toDouble(), weight * 10 + 50 + 10);
        QCOMPARE(f.field(number, "地面运费").toDouble(), 10.0);
        QCOMPARE(f.page->currentWaybill(), number);
        QCOMPARE(f.page->lines().value(0, "金额").toDouble(), weight * 10);
    }

    void leavingTheLinesWithAChangeAsks()
    {
        PageFixture f("管理");
        const QString number = f.select("未打印");
        QTableView *cpgrid = f.page->linesGrid()->view();
        cpgrid->setCurrentIndex(cpgrid->model()->index(0, WaybillLines::columnIndex("数量")));
        f.page->linesGrid()->menu()->actions().at(1)->trigger(); // "修改"
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor && cpgrid->isAncestorOf(editor));
        editor->setText("3");
        // The yes is queued before the focus leaves, as the question is asked during the focus
        // change.
        f.dialogs.answers.enqueue(true);
        f.page->findChild<QLineEdit *>("sploc")->setFocus();
        QCOMPARE(f.dialogs.questionsAsked, QStringList({"您修改了这笔记录,要保存吗?"}));
        QCOMPARE(
            testing::scalarOrFail(f.t.session->db(), "SELECT 数量 FROM shdsp WHERE 送货单号 = ?", {number})
                .toDouble(),
            3.0);
        // The line's sale price is 6.5, so quantity 3 gives air freight 19.5.
        QCOMPARE(f.field(number, "航空运费").toDouble(), 3 * 6.5);
    }
};

QTEST_MAIN(TestRegisterPage)
#include "test_register_page.moc"
