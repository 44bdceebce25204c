/*
 * Exercises the drafting page, shipper panel and register page together in one main window over a
 * temporary session without demo data. Each test seeds the tables with SQL and installs the
 * default print templates where the flow prints or issues. It then drives the pages through their
 * buttons, menus and methods. The checks read the RegisterList and the draft header and lines held
 * by the session, since all pages work on these same models. ShownWindow opens a main window at
 * 1400 by 900 with its own ScriptedDialogs.
 */
#include "app/drafting/drafting_page.h"
#include "app/drafting/goods_grid.h"
#include "app/drafting/shipper_panel.h"
#include "app/register/register_page.h"
#include "app/widgets/pick_button.h"
#include "core/drafting/draft_header.h"
#include "core/drafting/draft_lines.h"
#include "core/drafting/shipper_tree.h"
#include "core/register/register_list.h"
#include "core/session/session.h"
#include "print/default_templates.h"
#include "support/main_window.h"
#include "support/scripted_dialogs.h"
#include "support/temp_session.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

using namespace velquor;

namespace {

/// A main window logged in as A, shown and active.
struct ShownWindow
{
    explicit ShownWindow(testing::TempSession &t)
    {
        window = testing::openMainWindow(*t.session, dialogs, QSize(1400, 900));
    }
    // Looks a child up by object name and returns null when none matches.
    template <typename T = QWidget> T *find(const char *name) const { return window->findChild<T *>(name); }
    void click(const char *button) const { QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton); }

    ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> window;
};

} // namespace

/// The pages working together: the tree narrows the register, an issue shows up in it, a reprint
/// marks it printed, and its goods copy back into a draft.
class TestWaybillFlow : public QObject
{
    Q_OBJECT
private slots:
    void fromDraftToRegisterAndBack()
    {
        testing::TempSession t;
        const QSqlDatabase db = t.session->db();
        // The templates go into the temporary directory so that issuing and reprinting have
        // something to print with.
        QVERIFY(print::installDefaultTemplates(t.dir.path()).ok());
        QVERIFY(shipper_tree::addShipper(db, 0, QStringLiteral("Acme")));
        QVERIFY(shipper_tree::addShipper(db, 0, QStringLiteral("Bolt")));
        // A cust_sp row gives the first shipper one draft line. A waybill for the second shipper
        // is also inserted, so the register holds two waybills once the draft is issued.
        testing::execOrFail(
            db,
            "INSERT INTO cust_sp (客户名称, 散数, 数量, 售价, 金额, 名称) VALUES ('Acme', 2, 10, 3, 30, '服装')");
        testing::execOrFail(
            db,
            "INSERT INTO shd (送货单号, 日期, 状态, 客户名称) VALUES ('OLD1', '2024-04-01', '已收款', 'Bolt')");
        ScriptedDialogs dialogs;
        const auto w = testing::openMainWindow(*t.session, dialogs);
        auto *panel = w->findChild<ShipperPanel *>("khpan");
        auto *drafting = w->findChild<DraftingPage *>();
        auto *registerPage = w->findChild<RegisterPage *>();
        RegisterList &list = t.session->registerList();

        // issueLater saves the draft as a waybill without printing it.
        drafting->issueLater();
        QCOMPARE(dialogs.lastMessage(), QString("空运单已经保存!"));
        // showAll lists every waybill, so the count covers the issued waybill and OLD1.
        QVERIFY(list.showAll().ok());
        QCOMPARE(list.rowCount(), 2);

        // A click on Acme narrows the register to its waybill.
        panel->clickSelected();
        QCOMPARE(list.rowCount(), 1);
        QCOMPARE(registerPage->currentWaybill(), QString("202405010001"));

        // The reprint adds one print and changes the waybill's state to 已打印 in shd.
        registerPage->requestReprint();
        QCOMPARE(dialogs.printed.size(), 1);
        QCOMPARE(testing::scalarOrFail(db, "SELECT 状态 FROM shd WHERE 送货单号 = '202405010001'").toString(),
                 QString("已打印"));

        // Copy its goods into Bolt's draft: the drafting page comes to the front with them.
        panel->tree()->setCurrentItem(panel->tree()->topLevelItem(1));
        auto *pages = w->findChild<QTabWidget *>("pgc");
        pages->setCurrentIndex(1);
        dialogs.answers << true;
        registerPage->copyGoods();
        QCOMPARE(pages->currentIndex(), 0);
        QCOMPARE(t.session->draftLines().rowCount(), 1);
        QCOMPARE(t.session->draftLines().value(0, "客户名称").toString(), QString("Bolt"));
    }

    void newShipperIsFollowedLikeAClick()
    {
        testing::TempSession t;
        const QSqlDatabase db = t.session->db();
        // Here the returned status is tested directly as a bool.
        QVERIFY(print::installDefaultTemplates(t.dir.path()));
        QVERIFY(shipper_tree::addShipper(db, 0, QStringLiteral("Acme")));
        testing::execOrFail(
            db,
            "INSERT INTO shd (送货单号, 日期, 状态, 客户名称) VALUES ('OLD1', '2024-04-30', '未打印', 'Acme')");
        testing::execOrFail(db, "INSERT INTO shr (收货人, 托运人) VALUES ('Acme的收货人', 'Acme')");
        ShownWindow w(t);
        auto *panel = w.window->findChild<ShipperPanel *>("khpan");
        QTreeWidget *tree = panel->tree();
        // A real click on the first shipper filters the register to its one waybill.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(tree->topLevelItem(0)).center());
        RegisterList &list = t.session->registerList();
        QCOMPARE(list.rowCount(), 1);

        // A sub-shipper, then a waybill for it: the register shows that waybill, not Acme's.
        w.dialogs.inputs << QString("Cargo");
        w.click("BitBtn6");
        QCOMPARE(t.session->draftHeader().shipperName(), QString("Cargo"));
        QVERIFY(w.find<PickButton>("xzshr")->entries().isEmpty());
        QCOMPARE(list.rowCount(), 0);
        auto *grid = w.find<GoodsGrid>("hgrid");
        // The first menu action adds a line. Typing 5 into column 4 and pressing Return commits 5
        // as the line's 数量.
        grid->popupMenu()->actions().at(0)->trigger(); // "增加"
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 4));
        QTest::keyClicks(grid, "5");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(t.session->draftLines().value(0, "数量").toDouble(), 5.0);
        // SpeedButton2 saves the draft, and the register, still following the new shipper, lists
        // its one waybill.
        w.click("SpeedButton2");
        QCOMPARE(w.dialogs.lastMessage(), QString("空运单已经保存!"));
        QCOMPARE(list.rowCount(), 1);
        QCOMPARE(list.value(0, "客户名称").toString(), QString("Cargo"));

        // BitBtn5 with a queued name is followed the same way: the draft takes the new name and
        // the register empties.
        w.dialogs.inputs << QString("Delta");
        w.click("BitBtn5");
        QCOMPARE(t.session->draftHeader().shipperName(), QString("Delta"));
        QCOMPARE(list.rowCount(), 0);
    }

    void copyingAWaybillWithoutLinesEmptiesTheDraft()
    {
        testing::TempSession t;
        const QSqlDatabase db = t.session->db();
        QVERIFY(shipper_tree::addShipper(db, 0, QStringLiteral("Acme")));
        testing::execOrFail(
            db, "INSERT INTO cust_sp (客户名称, 数量, 售价, 金额, 名称) VALUES ('Acme', 10, 3, 30, '服装')");
        testing::execOrFail(
            db,
            "INSERT INTO shd (送货单号, 日期, 状态, 客户名称) VALUES ('EMPTY1', '2024-04-30', '未打印', 'Acme')");
        ShownWindow w(t);
        // The draft starts with the one seeded cust_sp line, and the only waybill is current on
        // the register tab.
        QCOMPARE(t.session->draftLines().rowCount(), 1);
        auto *pages = w.find<QTabWidget>("pgc");
        pages->setCurrentIndex(1);
        QCOMPARE(w.window->findChild<RegisterPage *>()->currentWaybill(), QString("EMPTY1"));

        w.dialogs.answers << true;
        // Copying a waybill that has no lines asks for confirmation, reports the copy, brings the
        // drafting tab forward, and leaves both the draft and cust_sp empty.
        w.click("fzbtn");
        QCOMPARE(w.dialogs.questionsAsked, QStringList{"您是否确定要复制当前空运单记录吗?"});
        QCOMPARE(w.dialogs.lastMessage(), QString("空运单记录已复制"));
        QCOMPARE(pages->currentIndex(), 0);
        QCOMPARE(t.session->draftLines().rowCount(), 0);
        QCOMPARE(testing::scalarOrFail(db, "SELECT COUNT(*) FROM cust_sp").toInt(), 0);
    }
};

QTEST_MAIN(TestWaybillFlow)
#include "test_waybill_flow.moc"
