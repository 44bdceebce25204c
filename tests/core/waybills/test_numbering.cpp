/*
 * Checks how the next waybill number is chosen and how the djno counter row is left afterwards.
 * Each data row uses prepare to set the numbering mode and custom prefix, reload the profile,
 * replace the djno row and insert shd waybills. refresh then calls RefreshWaybillNumber and
 * compares the number shown with the djno row read back as "[prefix]counter". Other slots check
 * that AdvanceWaybillNumber moves the counter on, how the print date reads, and that SQLite
 * answers the highest-today query from the shd_date_number index.
 */
#include "core/data/sql.h"
#include "core/waybills/numbering.h"
#include "support/temp_session.h"

#include <QTest>

using namespace velquor;

namespace {

// Fixed session date, so the by-day prefix is "20240501" and the by-month prefix is "202405" in
// every case.
const QDate day(2024, 5, 1);

/// Sets the numbering mode and the djno row (none when `counterPrefix` is null) and adds waybills,
/// each "number" (dated today) or "number@yyyy-MM-dd".
void prepare(testing::TempSession &t, const QString &mode, const QString &custom,
             const QString &counterPrefix, int counter, const QStringList &waybills)
{
    const QSqlDatabase db = t.session->db();
    testing::execOrFail(db, "UPDATE 销货单位 SET 月天格式 = ?, 自定格式 = ?", {mode, custom});
    // The mode is written straight to the table, so the session must reload its profile before
    // numbering sees the new mode.
    QVERIFY(t.session->reloadProfile().ok());
    // Clearing djno first leaves only the one row a case supplies, so a stray second row would
    // show up in djno() as an extra ";" item.
    testing::execOrFail(db, "DELETE FROM djno");
    if (!counterPrefix.isNull())
        testing::execOrFail(db, "INSERT INTO djno (送货单日期, 送货单号) VALUES (?, ?)",
                            {counterPrefix, counter});
    for (const QString &w : waybills) {
        // "202405010009@2024-04-30" gives number "202405010009" dated 2024-04-30; a bare number
        // takes the session's today in ISO form, "2024-05-01".
        const QStringList parts = w.split(u'@');
        const QString date = parts.size() > 1 ? parts[1] : t.session->today().toString(Qt::ISODate);
        testing::execOrFail(db, "INSERT INTO shd (送货单号, 日期) VALUES (?, ?)", {parts[0], date});
    }
}

QString djno(const QSqlDatabase &db)
{
    // The brackets keep a trailing blank visible, as in "[KY ]3", and rowid order keeps the output
    // stable when there is more than one row.
    return testing::joinedOrFail(db, "SELECT '[' || 送货单日期 || ']' || 送货单号 FROM djno ORDER BY rowid",
                                 ";");
}

} // namespace

class TestNumbering : public QObject
{
    Q_OBJECT
private slots:
    void refresh_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("custom");
        QTest::addColumn<QString>("counterPrefix");
        QTest::addColumn<int>("counter");
        QTest::addColumn<QStringList>("waybills");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("counterAfter");

        // These are the mode values stored in 月天格式: restart daily, restart monthly, and custom
        // prefix.
        const QString byDay = "每天从1开始", byMonth = "每月从1开始", custom = "自定格式";
        // The stored prefix 20240430 is not today's, so the counter restarts at 1 and is padded to
        // four digits: 20240501 + 0001. The row is rewritten with today's prefix.
        QTest::newRow("new day restarts at 1") << byDay << ""
                                               << "20240430" << 17 << QStringList() << "202405010001"
                                               << "[20240501]1";
        // The month prefix still matches, so counter 12 is kept and shown as it stands: 202405 +
        // 0012. Refresh does not add one.
        QTest::newRow("month carries the counter over") << byMonth << ""
                                                        << "202405" << 12 << QStringList() << "2024050012"
                                                        << "[202405]12";
        // Today's highest number, 0008, is above counter 5, so the next number is 9 and the
        // counter follows it up.
        QTest::newRow("follows today's highest above the counter")
            << byDay << ""
            << "20240501" << 5 << QStringList{"202405010003", "202405010008"} << "202405010009"
            << "[20240501]9";
        // The highest number today is 0004, so 0005 is shown and the counter drops from 9 to 5.
        QTest::newRow("follows today's highest below the counter")
            << byDay << ""
            << "20240501" << 9 << QStringList{"202405010004"} << "202405010005"
            << "[20240501]5";
        // A number carrying today's prefix but dated 2024-04-30 is not counted, so counter 3
        // stands.
        QTest::newRow("a waybill of another print date does not count")
            << byDay << ""
            << "20240501" << 3 << QStringList{"202405010009@2024-04-30"} << "202405010003"
            << "[20240501]3";
        // Today's highest is 0002, giving 0003, but 0003 already exists under 2024-05-02, so the
        // next free number, 0004, is taken.
        QTest::newRow("passes over a number printed for another day")
            << byDay << ""
            << "20240501" << 3 << QStringList{"202405010002", "202405010003@2024-05-02"} << "202405010004"
            << "[20240501]4";
        // Padding is to four digits: 9 becomes KY0009 and 9999 stays KY9999.
        for (int n : {9, 10, 999, 1000, 9999})
            QTest::newRow(qPrintable(QString("sequence %1").arg(n)))
                << custom << "KY"
                << "KY" << n << QStringList() << "KY" + QString::number(n).rightJustified(4, u'0')
                << QString("[KY]%1").arg(n);
        // Once KY9999 is taken, the number widens to five digits instead of wrapping round.
        QTest::newRow("9999 widens to 10000") << custom << "KY"
                                              << "KY" << 9999 << QStringList{"KY9999"} << "KY10000"
                                              << "[KY]10000";
        // Ranking is by the numeric tail. As text "KY9999" sorts after "KY10005", but 10005 is
        // higher, so the result is 10006.
        QTest::newRow("10005 ranks above 9999") << custom << "KY"
                                                << "KY" << 3 << QStringList{"KY9999", "KY10005"} << "KY10006"
                                                << "[KY]10006";
        // The stored "KY " still counts as the current prefix, so counter 3 is kept and the row
        // keeps its blank.
        QTest::newRow("trailing blank of the stored prefix matches")
            << custom << "KY"
            << "KY " << 3 << QStringList() << "KY0003"
            << "[KY ]3";
        // The counter row belongs to KY and the prefix is now AB, so the sequence starts again at
        // 1.
        QTest::newRow("changed custom prefix restarts") << custom << "AB"
                                                        << "KY" << 7 << QStringList() << "AB0001"
                                                        << "[AB]1";
        // The KY waybills are dated in April, yet 0001 and 0002 are still passed over, giving
        // KY0003.
        QTest::newRow("custom prefix changed back passes over its old numbers")
            << custom << "KY"
            << "AB" << 5 << QStringList{"KY0001@2024-04-02", "KY0002@2024-04-03"} << "KY0003"
            << "[KY]3";
        QTest::newRow("empty mode and prefix: bare sequence") << ""
                                                              << ""
                                                              << "" << 4 << QStringList() << "0004"
                                                              << "[]4";
        // For prefix K the tail of KY0007 is "Y0007", which is not all digits, so it does not
        // raise K's sequence.
        QTest::newRow("a longer prefix is another sequence") << custom << "K"
                                                             << "K" << 2 << QStringList{"KY0007"} << "K0002"
                                                             << "[K]2";
        // "*" is matched as itself, so KX0009 does not count toward K*.
        QTest::newRow("wildcards in the prefix are plain text")
            << custom << "K*"
            << "K*" << 1 << QStringList{"KX0009"} << "K*0001"
            << "[K*]1";
        // A null prefix means prepare inserts no djno row, and refresh must create one.
        QTest::newRow("empty djno gets its row")
            << byDay << "" << QString() << 0 << QStringList() << "202405010001"
            << "[20240501]1";
        // Among 0003, "00A1" and "0005A", only 0003 has an all-digit tail, so the next number is
        // 0004 even with counter 5.
        QTest::newRow("numbers whose tail is not all digits are ignored")
            << byDay << ""
            << "20240501" << 5 << QStringList{"202405010003", "2024050100A1", "202405010005A"}
            << "202405010004"
            << "[20240501]4";
    }
    void refresh()
    {
        QFETCH(QString, mode);
        QFETCH(QString, custom);
        QFETCH(QString, counterPrefix);
        QFETCH(int, counter);
        QFETCH(QStringList, waybills);
        QFETCH(QString, number);
        QFETCH(QString, counterAfter);
        testing::TempSession t(day);
        prepare(t, mode, custom, counterPrefix, counter, waybills);
        // The result is only dereferenced after ok(), and its error text is shown when the call
        // fails.
        const auto shown = RefreshWaybillNumber(*t.session);
        QVERIFY2(shown.ok(), qPrintable(shown.error()));
        QCOMPARE(*shown, number);
        QCOMPARE(djno(t.session->db()), counterAfter);
    }

    void advanceMovesTheCounterOn()
    {
        testing::TempSession t(day);
        prepare(t, "每天从1开始", "", "20240501", 7, {});
        // Unlike refresh, advance moves counter 7 on to 8 and stores 8.
        QCOMPARE(*AdvanceWaybillNumber(*t.session), QString("202405010008"));
        QCOMPARE(djno(t.session->db()), QString("[20240501]8"));
    }

    // The month and day are zero-padded to two digits.
    void printDateText() { QCOMPARE(ShowPrintDate(QDate(2024, 5, 1)), QString("2024年05月01日")); }

    void todaysHighestUsesTheDateIndex()
    {
        // EXPLAIN QUERY PLAN and the wording of its detail column are SQLite's own, so the check
        // is skipped on a server database.
        if (testing::TestDatabase::onServer())
            QSKIP("SQLite's query plan");
        testing::TempSession t(day);
        const auto engine = dialect::Engine::SQLite;
        auto plan =
            sql::rows(t.session->db(), "EXPLAIN QUERY PLAN " + numbering::highestTodayStatement(engine),
                      QVariantList{"2024-05-01"} + dialect::prefixedNumberValues(engine, "20240501"));
        QVERIFY(plan.ok());
        QString details;
        for (const QVariantMap &row : *plan)
            details += row.value("detail").toString() + '\n';
        // The detail text must name the index with an equality on 日期, which means the date filter
        // is answered from the index rather than by a scan.
        QVERIFY2(details.contains("INDEX shd_date_number (日期=?)"), qPrintable(details));
    }
};

QTEST_GUILESS_MAIN(TestNumbering)
#include "test_numbering.moc"
