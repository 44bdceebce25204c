/*
 * Tests the goods catalogue in sp. GoodsList shows and searches it a page at a time, adds codes
 * quickly, and edits and saves rows. goods::PickGoodsIntoLine copies a picked good onto a draft
 * line. The Catalogue fixture fills sp with the rows of two shippers plus one row holding only a
 * note, and codes() drains every page before reading. Searches treat typed text literally and
 * disregard the per-shipper switch that showList obeys.
 */
#include "core/drafting/draft_lines.h"
#include "core/goods/goods_list.h"
#include "core/goods/goods_pick.h"
#include "core/session/session.h"
#include "support/temp_session.h"

#include <QTest>

using namespace velquor;

namespace {

/// A catalogue of two shippers' goods and one row without any searched column.
struct Catalogue
{
    testing::TempSession t;
    // Initialised after t, whose session it is given, so the two members must stay in this order.
    GoodsList list{*t.session};

    // 编号 values are inserted out of order, and row 4 has no code, name or any other searched
    // column, only a note.
    explicit Catalogue(bool goodsPerShipper = false)
    {
        const QSqlDatabase db = t.session->db();
        testing::execOrFail(db, "UPDATE 销货单位 SET 是否按客户 = ?", {goodsPerShipper ? 1 : 0});
        testing::execOrFail(
            db,
            "INSERT INTO sp (编号, 客户名称, 商品编号, 名称, 类别, 规格型号, 单位, 拼音码, 五笔码, 备注) VALUES "
            "(3, 'Acme', 'A123', '螺丝', '五金', 'M3', '个', 'LS', 'RW', NULL), "
            "(1, 'Beta', 'B7', '垫片_大', '五金', NULL, '片', 'DP', NULL, NULL), "
            "(2, 'Acme', '100%棉', '棉布', '布料', NULL, '米', 'MB', 'SD', NULL), "
            "(4, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '只有说明')");
        QVERIFY(t.session->reloadProfile().ok());
    }
    QStringList codes()
    {
        // The list loads lazily, so every page is fetched before the rows are read.
        while (list.canFetchMore())
            list.fetchMore();
        QStringList out;
        for (int r = 0; r < list.rowCount(); ++r)
            out.append(list.value(r, "商品编号").toString());
        return out;
    }
};

} // namespace

class TestGoods : public QObject
{
    Q_OBJECT
private slots:
    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes"); // in 编号 order
        // Search results come in 编号 order: the other shipper's row, 编号 1, comes before 编号 3 in the
        // category case.
        QTest::newRow("pinyin, any case") << "ls" << QStringList{"A123"};
        QTest::newRow("wubi") << "sd" << QStringList{"100%棉"};
        QTest::newRow("category, all shippers") << "五金" << QStringList{"B7", "A123"};
        // m matches the model M3 and the pinyin MB, ignoring case.
        QTest::newRow("model or pinyin") << "m" << QStringList{"100%棉", "A123"};
        QTest::newRow("unit") << "片" << QStringList{"B7"};
        // % and _ are matched as the characters themselves, not as LIKE wildcards.
        QTest::newRow("typed % is a percent sign") << "%" << QStringList{"100%棉"};
        QTest::newRow("typed _ is an underscore") << "_" << QStringList{"B7"};
        // Row 4, with only a note, is left out.
        QTest::newRow("cleared box: rows with a searched column")
            << "" << QStringList{"B7", "100%棉", "A123"};
        QTest::newRow("nothing") << "xyz" << QStringList{};
    }
    void search()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, codes);
        Catalogue c(true); // the search ignores the per-shipper list
        QVERIFY(c.list.showList("Acme").ok());
        QVERIFY(c.list.search(text).ok());
        QCOMPARE(c.codes(), codes);
    }

    void perShipperSwitch()
    {
        Catalogue perShipper(true);
        QVERIFY(perShipper.list.showList("Acme").ok());
        // With the switch on only the shipper's rows are listed, in code order; with it off every
        // row is listed, the codeless row first as an empty code.
        QCOMPARE(perShipper.codes(), (QStringList{"100%棉", "A123"}));
        Catalogue all(false);
        QVERIFY(all.list.showList("Acme").ok());
        QCOMPARE(all.codes(), (QStringList{"", "100%棉", "A123", "B7"}));
    }

    // A code is added only when no row already holds it inside its code, name, pinyin or wubi
    // code, ignoring case; category is not compared, and _ is not a wildcard.
    void quickAdd_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("added");
        QTest::newRow("12 is inside A123") << "12" << false;
        QTest::newRow("part of a name") << "螺" << false;
        QTest::newRow("pinyin, any case") << "ls" << false;
        QTest::newRow("wubi") << "rw" << false;
        QTest::newRow("category is not tested") << "五金" << true;
        QTest::newRow("new code") << "Z9" << true;
        QTest::newRow("underscore matches only itself") << "P_" << true;
    }
    void quickAdd()
    {
        QFETCH(QString, code);
        QFETCH(bool, added);
        Catalogue c;
        QVERIFY(c.list.showList({}).ok());
        const int before = c.list.rowCount();
        auto outcome = c.list.quickAdd(code);
        QVERIFY2(outcome, qPrintable(outcome.error()));
        QCOMPARE(*outcome == GoodsList::QuickAdd::Added, added);
        const QSqlDatabase db = c.t.session->db();
        // The fixture has four rows, so five after an add.
        QCOMPARE(testing::scalarOrFail(db, "SELECT COUNT(*) FROM sp").toInt(), added ? 5 : 4);
        QCOMPARE(c.list.rowCount(), before + (added ? 1 : 0));
        if (added) {
            // Only the code, numbered after the highest 编号, listed last, and not listed twice.
            QCOMPARE(testing::scalarOrFail(db, "SELECT 编号 FROM sp WHERE 商品编号 = ?", {code}).toInt(), 5);
            QVERIFY(testing::scalarOrFail(db, "SELECT 名称 FROM sp WHERE 商品编号 = ?", {code}).isNull());
            QCOMPARE(c.codes().count(code), 1);
            QCOMPARE(c.codes().last(), code);
        }
    }

    // Pages follow on by key: every row once, in order, with empty and repeated codes, rows added
    // and deleted between pages.
    void pagesCoverEveryRowOnce()
    {
        Catalogue c;
        const QSqlDatabase db = c.t.session->db();
        testing::execOrFail(db, "DELETE FROM sp");
        QStringList expected;
        // 700 rows: every fiftieth, 14 in all from 0 to 650, has no code, and the rest repeat C000
        // to C299, so paging cannot rely on codes being unique.
        for (int i = 0; i < 700; ++i) {
            const QVariant code =
                i % 50 == 0 ? QVariant() : QVariant(QString("C%1").arg(i % 300, 3, 10, QChar('0')));
            testing::execOrFail(db, "INSERT INTO sp (编号, 商品编号) VALUES (?, ?)", {i, code});
        }
        QVERIFY(c.list.showList({}).ok());
        // Only the first page has been read when the list is changed below.
        QCOMPARE(c.list.rowCount(), GoodsList::firstPage);
        QVERIFY(c.list.quickAdd("NEW").value() == GoodsList::QuickAdd::Added);
        // Adding one row and removing the last of the loaded page must not shift later pages: 700
        // + 1 − 1 rows come back.
        QVERIFY(c.list.removeRow(GoodsList::firstPage - 1).ok());
        const QStringList codes = c.codes();
        QCOMPARE(codes.size(), 700);
        QCOMPARE(codes.count("NEW"), 1);
        QCOMPARE(codes.last(), QString("NEW"));
        QStringList read = codes.mid(0, codes.size() - 1);
        QStringList sorted = read;
        std::sort(sorted.begin(), sorted.end());
        // Apart from the added row, which is listed last, rows arrive sorted by code, with nulls
        // read as empty strings coming first.
        QCOMPARE(read, sorted);
        QCOMPARE(read.count(QString()), 14);
    }

    // A bad number is refused. A row with a code is saved with 编号 5 and its picture. A new row
    // that was never edited is skipped by submitAll, and removeRow deletes the saved row from sp.
    void editAndSave()
    {
        Catalogue c;
        QVERIFY(c.list.showList({}).ok());
        const int row = c.list.addRow();
        QCOMPARE(c.list.setText(row, "售价", "12kg").error(), QString("“12kg”不是有效的数字"));
        QVERIFY(c.list.setText(row, "商品编号", "N1").ok());
        QVERIFY(c.list.setText(row, "售价", "9.5").ok());
        c.list.setPicture(row, QByteArray("png"));
        QVERIFY(c.list.submitAll().ok());
        const QSqlDatabase db = c.t.session->db();
        QCOMPARE(testing::scalarOrFail(db, "SELECT 售价 FROM sp WHERE 商品编号 = 'N1'").toDouble(), 9.5);
        QCOMPARE(testing::scalarOrFail(db, "SELECT 编号 FROM sp WHERE 商品编号 = 'N1'").toInt(), 5);
        QCOMPARE(c.list.picture(row).value(), QByteArray("png"));
        // An untouched new row is dropped, not written.
        c.list.addRow();
        QVERIFY(c.list.submitAll().ok());
        QCOMPARE(testing::scalarOrFail(db, "SELECT COUNT(*) FROM sp").toInt(), 5);
        QVERIFY(c.list.removeRow(row).ok());
        QCOMPARE(testing::scalarOrFail(db, "SELECT COUNT(*) FROM sp").toInt(), 4);
    }

    // 散数单价 becomes 售价 divided by the good's 单位数量, to two places, half to even: 10 / 3 = 3.33, and
    // 1 / 8 = 0.125 gives 0.12. With no quantity both stay as they were; a quantity of 0 is copied
    // but gives no piece price.
    void pick_data()
    {
        QTest::addColumn<QVariant>("price");
        QTest::addColumn<QVariant>("quantity");
        QTest::addColumn<QVariant>("piecePrice");   // the line's 散数单价 afterwards (was 5)
        QTest::addColumn<QVariant>("lineQuantity"); // the line's 单位数量 afterwards (was 7)
        QTest::newRow("10 / 3") << QVariant(10.0) << QVariant(3.0) << QVariant(3.33) << QVariant(3.0);
        QTest::newRow("1 / 8, half to even")
            << QVariant(1.0) << QVariant(8.0) << QVariant(0.12) << QVariant(8.0);
        QTest::newRow("no quantity: untouched")
            << QVariant(10.0) << QVariant() << QVariant(5.0) << QVariant(7.0);
        QTest::newRow("quantity 0 copied, no piece price")
            << QVariant(10.0) << QVariant(0.0) << QVariant(5.0) << QVariant(0.0);
    }
    void pick()
    {
        QFETCH(QVariant, price);
        QFETCH(QVariant, quantity);
        QFETCH(QVariant, piecePrice);
        QFETCH(QVariant, lineQuantity);
        testing::TempSession t;
        const QSqlDatabase db = t.session->db();
        // Two goods of one name: the pick must bring the second one's values, not the first's.
        testing::execOrFail(
            db,
            "INSERT INTO sp (编号, 商品编号, 名称, 类别, 规格型号, 单位, 售价, 产地, 单位数量, 含税单价, 备注) "
            "VALUES (1, 'G1', '纸箱', '包装', 'S', 'N', 99, '深圳', NULL, NULL, '第一'), "
            "(2, 'G2', '纸箱', '包装', 'L', 'Q', ?, NULL, ?, 11.7, '第二')",
            {price, quantity});
        // The draft line already holds values the pick must overwrite or keep: 数量 2, 散数单价 5, 单位数量
        // 7.
        testing::execOrFail(db, "INSERT INTO cust_sp (客户名称, 数量, 散数单价, 单位数量, 产地, 备注) "
                                "VALUES ('Acme', 2, 5, 7, '旧产地', '旧')");
        DraftLines &lines = t.session->draftLines();
        QVERIFY(lines.load("Acme").ok());
        GoodsList list(*t.session);
        QVERIFY(list.search("G2").ok());
        QCOMPARE(list.rowCount(), 1);

        QCOMPARE(goods::inDraft(db, "Acme", "G2").value(), false);
        // Picks into row 0 with psid 42; the returned row is where the good landed.
        auto row = goods::PickGoodsIntoLine(lines, 0, 42, list.goods(0));
        QVERIFY2(row, qPrintable(row.error()));
        QCOMPARE(*row, 0);
        QCOMPARE(goods::inDraft(db, "Acme", "G2").value(), true);
        QVERIFY(!lines.inPickerMode());
        QVERIFY(lines.reload().ok()); // as written
        const auto at = [&](const char *c) { return lines.value(0, QString::fromUtf8(c)); };
        QCOMPARE(at("psid").toInt(), 42);
        QCOMPARE(at("商品编号").toString(), QString("G2"));
        QCOMPARE(at("规格型号").toString(), QString("L"));
        QCOMPARE(at("单位").toString(), QString("Q"));
        QCOMPARE(at("售价"), price);
        // 金额 uses the line's own 数量 2 with the good's price.
        QCOMPARE(at("金额").toDouble(), 2 * price.toDouble());
        QCOMPARE(at("产地").toString(), QString()); // empty copied as empty
        QCOMPARE(at("备注").toString(), QString("第二"));
        QCOMPARE(at("含税单价").toDouble(), 11.7);
        QCOMPARE(at("散数单价"), piecePrice);
        QCOMPARE(at("单位数量"), lineQuantity);

        // With no line the pick starts one.
        QVERIFY(lines.deleteAll().ok());
        // Row -1 with no lines makes a new line, returned as row 0.
        QCOMPARE(goods::PickGoodsIntoLine(lines, -1, 42, list.goods(0)).value(), 0);
        QCOMPARE(lines.rowCount(), 1);
    }
};

QTEST_GUILESS_MAIN(TestGoods)
#include "test_goods.moc"
