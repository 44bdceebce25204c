#include "app/drafting/goods_grid.h"
#include "app/goods/goods_window.h"
#include "app/reports/grid_export.h"
#include "app/shell/login_dialog.h"
#include "app/shell/main_window.h"
#include "core/drafting/draft_lines.h"
#include "core/drafting/shipper_tree.h"
#include "core/goods/goods_list.h"
#include "core/session/session.h"
#include "support/scripted_dialogs.h"
#include "support/temp_session.h"
#include "support/xlsx_reader.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace velquor;

namespace {

/// The main window on shipper Acme with two draft lines (the first of goods 6204), and three goods.
struct Fixture
{
    Fixture()
    {
        const QSqlDatabase db = t.session->db();
        QVERIFY(shipper_tree::addShipper(db, 0, "Acme"));
        testing::execOrFail(db, "INSERT INTO sp (编号, 商品编号, 名称, 单位, 售价, 单位数量) VALUES "
                                "(1, '6204', '服装', 'N', 3, NULL), (2, 'A123', '纸箱', 'Q', 10, 3), "
                                "(3, 'B55', '纸巾', 'Q', 1, 8)");
        testing::execOrFail(db, "INSERT INTO cust_sp (客户名称, 商品编号, 名称, 数量) VALUES "
                                "('Acme', '6204', '服装', 2), ('Acme', NULL, NULL, 4)");
        dialogs.onExec = [this](QDialog *d) {
            if (auto *login = qobject_cast<LoginDialog *>(d)) {
                login->chooseUser(0);
                login->logIn();
                return d->result();
            }
            auto *goods = qobject_cast<GoodsWindow *>(d);
            if (!goods && inOther)
                inOther(*d);
            if (!goods || !inGoods)
                return int(QDialog::Rejected);
            // Shown from inside the main window's mouse handling, which keeps it active otherwise.
            goods->show();
            if (!QTest::qWaitForWindowExposed(goods))
                qFatal("the goods window was not shown");
            QApplication::setActiveWindow(goods);
            inGoods(*goods);
            goods->hide();
            return goods->result();
        };
        window = std::make_unique<MainWindow>(*t.session, dialogs);
        if (!window->start())
            qFatal("login failed");
        window->resize(1400, 900);
        window->show();
        if (!QTest::qWaitForWindowActive(window.get()))
            qFatal("the window did not become active");
        draftGrid = window->findChild<GoodsGrid *>("hgrid");
    }
    DraftLines &lines() const { return t.session->draftLines(); }
    /// The events of a real double-click: press, release, double-click, release.
    static void doubleClick(QTableView *grid, const QModelIndex &index)
    {
        const QPoint at = grid->visualRect(index).center();
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
    }
    void doubleClickDraftLine(int row) const
    {
        doubleClick(draftGrid, lines().index(row, DraftLines::columnIndex("名称")));
    }
    static void doubleClickGoods(GoodsWindow &w, int row) { doubleClick(w.grid(), w.list().index(row, 2)); }
    static void key(int k) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(k)); }
    /// Types `text` (Chinese included) into `widget`.
    static void type(QWidget *widget, const QString &text)
    {
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }

    testing::TempSession t;
    ScriptedDialogs dialogs;
    std::function<void(GoodsWindow &)> inGoods;
    std::function<void(QDialog &)> inOther; ///< any other modal window opened from the catalogue
    std::unique_ptr<MainWindow> window;
    GoodsGrid *draftGrid = nullptr;
};

} // namespace

class TestGoodsWindow : public QObject
{
    Q_OBJECT
private slots:
    // The picker: a double-click in the draft grid opens the catalogue without 单位数量; the goods
    // are found by typing and the keyboard, and a double-click fills the line and closes.
    void pickFromTheDraftGrid()
    {
        Fixture f;
        bool opened = false;
        f.inGoods = [&](GoodsWindow &w) {
            opened = true;
            QCOMPARE(w.mode(), QString("xz"));
            QVERIFY(w.grid()->isColumnHidden(GoodsList::quantityColumn));
            auto *search = w.findChild<QLineEdit *>("locedit");
            search->setFocus();
            Fixture::type(search, "纸");
            QCOMPARE(w.list().rowCount(), 2);
            w.grid()->setFocus();
            w.grid()->setCurrentIndex(w.list().index(0, 2));
            Fixture::key(Qt::Key_Down);
            QCOMPARE(w.currentRow(), 1);
            Fixture::doubleClickGoods(w, w.currentRow());
            QVERIFY(!w.isVisible());
        };
        f.doubleClickDraftLine(1);
        QVERIFY(opened);
        QCOMPARE(f.lines().value(1, "商品编号").toString(), QString("B55"));
        QCOMPARE(f.lines().value(1, "名称").toString(), QString("纸巾"));
        QCOMPARE(f.lines().value(1, "金额").toDouble(), 4.0);
        QCOMPARE(f.lines().value(1, "散数单价").toDouble(), 0.12);
        QVERIFY(f.dialogs.questionsAsked.isEmpty());
        QCOMPARE(f.draftGrid->currentIndex().row(), 1);
    }

    // Goods already on a line ask first: No keeps the window open and the line as it was, Yes fills.
    void duplicateGoodsAsk()
    {
        Fixture f;
        f.inGoods = [&](GoodsWindow &w) {
            w.grid()->setCurrentIndex(w.list().index(0, 2));
            QCOMPARE(w.list().value(0, "商品编号").toString(), QString("6204"));
            f.dialogs.answers.enqueue(false);
            Fixture::doubleClickGoods(w, 0);
            QCOMPARE(f.dialogs.questionsAsked.size(), 1);
            QCOMPARE(f.dialogs.questionsAsked.first(), QString("送货清单已存在此商品,是否确定输入重复商品?"));
            QVERIFY(w.isVisible());
            QVERIFY(f.lines().value(1, "商品编号").toString().isEmpty());
            f.dialogs.answers.enqueue(true);
            Fixture::doubleClickGoods(w, 0);
            QVERIFY(!w.isVisible());
        };
        f.doubleClickDraftLine(1);
        QCOMPARE(f.dialogs.questionsAsked.size(), 2);
        QCOMPARE(f.lines().value(1, "商品编号").toString(), QString("6204"));
    }

    // "&M商品": catalogue use with 单位数量 shown, where a double-click picks nothing; quick add
    // by keyboard; edit, Enter along the columns, save.
    void catalogueUse()
    {
        Fixture f;
        f.inGoods = [&](GoodsWindow &w) {
            QCOMPARE(w.mode(), QString("xg"));
            QVERIFY(!w.grid()->isColumnHidden(GoodsList::quantityColumn));
            QCOMPARE(w.list().rowCount(), 3);
            Fixture::doubleClickGoods(w, 1);
            QVERIFY(w.isVisible());

            auto *quick = w.findChild<QLineEdit *>("sp");
            quick->setFocus();
            QTest::keyClicks(quick, "12");
            Fixture::key(Qt::Key_Return);
            QCOMPARE(f.dialogs.lastMessage(), QString("已存在此商品!"));
            QCOMPARE(QApplication::focusWidget(), quick);
            QVERIFY(quick->text().isEmpty());
            QTest::keyClicks(quick, "Z9");
            Fixture::key(Qt::Key_Return);
            QCOMPARE(w.list().rowCount(), 4);
            QCOMPARE(w.list().value(3, "商品编号").toString(), QString("Z9"));

            // Read-only until "&E修改"; Enter walks the columns and wraps to the first.
            w.grid()->setCurrentIndex(w.list().index(3, 2));
            w.grid()->setFocus();
            QTest::keyClicks(w.grid(), "x");
            QVERIFY(w.list().value(3, "名称").isNull());
            w.findChild<QPushButton *>("BitBtn2")->click();
            Fixture::type(QApplication::focusWidget(), "胶带");
            Fixture::key(Qt::Key_Return);
            QCoreApplication::processEvents(); // the cell is committed and closed by a queued call
            QCOMPARE(w.grid()->currentIndex().column(), 3);
            w.grid()->setCurrentIndex(w.list().index(3, 16));
            Fixture::key(Qt::Key_Return);
            QCOMPARE(w.grid()->currentIndex().column(), 0);
            w.findChild<QPushButton *>("BitBtn3")->click();
            QCOMPARE(f.dialogs.lastMessage(), QString("资料已保存!"));
            QVERIFY(!w.isEditing());

            // "&B打印条码" opens the label window on the current goods row.
            QString labelsFor;
            f.inOther = [&](QDialog &d) {
                QCOMPARE(d.objectName(), QString("TtmForm"));
                for (const QLabel *label : d.findChildren<QLabel *>())
                    labelsFor += label->text();
            };
            w.grid()->setCurrentIndex(w.list().index(1, 2));
            // A click: inside the Alt+M that opened this window QTest delivers no further Alt-keys
            // (under a real display Alt+B works here; checked with xdotool).
            w.findChild<QPushButton *>("BitBtn8")->click();
            QVERIFY2(labelsFor.contains("A123"), qPrintable(labelsFor));
            w.close();
        };
        QTest::keyClick(f.window.get(), Qt::Key_M, Qt::AltModifier);
        QCOMPARE(
            testing::scalarOrFail(f.t.session->db(), "SELECT 名称 FROM sp WHERE 商品编号 = 'Z9'").toString(),
            QString("胶带"));
        QCOMPARE(f.lines().value(1, "商品编号").toString(), QString());
    }

    // "&I导入商品" adds the sheet's goods (a code already present or repeated is skipped) and lists
    // them; "&I导出Excel" writes the visible columns under 货品资料.
    void importAndExport()
    {
        Fixture f;
        const QString fixture = qEnvironmentVariable("VELQUOR_FIXTURES") + "/import/货品.csv";
        QString exported;
        f.inGoods = [&](GoodsWindow &w) {
            f.dialogs.files.enqueue(fixture);
            w.findChild<QPushButton *>("BitBtn6")->click();
            QCOMPARE(f.dialogs.lastMessage(), QString("导入操作成功！"));
            QCOMPARE(w.list().rowCount(), 5);
            // The file dialog starts where the standard import formats lie.
            QCOMPARE(f.dialogs.fileDirs.last(), f.t.dir.filePath("导入格式"));
            w.exporter().setOpener([&](const QString &path) {
                exported = path;
                return true;
            });
            w.setQuantityColumnShown(false);
            w.findChild<QPushButton *>("BitBtn7")->click();
            w.close();
        };
        QTest::keyClick(f.window.get(), Qt::Key_M, Qt::AltModifier);
        const QSqlDatabase db = f.t.session->db();
        QCOMPARE(testing::scalarOrFail(db, "SELECT COUNT(*) FROM sp").toInt(), 5);
        QCOMPARE(testing::scalarOrFail(db, "SELECT 售价 FROM sp WHERE 商品编号 = 'P-01'").toDouble(), 12.5);
        QCOMPARE(testing::scalarOrFail(db, "SELECT 名称 FROM sp WHERE 商品编号 = 'p-01'").toString(),
                 QString("封箱胶带"));
        const auto cells = testing::readFirstSheet(exported);
        QCOMPARE(cells.value("C1").value, QString("货品资料"));
        QCOMPARE(cells.value("B2").value, QString("商品编号/条码"));
        QCOMPARE(cells.value("G2").value, QString("折扣(%)")); // 单位数量 hidden, so not exported
        QCOMPARE(cells.value("P2").value, QString("五笔码"));
        QVERIFY(!cells.contains("Q2"));
    }
};

QTEST_MAIN(TestGoodsWindow)
#include "test_goods_window.moc"
