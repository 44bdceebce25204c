/*
 * Checks maintenance::copyData, which copies every table of one database into another. The
 * contents() helper renders every row of every table, row keys included, so a copy counts as good
 * only when the two renderings are equal line for line. The tests cover three cases. The first is
 * a round trip from a SQLite file with sample data to this run's engine and back into a new SQLite
 * file. The second is a target that already holds data, which is refused unless replace is asked
 * for. The third, run only on a server, is a text value in a typed number column, which must be
 * named in the error.
 */
#include "core/data/dialect.h"
#include "core/data/schema.h"
#include "core/data/sql.h"
#include "core/drafting/shipper_tree.h"
#include "core/maintenance/copy_data.h"
#include "core/session/demo_data.h"
#include "support/temp_session.h"

#include <QTest>

using namespace velquor;

namespace {

/// Every row of every table, keys included, as text: what a copy must carry over unchanged.
QStringList contents(const QSqlDatabase &db)
{
    QStringList out;
    // Main tables are paired with their quoted row-key column. Side tables already carry their own
    // key.
    QList<schema::SideTable> all;
    for (const schema::Table &t : schema::tables())
        all.append({t, dialect::quoteIdentifier(dialect::rowKeyColumn(t.name))});
    all += schema::sideTables();
    for (const auto &[t, key] : all) {
        QStringList columns = schema::columnNames(t.columns);
        for (QString &c : columns)
            c = dialect::quoteIdentifier(c);
        // The quoted rowid is not among a table's schema columns, so it is prepended to make the
        // key values part of the comparison. A key that is an ordinary column is already in the
        // list.
        if (key == "\"rowid\"")
            columns.prepend(key);
        auto rows = sql::run(db, QString("SELECT %1 FROM %2 ORDER BY %3")
                                     .arg(columns.join(", "), dialect::quoteIdentifier(t.name), key));
        // A failed query stops the whole run, so a partial dump can never compare equal by
        // accident.
        if (!rows)
            qFatal("%s", qPrintable(rows.error()));
        while (rows->next()) {
            QStringList row;
            for (int c = 0; c < columns.size(); ++c)
                row.append(rows->value(c).isNull() ? "NULL" : rows->value(c).toString());
            // Prefixing the table name keeps identical rows from different tables distinct.
            out.append(t.name + ": " + row.join('|'));
        }
    }
    return out;
}

} // namespace

class TestCopyData : public QObject
{
    Q_OBJECT
private slots:
    void everyRowArrivesWithItsKey()
    {
        // From a data file with the sample to this run's engine, and back into a new data file.
        testing::TempSession file(QDate(2024, 5, 1), testing::TempSession::Engine::SQLite);
        QVERIFY(demo_data::fill(*file.session).ok());
        testing::TempSession target;
        const QStringList expected = contents(file.session->db());
        // This guards against two empty dumps comparing equal.
        QVERIFY(expected.size() > 30);

        // The replace argument is false, which is allowed here because the new target holds no
        // rows.
        const Status copied = maintenance::copyData(file.session->db(), target.session->db(), false);
        QVERIFY2(copied.ok(), qPrintable(copied.error()));
        QCOMPARE(contents(target.session->db()), expected);

        testing::TempSession back(QDate(2024, 5, 1), testing::TempSession::Engine::SQLite);
        QVERIFY(maintenance::copyData(target.session->db(), back.session->db(), false).ok());
        QCOMPARE(contents(back.session->db()), expected);

        // New rows take keys above the copied ones.
        const qint64 highest =
            testing::scalarOrFail(target.session->db(), "SELECT max(psid) FROM cust").toLongLong();
        // The new shipper's key must exceed the highest copied psid. This shows the target's key
        // generation was moved past the copied rows, so the new row cannot collide with them.
        auto added = shipper_tree::addShipper(target.session->db(), 0, "新托运人");
        QVERIFY2(added.ok(), qPrintable(added.error()));
        QVERIFY(*added > highest);
    }

    void targetWithDataNeedsReplace()
    {
        testing::TempSession source(QDate(2024, 5, 1), testing::TempSession::Engine::SQLite);
        // The source has one shipper and the target a different one, so it is plain which side's
        // data survives each step.
        testing::execOrFail(source.session->db(), "INSERT INTO cust (fatherid, 客户名称) VALUES (0, '新的')");
        testing::TempSession target;
        const QSqlDatabase db = target.session->db();
        testing::execOrFail(db, "INSERT INTO cust (fatherid, 客户名称) VALUES (0, '旧的')");

        const Status refused = maintenance::copyData(source.session->db(), db, false);
        QVERIFY(!refused.ok());
        // The refusal must point the user at the --replace option, and the target's shipper must
        // be left in place.
        QVERIFY2(refused.error().contains("--replace"), qPrintable(refused.error()));
        QCOMPARE(testing::joinedOrFail(db, "SELECT 客户名称 FROM cust", ","), QString("旧的"));

        // With replace set to true, the target's rows are swapped for the source's rather than
        // merged: only "新的" remains.
        QVERIFY(maintenance::copyData(source.session->db(), db, true).ok());
        QCOMPARE(testing::joinedOrFail(db, "SELECT 客户名称 FROM cust", ","), QString("新的"));
        // usertable holds exactly A and B, in that order.
        QCOMPARE(testing::joinedOrFail(db, "SELECT 用户 FROM usertable ORDER BY rowid", ","), QString("A,B"));
    }

    void textInANumberColumnIsNamed()
    {
        // Only a server's number column is typed. SQLite would store the text as given, so there
        // is nothing to refuse there.
        if (!testing::TestDatabase::onServer())
            QSKIP("a typed number column of the server");
        testing::TempSession source(QDate(2024, 5, 1), testing::TempSession::Engine::SQLite);
        testing::execOrFail(source.session->db(),
                            "INSERT INTO cust_sp (客户名称, 名称, 数量) VALUES ('甲', '乙', '十二')");
        testing::TempSession target;
        const Status st = maintenance::copyData(source.session->db(), target.session->db(), false);
        QVERIFY(!st.ok());
        // The error must name the table, the column and the offending value.
        QVERIFY2(st.error().contains("cust_sp") && st.error().contains("数量") && st.error().contains("十二"),
                 qPrintable(st.error()));
        // After the failed copy, the target's usertable still counts its 2 rows.
        QCOMPARE(testing::scalarOrFail(target.session->db(), "SELECT count(*) FROM usertable").toInt(), 2);
    }
};

QTEST_GUILESS_MAIN(TestCopyData)
#include "test_copy_data.moc"
