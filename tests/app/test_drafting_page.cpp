/*
 * Exercises the drafting page through its widgets and the database: the shipper tree, charge boxes
 * and total, pickers, goods grid, issuing delivery notes, and persistence across a restart. The
 * Fixture builds the tree Acme > Bolt > Cargo plus a top-level tacit, gives Cargo, Acme and tacit
 * one draft line each, adds one destination and opens the main window. Queued inputs and answers
 * on the scripted dialogs supply the user's replies in order. Their recorded messages, questions
 * and prints are checked afterwards.
 */
#include "app/drafting/drafting_page.h"
#include "app/drafting/goods_grid.h"
#include "app/drafting/shipper_panel.h"
#include "app/widgets/date_button.h"
#include "app/widgets/footer_row.h"
#include "app/widgets/pick_button.h"
#include "core/drafting/draft_header.h"
#include "core/drafting/draft_lines.h"
#include "core/drafting/shipper_tree.h"
#include "core/session/session.h"
#include "core/util/text.h"
#include "print/default_templates.h"
#include "support/main_window.h"
#include "support/scripted_dialogs.h"
#include "support/temp_session.h"

#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

using namespace velquor;

namespace {

struct Fixture
{
    testing::TempSession t;
    ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> window;
    // The psids of Acme, Bolt, Cargo and tacit. A parent id of 0 makes a top-level shipper, as the
    // addShipper calls here and the fatherid checks below use it.
    qint64 a = 0, b = 0, c = 0, x = 0;

    Fixture()
    {
        const QSqlDatabase db = t.session->db();
        a = *shipper_tree::addShipper(db, 0, "Acme");
        b = *shipper_tree::addShipper(db, a, "Bolt");
        c = *shipper_tree::addShipper(db, b, "Cargo");
        x = *shipper_tree::addShipper(db, 0, "tacit");
        testing::execOrFail(db, "INSERT INTO cust_sp (客户名称, 数量, 售价, 金额) VALUES "
                                "('Cargo', 10, 2, 20), ('Acme', 1, 1, 1), ('tacit', 2, 2, 4)");
        testing::execOrFail(db, "INSERT INTO mdz (目的站, 三字码) VALUES ('广州', 'CAN')");
        if (!print::installDefaultTemplates(t.dir.path()))
            qFatal("cannot install the templates");
        window = testing::openMainWindow(*t.session, dialogs);
    }
    ShipperPanel *panel() const { return window->findChild<ShipperPanel *>("khpan"); }
    QLineEdit *box(const char *name) const { return window->findChild<QLineEdit *>(name); }
    // Exact, recursive match on the tree; returns the first hit or null, which the removal checks
    // rely on.
    QTreeWidgetItem *item(const QString &name) const
    {
        const auto found = panel()->tree()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    /// Types into a box and leaves it, as the user does.
    void type(const char *name, const QString &text)
    {
        QLineEdit *e = box(name);
        e->setText(text);
        emit e->editingFinished();
    }
    QVariant scalar(const QString &statement, const QVariantList &args = {}) const
    {
        return testing::scalarOrFail(t.session->db(), statement, args);
    }
};

} // namespace

class TestDraftingPage : public QObject
{
    Q_OBJECT
private slots:
    // In tree order the first leaf is Cargo (Acme > Bolt > Cargo), so its single line of amount 20
    // shows as the air freight.
    void startSelectsFirstLeafAndShowsItsDraft()
    {
        Fixture f;
        QCOMPARE(f.panel()->selectedPsid(), f.c);
        QCOMPARE(f.box("custname")->text(), QString("Cargo"));
        QCOMPARE(f.t.session->draftLines().rowCount(), 1);
        QCOMPARE(f.box("hkyf")->text(), QString("20"));
        QVERIFY(f.box("kpdate")->text().endsWith("日"));
    }

    // The inputs are used in order. "  New Top " is trimmed and added beside Acme at the top
    // (fatherid 0). The blank "   " creates nothing, so cust holds 4 + 1 = 5 rows. "Child" lands
    // under Bolt as its last child.
    void newShippers()
    {
        Fixture f;
        f.panel()->tree()->setCurrentItem(f.item("Acme"));
        f.dialogs.inputs << QString("  New Top ") << QString("   ") << QString("Child");
        f.panel()->addSibling();
        QCOMPARE(f.scalar("SELECT fatherid FROM cust WHERE 客户名称 = 'New Top'").toLongLong(), 0);
        QCOMPARE(f.box("custname")->text(), QString("New Top"));
        f.panel()->addChild(); // blanks only: nothing created
        QCOMPARE(f.scalar("SELECT count(*) FROM cust").toInt(), 5);
        f.panel()->tree()->setCurrentItem(f.item("Bolt"));
        f.panel()->addChild();
        QCOMPARE(f.scalar("SELECT fatherid FROM cust WHERE 客户名称 = 'Child'").toLongLong(), f.b);
        QTreeWidgetItem *bolt = f.item("Bolt");
        QCOMPARE(bolt->child(bolt->childCount() - 1)->text(0), QString("Child"));
    }

    // Renaming the selected Cargo to a name with an apostrophe also renames its draft line in
    // cust_sp. Bolt, which has a child, is refused with a message. tacit is kept on a No answer
    // and removed from both tree and table on Yes.
    void renameAndDelete()
    {
        Fixture f;
        f.dialogs.inputs << QString("Car'go");
        f.panel()->rename();
        QCOMPARE(f.box("custname")->text(), QString("Car'go"));
        QCOMPARE(f.item("Car'go")->text(0), QString("Car'go"));
        QCOMPARE(f.scalar("SELECT count(*) FROM cust_sp WHERE 客户名称 = ?", {"Car'go"}).toInt(), 1);

        f.panel()->tree()->setCurrentItem(f.item("Bolt"));
        f.dialogs.answers << true;
        f.panel()->remove();
        QCOMPARE(f.dialogs.messages.last().caption, QString("提示信息"));
        QCOMPARE(f.dialogs.lastMessage(), QString("该客户下有下级客户,不能删除该客户"));
        f.panel()->tree()->setCurrentItem(f.item("tacit"));
        testing::execOrFail(f.t.session->db(), "DELETE FROM cust_sp WHERE 客户名称 = 'tacit'");
        f.dialogs.answers << false;
        f.panel()->remove();
        QVERIFY(f.item("tacit"));
        f.dialogs.answers << true;
        f.panel()->remove();
        QVERIFY(!f.item("tacit"));
        QCOMPARE(f.scalar("SELECT count(*) FROM cust WHERE 客户名称 = 'tacit'").toInt(), 0);
    }

    // Acme cannot go under its own descendant Cargo, so its fatherid stays 0. Bolt moves under
    // tacit with Cargo still below it, and the selection follows to tacit.
    void dropRules()
    {
        Fixture f;
        QVERIFY(!f.panel()->moveUnder(f.item("Acme"), f.item("Cargo")));
        QCOMPARE(f.scalar("SELECT fatherid FROM cust WHERE psid = ?", {f.a}).toLongLong(), 0);
        QVERIFY(f.panel()->moveUnder(f.item("Bolt"), f.item("tacit")));
        QCOMPARE(f.scalar("SELECT fatherid FROM cust WHERE psid = ?", {f.b}).toLongLong(), f.x);
        QCOMPARE(f.item("tacit")->child(0)->text(0), QString("Bolt"));
        QCOMPARE(f.item("Bolt")->child(0)->text(0), QString("Cargo"));
        QCOMPARE(f.panel()->selectedPsid(), f.x);
        QCOMPARE(f.box("custname")->text(), QString("tacit"));
    }

    // "ac" matches "tacit" with the same case, so tacit is selected. The lines shown come from a
    // case-ignoring filter, which also takes "Acme": 1 + 1 = 2 lines. "zz" matches nothing and
    // leaves the selection alone.
    void searchCountsCaseButFiltersWithLike()
    {
        Fixture f;
        f.panel()->search("ac");
        QCOMPARE(f.panel()->selectedPsid(), f.x);
        // The lines of every shipper whose name contains the text, letter case ignored.
        QCOMPARE(f.t.session->draftLines().rowCount(), 2);
        f.panel()->search("zz");
        QCOMPARE(f.panel()->selectedPsid(), f.x);
    }

    // Fuel 10 plus Cargo's air freight 20 gives 30, and an emptied box reads 0. A plain setText of
    // "1e" is already refused with a message and leaves the total alone. Leaving "0.5" stores 30.5
    // in cust.
    void chargesAndTotal()
    {
        Fixture f;
        f.type("ryfjh", "10");
        f.box("dmfy")->setText("");
        QCOMPARE(f.box("dmfy")->text(), QString("0"));
        QCOMPARE(f.box("zje")->text(), QString("30"));
        f.box("qtfy")->setText("1e");
        QCOMPARE(f.dialogs.lastMessage(), QString("“1e”不是有效的数字"));
        QCOMPARE(f.box("zje")->text(), QString("30"));
        f.type("qtfy", "0.5");
        QCOMPARE(f.scalar("SELECT 总金额 FROM cust WHERE psid = ?", {f.c}).toDouble(), 30.5);
    }

    void destinationPickFillsThreeBoxes()
    {
        Fixture f;
        auto *mdz = f.window->findChild<PickButton *>("mdz");
        QCOMPARE(mdz->entries().size(), 1);
        mdz->choose(0);
        QCOMPARE(f.box("mdedit")->text(), QString("广州"));
        QCOMPARE(f.box("ddzedit")->text(), QString("广州"));
        QCOMPARE(f.box("ddz2edit")->text(), QString("CAN"));
        QCOMPARE(f.scalar("SELECT 到达站2 FROM cust WHERE psid = ?", {f.c}).toString(), QString("CAN"));
    }

    // The new line becomes the current row 1. Its 12.5 × 3.2 = 40, plus Cargo's 20, gives 60 in
    // the box, the cust row and footer column 6. deleteAll keeps both lines on No and empties them
    // on Yes, setting the freight to 0.
    void goodsGridDrivesTheWeightCharge()
    {
        Fixture f;
        auto *grid = f.window->findChild<GoodsGrid *>("hgrid");
        QStringList items;
        for (QAction *a : grid->popupMenu()->actions())
            items.append(a->text());
        QCOMPARE(items, QStringList({"增加", "删除", "修改", "尺寸/体积重", "---------------", "全部删除"}));
        grid->addLine();
        DraftLines &lines = f.t.session->draftLines();
        QCOMPARE(lines.rowCount(), 2);
        QCOMPARE(grid->currentIndex().row(), 1);
        const Status typed = lines.setCell(1, "数量", "12.5");
        QVERIFY2(typed.ok(), qPrintable(typed.error()));
        QVERIFY(lines.setCell(1, "售价", "3.2").ok());
        QCOMPARE(f.box("hkyf")->text(), QString("60"));
        QCOMPARE(f.scalar("SELECT 航空运费 FROM cust WHERE psid = ?", {f.c}).toDouble(), 60.0);
        QCOMPARE(grid->footer()->text(6), QString("60"));
        // A typed non-number is refused with a message naming it.
        QVERIFY(!lines.setData(lines.index(1, 4), "abc"));
        QCOMPARE(f.dialogs.lastMessage(), QString("“abc”不是有效的数字"));

        f.dialogs.answers << false;
        grid->deleteAll();
        QCOMPARE(lines.rowCount(), 2);
        f.dialogs.answers << true;
        grid->deleteAll();
        QCOMPARE(lines.rowCount(), 0);
        QCOMPARE(f.box("hkyf")->text(), QString("0"));
        QCOMPARE(f.dialogs.questionsAsked.last(), QString("您是否确定要删除这客户的所有送货清单记录吗?"));
    }

    // The number is the date 20240501 followed by the serial 0001, and issuing moves the box to
    // 0002. A consignee set without leaving the box is still saved. Bolt has no lines, so issuing
    // is refused and shd keeps one row.
    void issueForLaterPrinting()
    {
        Fixture f;
        auto *page = f.window->findChild<DraftingPage *>();
        QCOMPARE(f.box("shdno")->text(), QString("202405010001"));
        QCOMPARE(f.box("kpdate")->text(), QString("2024年05月01日"));
        f.box("shrname")->setText("未离开的收货人"); // typed, focus not left yet
        page->issueLater();
        QCOMPARE(f.dialogs.lastMessage(), QString("空运单已经保存!"));
        QCOMPARE(
            f.scalar("SELECT 状态 || '|' || 收货人 || '|' || 日期 FROM shd WHERE 送货单号 = '202405010001'")
                .toString(),
            QString("未打印|未离开的收货人|2024-05-01"));
        QCOMPARE(f.scalar("SELECT count(*) FROM shdsp WHERE 送货单号 = '202405010001'").toInt(), 1);
        QCOMPARE(f.box("shdno")->text(), QString("202405010002"));

        f.panel()->tree()->setCurrentItem(f.item("Bolt")); // no draft lines
        page->issueLater();
        QCOMPARE(f.dialogs.lastMessage(), QString("空运货物不能为空!"));
        QCOMPARE(f.scalar("SELECT count(*) FROM shd").toInt(), 1);
    }

    // A failing printer gives its own message; no shd row is written and the number stays 0002.
    void printingCommandsIssueAfterPrinting()
    {
        Fixture f;
        auto *page = f.window->findChild<DraftingPage *>();
        page->issuePreviewed();
        QVERIFY2(f.dialogs.printed.size() == 1, qPrintable(f.dialogs.lastMessage()));
        QCOMPARE(f.scalar("SELECT 状态 FROM shd WHERE 送货单号 = '202405010001'").toString(),
                 QString("已打印"));

        // A printer that fails: nothing issued, the number stays.
        f.dialogs.directPrintStatus = Status::failure("打印机不可用");
        page->issueDirect();
        QCOMPARE(f.dialogs.lastMessage(), QString("打印机不可用"));
        QCOMPARE(f.scalar("SELECT count(*) FROM shd").toInt(), 1);
        QCOMPARE(f.box("shdno")->text(), QString("202405010002"));

        // A template without one of its objects: refused before anything is printed or written.
        const QString path = f.t.dir.filePath("空运提单格式(套打).json");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray json = file.readAll();
        file.close();
        json.replace("\"hwpm5\"", "\"other\"");
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json);
        file.close();
        f.dialogs.directPrintStatus = Status::success();
        page->issueDirect();
        QVERIFY2(f.dialogs.lastMessage().contains("hwpm5"), qPrintable(f.dialogs.lastMessage()));
        QCOMPARE(f.dialogs.printed.size(), 1);
        QCOMPARE(f.scalar("SELECT count(*) FROM shd").toInt(), 1);
    }

    // Only Cargo's consignee is offered, and picking it fills address, post code and phone.
    // Activating the window sets the pickers to the session's day, 2024-05-01, while the typed
    // date text stays.
    void consigneePickAndDatePickers()
    {
        Fixture f;
        testing::execOrFail(
            f.t.session->db(),
            "INSERT INTO shr (收货人, 地址, 邮编, 电话号码, 托运人) VALUES ('昆明酒楼', '滇池路20号', '650228', "
            "'0871-1', 'Cargo'), ('别家', 'x', 'y', 'z', 'Acme')");
        auto *xzshr = f.window->findChild<PickButton *>("xzshr");
        QCOMPARE(xzshr->entries(), QStringList({"昆明酒楼"})); // only the shipper's own consignees
        xzshr->choose(0);
        QCOMPARE(f.box("sdz")->text(), QString("滇池路20号"));
        QCOMPARE(f.box("syb")->text(), QString("650228"));
        QCOMPARE(f.box("sdh")->text(), QString("0871-1"));

        auto *hbrq1 = f.window->findChild<DateButton *>("hbrq1");
        hbrq1->pick(QDate(2024, 6, 9));
        QCOMPARE(f.box("rq1edit")->text(), text::formatShortDate(QDate(2024, 6, 9)));
        // Activating the window puts today into the pickers and leaves the texts alone.
        emit f.window->activated();
        QCOMPARE(hbrq1->date(), QDate(2024, 5, 1));
        QCOMPARE(f.box("rq1edit")->text(), text::formatShortDate(QDate(2024, 6, 9)));
    }

    void leavingABoxSurvivesARestart()
    {
        Fixture f;
        f.type("shrname", "北京中关村");
        f.type("rq1edit", "2024/5/3");
        // The window goes first: it was opened on *t.session, which reopen then acts on. The date
        // typed as "2024/5/3" comes back stored as 2024-05-03.
        f.window.reset();
        f.t.reopen();
        DraftHeader &header = f.t.session->draftHeader();
        QVERIFY(header.load(f.c).ok());
        QCOMPARE(header.text("收货人"), QString("北京中关村"));
        QCOMPARE(header.value("日期1").toString(), QString("2024-05-03"));
    }
};

QTEST_MAIN(TestDraftingPage)
#include "test_drafting_page.moc"
