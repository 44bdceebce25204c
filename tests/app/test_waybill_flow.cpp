#include "data/session.h"
#include "drafting/draft_lines.h"
#include "drafting/drafting_page.h"
#include "drafting/shipper_panel.h"
#include "drafting/shipper_tree.h"
#include "print/default_templates.h"
#include "register/register_list.h"
#include "register/register_page.h"
#include "shell/login_dialog.h"
#include "shell/main_window.h"
#include "shell/scripted_dialogs.h"
#include "support/temp_session.h"

#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using namespace velquor;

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
        QVERIFY(print::installDefaultTemplates(t.dir.path()).ok());
        shipper_tree::addShipper(db, 0, "Acme");
        shipper_tree::addShipper(db, 0, "Bolt");
        testing::execOrFail(db, "INSERT INTO cust_sp (客户名称, 散数, 数量, 售价, 金额, 名称) VALUES ('Acme', 2, 10, 3, 30, '服装')");
        testing::execOrFail(db, "INSERT INTO shd (送货单号, 日期, 状态, 客户名称) VALUES ('OLD1', '2024-04-01', '已收款', 'Bolt')");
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
        auto *panel = w.findChild<ShipperPanel *>("khpan");
        auto *drafting = w.findChild<DraftingPage *>();
        auto *registerPage = w.findChild<RegisterPage *>();
        RegisterList &list = t.session->registerList();

        drafting->issueLater();
        QCOMPARE(dialogs.lastMessage(), QString("空运单已经保存!"));
        QVERIFY(list.showAll().ok());
        QCOMPARE(list.rowCount(), 2);

        // A click on Acme narrows the register to its waybill.
        panel->clickSelected();
        QCOMPARE(list.rowCount(), 1);
        QCOMPARE(registerPage->currentWaybill(), QString("202405010001"));

        registerPage->requestReprint();
        QCOMPARE(dialogs.printed.size(), 1);
        QCOMPARE(testing::scalarOrFail(db, "SELECT 状态 FROM shd WHERE 送货单号 = '202405010001'").toString(),
                 QString("已打印"));

        // Copy its goods into Bolt's draft: the drafting page comes to the front with them.
        panel->tree()->setCurrentItem(panel->tree()->topLevelItem(1));
        auto *pages = w.findChild<QTabWidget *>("pgc");
        pages->setCurrentIndex(1);
        dialogs.answers << true;
        registerPage->copyGoods();
        QCOMPARE(pages->currentIndex(), 0);
        QCOMPARE(t.session->draftLines().rowCount(), 1);
        QCOMPARE(t.session->draftLines().value(0, "客户名称").toString(), QString("Bolt"));
    }
};

QTEST_MAIN(TestWaybillFlow)
#include "test_waybill_flow.moc"
