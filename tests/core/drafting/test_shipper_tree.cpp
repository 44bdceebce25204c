/*
 * Tests shipper_tree, the shipper hierarchy kept in cust as psid and fatherid, with fatherid 0
 * marking a top node. Adding, renaming, moving and deleting act on the database directly. loadAll
 * returns every node in tree order. normaliseName and findFirst are pure helpers checked on their
 * own.
 */
#include "core/drafting/shipper_tree.h"
#include "core/session/session.h"
#include "support/temp_session.h"

#include <QTest>

using namespace velquor;

class TestShipperTree : public QObject
{
    Q_OBJECT
private slots:
    void addRenameDelete()
    {
        testing::TempSession t;
        const QSqlDatabase db = t.session->db();
        // Parent 0 makes a top-level shipper, and the returned psid serves as the parent for the
        // next one.
        const qint64 acme = *shipper_tree::addShipper(db, 0, "Acme");
        const qint64 child = *shipper_tree::addShipper(db, acme, "Acme Shenzhen");
        QCOMPARE(testing::scalarOrFail(db, "SELECT fatherid FROM cust WHERE psid = ?", {acme}).toLongLong(),
                 0);
        QCOMPARE(testing::scalarOrFail(db, "SELECT fatherid FROM cust WHERE psid = ?", {child}).toLongLong(),
                 acme);

        // Rename carries the draft lines along; the register keeps the old name. A quote works.
        testing::execOrFail(db, "INSERT INTO cust_sp (客户名称, 数量) VALUES ('Acme', 5), ('Acme', 6)");
        testing::execOrFail(db, "INSERT INTO shd (送货单号, 客户名称) VALUES ('1', 'Acme')");
        // Draft lines in cust_sp follow the new name, while the waybill in shd keeps the name it
        // was issued under.
        QVERIFY(shipper_tree::renameShipper(db, acme, "O'Brien & Acme").ok());
        QCOMPARE(
            testing::scalarOrFail(db, "SELECT count(*) FROM cust_sp WHERE 客户名称 = ?", {"O'Brien & Acme"})
                .toInt(),
            2);
        QCOMPARE(testing::scalarOrFail(db, "SELECT 客户名称 FROM shd").toString(), QString("Acme"));

        // Delete refusals: a subordinate shipper, then draft lines.
        QCOMPARE(shipper_tree::deleteShipper(db, acme).error(), shipper_tree::hasChildrenMessage);
        QVERIFY(shipper_tree::deleteShipper(db, child).ok());
        QCOMPARE(shipper_tree::deleteShipper(db, acme).error(), shipper_tree::hasLinesMessage);
        testing::execOrFail(db, "DELETE FROM cust_sp");
        QVERIFY(shipper_tree::deleteShipper(db, acme).ok());
        QCOMPARE(testing::scalarOrFail(db, "SELECT count(*) FROM cust").toInt(), 0);
    }

    // Nodes come back depth first, each followed by its subtree, whatever the order they were
    // added in: D was added before B yet comes after C.
    void loadAllKeepsTreeOrder()
    {
        testing::TempSession t;
        const QSqlDatabase db = t.session->db();
        const qint64 a = *shipper_tree::addShipper(db, 0, "A");
        const qint64 d = *shipper_tree::addShipper(db, 0, "D");
        const qint64 b = *shipper_tree::addShipper(db, a, "B");
        QVERIFY(shipper_tree::addShipper(db, b, QStringLiteral("C")));
        QVERIFY(shipper_tree::addShipper(db, d, QStringLiteral("E")));
        QStringList names;
        const auto nodes = shipper_tree::loadAll(db);
        QVERIFY(nodes.ok());
        for (const auto &n : *nodes)
            names.append(n.name);
        QCOMPARE(names, QStringList({"A", "B", "C", "D", "E"}));
    }

    // Moving A under its grandchild C, or under itself, would make a cycle and is refused; moving
    // B under another top node rewrites its fatherid.
    void moveRefusesOwnDescendants()
    {
        testing::TempSession t;
        const QSqlDatabase db = t.session->db();
        const qint64 a = *shipper_tree::addShipper(db, 0, "A");
        const qint64 b = *shipper_tree::addShipper(db, a, "B");
        const qint64 c = *shipper_tree::addShipper(db, b, "C");
        const qint64 x = *shipper_tree::addShipper(db, 0, "X");
        QVERIFY(!shipper_tree::moveShipper(db, a, c).ok());
        QVERIFY(!shipper_tree::moveShipper(db, a, a).ok());
        QVERIFY(shipper_tree::moveShipper(db, b, x).ok());
        QCOMPARE(testing::scalarOrFail(db, "SELECT fatherid FROM cust WHERE psid = ?", {b}).toLongLong(), x);
    }

    // Names are trimmed and cut to fit 255 bytes of GBK. 航 takes two bytes, so 127 of them make
    // 254, and with a leading a they make 255. A character is never cut in half.
    void names_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("blanks only") << "   \t "
                                     << "";
        QTest::newRow("trimmed") << "  华强 电子 "
                                 << "华强 电子";
        QTest::newRow("cut to 255 GBK bytes") << QString(200, QChar(u'航')) << QString(127, QChar(u'航'));
        QTest::newRow("cut never splits a character")
            << "a" + QString(200, QChar(u'航')) << "a" + QString(127, QChar(u'航'));
    }
    void names()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(shipper_tree::normaliseName(typed), stored);
    }

    // findFirst returns the index of the first name containing the text, case-sensitively. ac is
    // first found in the second name, while Ac is found only in the first. An empty text finds
    // nothing.
    void searchCountsLetterCase()
    {
        const QStringList names = {"Acme", "tacit", "Zacme"};
        QCOMPARE(shipper_tree::findFirst(names, "ac"), 1);
        QCOMPARE(shipper_tree::findFirst(names, "Ac"), 0);
        QCOMPARE(shipper_tree::findFirst(names, ""), -1);
        QCOMPARE(shipper_tree::findFirst(names, "none"), -1);
    }
};

QTEST_GUILESS_MAIN(TestShipperTree)
#include "test_shipper_tree.moc"
