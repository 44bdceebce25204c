/*
 * Checks that names shown in pick lists come out in pinyin order for Chinese names and without
 * regard to letter case for Latin ones. The test runs text::sortNames on sample lists directly. It
 * then fills each reference table with cities inserted out of order and expects every pick-list
 * query to return them in the sorted order.
 */
#include "core/refdata/pick_lists.h"
#include "core/register/pick_lists.h"
#include "core/util/name_order.h"
#include "support/temp_session.h"

#include <QTest>

using namespace velquor;

class TestPickLists : public QObject
{
    Q_OBJECT
private slots:
    void namesSortInPinyinOrder_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("sorted");
        // Pinyin order gives Beijing, Guangzhou, Shanghai, Shenzhen. Shanghai precedes Shenzhen
        // because "a" sorts before "e".
        QTest::newRow("cities") << QStringList{"上海", "深圳", "北京", "广州"}
                                << QStringList{"北京", "广州", "上海", "深圳"};
        QTest::newRow("letters in any case")
            << QStringList{"zeta", "Alpha", "beta"} << QStringList{"Alpha", "beta", "zeta"};
    }
    void namesSortInPinyinOrder()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, sorted);
        text::sortNames(names);
        QCOMPARE(names, sorted);
    }

    // Every list of names behind a pick-list comes in that order, whatever order SQL gives.
    void pickListsUseIt()
    {
        testing::TempSession t;
        const QSqlDatabase db = t.session->db();
        // The cities are inserted out of order, so an unsorted query returns an order that differs
        // from the expected one.
        const QStringList cities = {"上海", "深圳", "北京", "广州"};
        const QStringList expected = {"北京", "广州", "上海", "深圳"};
        for (const QString &c : cities) {
            testing::execOrFail(db, "INSERT INTO sfz (始发站) VALUES (?)", {c});
            testing::execOrFail(db, "INSERT INTO ddz (到达站) VALUES (?)", {c});
            testing::execOrFail(db, "INSERT INTO mdz (目的站, 三字码) VALUES (?, 'XXX')", {c});
            // Every consignee is filed under the shipper Acme, so consignees("Acme") must return
            // all four cities.
            testing::execOrFail(db, "INSERT INTO shr (托运人, 收货人) VALUES ('Acme', ?)", {c});
            // Each city is also a customer with one waybill whose number is the city plus "1",
            // which keeps the numbers distinct. shippersWithWaybills therefore yields the four
            // cities.
            testing::execOrFail(
                db, "INSERT INTO shd (送货单号, 日期, 客户名称, 状态) VALUES (?, '2024-05-01', ?, '未打印')",
                {QString(c + "1"), c});
        }
        QCOMPARE(*pick_lists::origins(db), expected);
        QCOMPARE(*pick_lists::arrivals(db), expected);
        QStringList destinations, consignees, shippers;
        const auto destinationRows = pick_lists::destinations(db);
        for (const auto &d : *destinationRows)
            destinations.append(d.name);
        const auto consigneeRows = pick_lists::consignees(db, "Acme");
        for (const auto &c : *consigneeRows)
            consignees.append(c.name);
        const auto registerShippers = waybill_register::shippersWithWaybills(db);
        for (const auto &s : *registerShippers)
            shippers.append(s.name);
        QCOMPARE(destinations, expected);
        QCOMPARE(consignees, expected);
        QCOMPARE(shippers, expected);
    }
};

QTEST_GUILESS_MAIN(TestPickLists)
#include "test_pick_lists.moc"
