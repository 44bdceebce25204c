/*
 * Drives the goods grid from the keyboard and mouse: picking a name from a list editor, adding
 * lines with Down and Insert, and the Ctrl+D size dialog that sets the chargeable weight.
 * GridFixture adds shipper Acme, two catalogue goods, and one draft line of goods 6204 (10 at 3 =
 * 30). It then opens the main window and focuses the grid.
 */
#include "app/drafting/goods_grid.h"
#include "app/widgets/footer_row.h"
#include "app/widgets/size_dialog.h"
#include "core/drafting/draft_lines.h"
#include "core/drafting/shipper_tree.h"
#include "core/session/session.h"
#include "support/main_window.h"
#include "support/scripted_dialogs.h"
#include "support/temp_session.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace velquor;

namespace {

/// The main window on one shipper with one goods line, shown, the goods grid focused.
struct GridFixture
{
    GridFixture()
    {
        const QSqlDatabase db = t.session->db();
        QVERIFY(shipper_tree::addShipper(db, 0, QStringLiteral("Acme")));
        testing::execOrFail(db,
                            "INSERT INTO sp (商品编号, 名称, 单位, 售价) VALUES ('6204', '服装', 'N', 3), "
                            "('8471', '电子产品', 'Q', 5)");
        testing::execOrFail(db,
                            "INSERT INTO cust_sp (客户名称, 商品编号, 名称, 单位, 数量, 售价, 金额) VALUES "
                            "('Acme', '6204', '服装', 'N', 10, 3, 30)");
        window = testing::openMainWindow(*t.session, dialogs, QSize(1400, 900));
        grid = window->findChild<GoodsGrid *>("hgrid");
        grid->setFocus();
    }
    DraftLines &lines() const { return t.session->draftLines(); }
    // Sends to whatever widget has focus, so keys reach an open cell editor or list rather than
    // always the grid.
    void key(int k) const { QTest::keyClick(QApplication::focusWidget(), Qt::Key(k)); }

    testing::TempSession t;
    ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> window;
    GoodsGrid *grid = nullptr;
};

int column(const char *name)
{
    return DraftLines::columnIndex(QString::fromUtf8(name));
}

} // namespace

class TestGoodsGrid : public QObject
{
    Q_OBJECT
private slots:
    // F2 opens a combo editor on the name; F4 opens its list and clears the goods code. Choosing
    // 服装 again restores code 6204 and unit N. The amount stays 30 in the model and in cust_sp.
    void choosingTheSameNameAgainKeepsTheLine()
    {
        GridFixture f;
        f.grid->setCurrentIndex(f.lines().index(0, column("名称")));
        f.key(Qt::Key_F2);
        auto *combo = qobject_cast<QComboBox *>(QApplication::focusWidget());
        QVERIFY(combo);
        f.key(Qt::Key_F4); // opening the list empties code, rate class and rate
        QVERIFY(combo->view()->isVisible());
        QCOMPARE(f.lines().value(0, "商品编号").toString(), QString());
        QCOMPARE(combo->view()->currentIndex().data().toString(), QString("服装"));
        QTest::keyClick(combo->view(), Qt::Key_Return);
        QTRY_VERIFY(!combo->view()->isVisible());
        QTest::keyClick(combo, Qt::Key_Return); // the editor commits once the key is handled
        QTRY_COMPARE(f.lines().value(0, "商品编号").toString(), QString("6204"));
        QCOMPARE(f.lines().value(0, "名称").toString(), QString("服装"));
        QCOMPARE(f.lines().value(0, "单位").toString(), QString("N"));
        QCOMPARE(f.lines().value(0, "金额").toDouble(), 30.0);
        QCOMPARE(testing::scalarOrFail(f.t.session->db(), "SELECT 金额 FROM cust_sp").toDouble(), 30.0);
    }

    // Down on the last line adds one below in the same column, but not while the new line is
    // blank. A typed 5 is kept before the next line is added. Insert also adds, giving 4 rows in
    // cust_sp.
    void downOnTheLastLineAndInsertAddLines()
    {
        GridFixture f;
        const int weight = column("数量");
        f.grid->setCurrentIndex(f.lines().index(0, weight));
        f.key(Qt::Key_Down);
        QCOMPARE(f.lines().rowCount(), 2);
        QCOMPARE(f.grid->currentIndex(), f.lines().index(1, weight));
        f.key(Qt::Key_Down); // the new line is still blank: no second one
        QCOMPARE(f.lines().rowCount(), 2);
        QTest::keyClicks(f.grid, "5");
        f.key(Qt::Key_Down); // the value typed is kept and a line added below
        QCOMPARE(f.lines().value(1, "数量").toDouble(), 5.0);
        QCOMPARE(f.lines().rowCount(), 3);
        QCOMPARE(f.grid->currentIndex(), f.lines().index(2, weight));
        f.key(Qt::Key_Insert);
        QCOMPARE(f.lines().rowCount(), 4);
        QCOMPARE(f.grid->currentIndex(), f.lines().index(3, weight));
        QCOMPARE(
            testing::scalarOrFail(f.t.session->db(), "SELECT COUNT(*) FROM cust_sp WHERE 客户名称 = 'Acme'")
                .toInt(),
            4);
    }

    // Two pieces of 60 × 40 × 30 cm make 2 × 72000 = 144000 cm³ = 0.144 m³, shown as a volume
    // weight of 24 kg. That beats the uncommitted gross 8, so the chargeable weight is 24 and the
    // amount 24 × 3 = 72.
    void sizesKeySetsTheChargeableWeight()
    {
        GridFixture f;
        // A gross weight still being typed when the key is pressed counts.
        f.grid->setCurrentIndex(f.lines().index(0, column("单位数量")));
        QTest::keyClicks(f.grid, "8");
        QString shownResult;
        // Runs in place of the dialog's own loop. It fills row 0 with the count and three sizes,
        // keeps the result label, clicks OK, and returns the dialog's result.
        f.dialogs.onExec = [&shownResult](QDialog *d) {
            d->show();
            auto *sizes = d->findChild<QTableWidget *>("sizegrid");
            sizes->setItem(0, 0, new QTableWidgetItem("2"));
            for (const auto &[c, cm] : {std::pair{1, "60"}, std::pair{2, "40"}, std::pair{3, "30"}})
                sizes->setItem(0, c, new QTableWidgetItem(cm));
            shownResult = d->findChild<QLabel *>("result")->text();
            QTest::mouseClick(d->findChild<QPushButton *>("okbtn"), Qt::LeftButton);
            return d->result();
        };
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(shownResult, QString("体积：0.144 立方米    体积重：24 千克    计费重量：24 千克"));
        QCOMPARE(f.lines().value(0, "单位数量").toDouble(), 8.0);
        QCOMPARE(f.lines().value(0, "数量").toDouble(), 24.0);
        QCOMPARE(f.lines().value(0, "金额").toDouble(), 72.0);
        QCOMPARE(f.grid->footer()->text(4), QString("24"));
    }
};

QTEST_MAIN(TestGoodsGrid)
#include "test_goods_grid.moc"
