/*
 * Qt Test cases for the register list. Each case builds a fresh TempSession and fills shd, and
 * sometimes shdsp, through the fixture helpers. It then drives the session's RegisterList with
 * statements from ApplyRegisterFilter or SearchRegisterByGoods, or with showAll, showShipper,
 * showShipperLike, sortByColumn and refresh. Results are read back through numberAt and value.
 * Fills of 250 to 1100 waybills make far-apart rows come from separate pages. Their expected order
 * comes either from a formula or from a plain ORDER BY query on the same data.
 */
#include "core/data/sql.h"
#include "core/data/transaction.h"
#include "core/register/register_fixture.h"
#include "core/register/register_list.h"
#include "core/util/text.h"

#include <QTest>

using namespace velquor;

// RegisterFilterBoxes must be a registered metatype before QTest::addColumn and QFETCH can carry
// it as a data column.
Q_DECLARE_METATYPE(velquor::RegisterFilterBoxes)

namespace {

// Collects the list's rows in display order so whole result lists can be compared in one QCOMPARE.
QStringList numbersOf(RegisterList &list)
{
    QStringList out;
    // Only the last two characters are kept, so "2024050707" becomes "07". Numbers of two
    // characters or fewer, such as "A1", stay whole.
    for (int r = 0; r < list.rowCount(); ++r)
        out.append(list.numberAt(r).right(2));
    return out;
}

// Gives a May 2024 day in the same short format the date boxes accept from the user.
QString shortDate(int day)
{
    return text::formatShortDate(QDate(2024, 5, day));
}

/// Seven waybills "...01" to "...07", one per status, with distinguishing fields.
void fillSeven(const QSqlDatabase &db)
{
    using testing::addWaybill;
    // Waybill 01 has its 日期2 on the 2nd but keeps the default 日期 of the 1st. The free-text date
    // case relies on that to tell the two columns apart.
    addWaybill(db, "2024050101", {{"状态", "未打印"}, {"日期2", "2024-05-02"}});
    addWaybill(db, "2024050202",
               {{"日期", "2024-05-02"},
                {"状态", "已打印"},
                {"客户名称", "宝安服装厂"},
                {"日期2", "2024-05-03 10:30:00"},
                {"收款方式", "月结"}});
    // The telephone ends in 0501 and 日期2 is an empty string rather than null. This gives one row
    // for the telephone search and one empty date that a date range must leave out.
    addWaybill(db, "2024050303", {{"状态", "已签回"}, {"联系电话", "0755-0501"}, {"日期2", ""}});
    addWaybill(db, "2024050404", {{"状态", "已过账"}});
    addWaybill(db, "2024050505", {{"状态", "已收款"}, {"日期2", "2024-05-06"}});
    addWaybill(db, "2024050606", {{"状态", "已作废"}, {"日期2", "2024-05-01"}});
    addWaybill(db, "2024050707", {{"状态", "外发单"}, {"客户名称", "黄埔海鲜行"}, {"收款方式", "月结"}});
}

} // namespace

class TestRegisterList : public QObject
{
    Q_OBJECT
private slots:
    // The box order in RegisterFilterBoxes follows the rows here: free text, first date, second
    // date, shipper, status, payment.
    void filter_data()
    {
        QTest::addColumn<RegisterFilterBoxes>("boxes");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("badDate");
        // This is the full fill in descending number order, the order every unfiltered or
        // date-ignored case expects.
        const QStringList all = {"07", "06", "05", "04", "03", "02", "01"};
        QTest::newRow("nothing typed lists all, highest number first")
            << RegisterFilterBoxes{} << all << false;
        // "0501" sits inside number 2024050101 and inside waybill 03's telephone 0755-0501, so
        // both are listed.
        QTest::newRow("free text in number or telephone")
            << RegisterFilterBoxes{"0501", {}, {}, {}, {}, {}} << QStringList{"03", "01"} << false;
        QTest::newRow("free text in shipper")
            << RegisterFilterBoxes{"服装", {}, {}, {}, {}, {}} << QStringList{"02"} << false;
        // Only 02 is listed, whose 日期 is the 2nd. Waybill 01, whose 日期2 is the 2nd, is not, so a
        // whole-date search looks at 日期.
        QTest::newRow("free text as a whole short date finds the print date")
            << RegisterFilterBoxes{shortDate(2), {}, {}, {}, {}, {}} << QStringList{"02"} << false;
        QTest::newRow("only the first date box: no date condition")
            << RegisterFilterBoxes{{}, shortDate(2), {}, {}, {}, {}} << all << false;
        QTest::newRow("only the second date box: no date condition")
            << RegisterFilterBoxes{{}, {}, shortDate(3), {}, {}, {}} << all << false;
        // On 日期2 the range 2nd to 3rd takes 01 (05-02) and 02 ("2024-05-03 10:30:00", so a time
        // later that day still counts). It drops 03 (empty), 05 (05-06), 06 (05-01), and 04 and
        // 07, which have no 日期2.
        QTest::newRow("both dates on the second flight date, empty ones left out")
            << RegisterFilterBoxes{{}, shortDate(2), shortDate(3), {}, {}, {}} << QStringList{"02", "01"}
            << false;
        QTest::newRow("dates in reverse order list nothing")
            << RegisterFilterBoxes{{}, shortDate(3), shortDate(2), {}, {}, {}} << QStringList{} << false;
        // The case still runs with the bad box, but the filter must report badDateFrom or
        // badDateTo and the list must come out empty.
        QTest::newRow("a date box that is not a date lists nothing")
            << RegisterFilterBoxes{{}, "2024/13/45", shortDate(3), {}, {}, {}} << QStringList{} << true;
        // Waybill 01 is 未打印 and 07 is 外发单. Neither contains 已, so the status box acts as a
        // substring match.
        QTest::newRow("status 已 matches the five 已 words only")
            << RegisterFilterBoxes{{}, {}, {}, {}, "已", {}} << QStringList{"06", "05", "04", "03", "02"}
            << false;
        QTest::newRow("shipper box as substring")
            << RegisterFilterBoxes{{}, {}, {}, "海鲜", {}, {}} << QStringList{"07"} << false;
        QTest::newRow("payment and status boxes combine with AND")
            << RegisterFilterBoxes{{}, {}, {}, {}, "已打印", "月结"} << QStringList{"02"} << false;
        // The shipper box 华强 removes 02 and 07, and status 已 removes 01. Every number contains
        // "2024", so the free text removes none.
        QTest::newRow("free text and boxes combine with AND")
            << RegisterFilterBoxes{"2024", {}, {}, "华强", "已", {}} << QStringList{"06", "05", "04", "03"}
            << false;
    }

    void filter()
    {
        QFETCH(RegisterFilterBoxes, boxes);
        QFETCH(QStringList, expected);
        QFETCH(bool, badDate);
        testing::TempSession t;
        fillSeven(t.session->db());
        // Built without opening the list, so the bad-date flags and the statement can be checked
        // before anything is read.
        const RegisterFilter filter = ApplyRegisterFilter(boxes);
        QCOMPARE(filter.badDateFrom || filter.badDateTo, badDate);
        // Each placeholder in the WHERE text must have exactly one bound value, or the list would
        // open with mismatched bindings.
        QVERIFY(filter.statement.fromWhere().count('?') == filter.statement.values.size());
        RegisterList &list = t.session->registerList();
        QVERIFY(list.open(filter.statement));
        QCOMPARE(numbersOf(list), expected);
    }

    void goodsSearchListsAWaybillOncePerMatchingLine()
    {
        testing::TempSession t;
        const QSqlDatabase db = t.session->db();
        fillSeven(db);
        testing::addLine(db, "2024050202", 1, "6204", "服装");
        testing::addLine(db, "2024050202", 2, "6205", "服装配件");
        testing::addLine(db, "2024050101", 1, "8471", "电子产品");
        RegisterList &list = t.session->registerList();
        // The search returns one row per matching shdsp line, so 02 appears twice, once for 服装 and
        // once for 服装配件.
        QVERIFY(list.open(SearchRegisterByGoods("服装")));
        QCOMPARE(numbersOf(list), QStringList({"02", "02"}));
        QVERIFY(list.open(SearchRegisterByGoods("8471")));
        QCOMPARE(numbersOf(list), QStringList({"01"}));
        // Waybills without lines never appear, even for an empty search.
        QVERIFY(list.open(SearchRegisterByGoods("")));
        // An empty search matches every line, yet only waybills that have lines show up, with 02
        // still repeated.
        QCOMPARE(numbersOf(list), QStringList({"02", "02", "01"}));
    }

    void deepPagesKeepTheOrderAndTheRepeats()
    {
        testing::TempSession t;
        const QSqlDatabase db = t.session->db();
        WriteTransaction tx(db);
        QVERIFY(tx.begin());
        // All 3300 inserts run in one write transaction so the fill stays quick. The commit must
        // succeed before the list reads.
        for (int i = 0; i < 1100; ++i) {
            const QString number = QString("N%1").arg(i, 4, 10, QChar('0'));
            testing::addWaybill(db, number);
            testing::addLine(db, number, 1, "6204", "服装");
            testing::addLine(db, number, 2, "6205", "服装配件");
        }
        QVERIFY(tx.commit());
        RegisterList &list = t.session->registerList();
        QVERIFY(list.open(SearchRegisterByGoods("服装")));
        // With two lines per waybill the 1100 waybills give 2200 rows. Row r holds number 1099 -
        // r/2. For example, row 2199 gives N0000, and rows 0 and 1 give N1099.
        QCOMPARE(list.rowCount(), 2200);
        // Far beyond the first pages, read by key: still in order, each waybill twice.
        for (int row : {2199, 2198, 1500, 1501, 1100, 0, 1})
            QCOMPARE(list.numberAt(row), QString("N%1").arg(1099 - row / 2, 4, 10, QChar('0')));
        // A column other than the number is read from the last row too, here the fixture's default
        // status.
        QCOMPARE(list.value(2199, "状态").toString(), QString("未打印"));
    }

    void pagesReadInAnyOrderListEveryRowOnce()
    {
        testing::TempSession t;
        const QSqlDatabase db = t.session->db();
        WriteTransaction tx(db);
        QVERIFY(tx.begin());
        // Order keys that repeat and that are missing: days shared by many waybills, no date at all.
        for (int i = 0; i < 530; ++i)
            testing::addWaybill(
                db, QString("N%1").arg(i, 4, 10, QChar('0')),
                {{"日期", i % 7 == 0 ? QVariant()
                                     : QVariant(QString("2024-05-%1").arg(1 + i % 5, 2, 10, QChar('0')))},
                 {"收货人", i % 3 == 0 ? QVariant() : QVariant(QString("R%1").arg(i % 11))}});
        QVERIFY(tx.commit());
        RegisterList &list = t.session->registerList();
        const auto check = [&](const QString &orderBy) {
            // The expected order comes from a direct query with the same ORDER BY, so repeated
            // days, null dates and null consignees are ordered by SQLite itself.
            const QStringList expected = *sql::texts(db, "SELECT 送货单号 FROM shd ORDER BY " + orderBy);
            // Jumps first (from the top, from a page read before), then every row.
            for (int row : {529, 260, 380, 120, 499})
                if (list.numberAt(row) != expected[row])
                    return false;
            // Jumping first and reading every row afterwards checks that rows read out of order
            // don't shift or repeat rows read later.
            for (int row = 0; row < 530; ++row)
                if (list.numberAt(row) != expected[row])
                    return false;
            // The count is checked last, after all reads, so paging must not have grown or shrunk
            // the list.
            return list.rowCount() == 530;
        };
        // By default the list shows all waybills with newest date first and ties broken by number
        // descending. The first check expects exactly that.
        QVERIFY(list.showAll());
        QVERIFY(check("日期 DESC, 送货单号 DESC"));
        // The first click on a new column sorts it descending, with the number as tie-breaker in
        // the same direction. Every third waybill has a null consignee.
        QVERIFY(list.sortByColumn(RegisterList::columnIndex("收货人")));
        QVERIFY(check("收货人 DESC, 送货单号 DESC"));
        // Clicking the same column again turns the order to ascending for both keys.
        QVERIFY(list.sortByColumn(RegisterList::columnIndex("收货人")));
        QVERIFY(check("收货人 ASC, 送货单号 ASC"));
        // A status box keeps its index for counting but walks the number order for pages.
        testing::execOrFail(db, "UPDATE shd SET 状态 = '已打印' WHERE rowid % 4 <> 0");
        // About three quarters of the rows now carry 已打印 and the rest keep 未打印, so the 已 filter
        // keeps only the printed ones.
        QVERIFY(list.open(ApplyRegisterFilter({{}, {}, {}, {}, "已", {}}).statement));
        const QStringList printed =
            *sql::texts(db, "SELECT 送货单号 FROM shd WHERE 状态 = '已打印' ORDER BY 送货单号 DESC");
        // Rows are compared with the printed rows in descending number order, read in a scattered
        // order that includes the last row.
        QCOMPARE(list.rowCount(), printed.size());
        for (int row : {int(printed.size()) - 1, 200, 0, 301})
            QCOMPARE(list.numberAt(row), printed[row]);
    }

    void shipperStatementsAndInitialOrder()
    {
        testing::TempSession t;
        const QSqlDatabase db = t.session->db();
        // A1 and A2 differ only in letter case of the shipper. A3's shipper contains "ac" only as
        // part of the name.
        testing::addWaybill(db, "A1", {{"日期", "2024-05-01"}, {"客户名称", "Acme"}});
        testing::addWaybill(db, "A2", {{"日期", "2024-05-03"}, {"客户名称", "acme"}});
        testing::addWaybill(db, "A3", {{"日期", "2024-05-03"}, {"客户名称", "Tacit"}});
        RegisterList &list = t.session->registerList();
        // A list that was never opened reports zero rows rather than failing.
        QVERIFY(!list.isOpen());
        QCOMPARE(list.rowCount(), 0);
        // The initial order is date descending, then number descending. A3 comes before A2 because
        // both are on the 3rd, and A1 on the 1st comes last.
        QVERIFY(list.ensureOpen());
        QCOMPARE(numbersOf(list), QStringList({"A3", "A2", "A1"}));
        // showShipper matches the whole name without regard to case, so "ACME" finds Acme and acme
        // but not Tacit.
        QVERIFY(list.showShipper("ACME"));
        QCOMPARE(numbersOf(list), QStringList({"A2", "A1"}));
        // showShipperLike matches a substring without regard to case, so "ac" also finds Tacit.
        QVERIFY(list.showShipperLike("ac"));
        QCOMPARE(numbersOf(list), QStringList({"A3", "A2", "A1"}));
        // ensureOpen keeps a statement applied before.
        QVERIFY(list.showShipper("Tacit"));
        QVERIFY(list.ensureOpen());
        QCOMPARE(numbersOf(list), QStringList({"A3"}));
    }

    void pagesTotalSortAndRefresh()
    {
        testing::TempSession t;
        const QSqlDatabase db = t.session->db();
        WriteTransaction tx(db);
        QVERIFY(tx.begin());
        for (int i = 0; i < 250; ++i)
            testing::addWaybill(db, QString("N%1").arg(i, 4, 10, QChar('0')),
                                {{"总金额", i + 0.25}, {"收货人", QString("R%1").arg(i % 7)}});
        QVERIFY(tx.commit());
        RegisterList &list = t.session->registerList();
        QVERIFY(list.open(ApplyRegisterFilter({}).statement));
        QCOMPARE(list.rowCount(), 250);
        // The total sums 总金额 over all rows of the statement, 0.25 + 1.25 + … + 249.25 here, and
        // must match SQLite's own SUM.
        QCOMPARE(list.total(), testing::scalarOrFail(db, "SELECT SUM(总金额) FROM shd").toDouble());
        // Rows far apart come from different pages and keep the statement's order.
        QCOMPARE(list.numberAt(0), QString("N0249"));
        QCOMPARE(list.numberAt(249), QString("N0000"));
        // Row 150 of a descending list of N0000 to N0249 holds number 249 - 150 = 99.
        QCOMPARE(list.numberAt(150), QString("N0099"));
        // A row one past the end yields an empty number rather than an error.
        QCOMPARE(list.numberAt(250), QString());

        const int consignee = RegisterList::columnIndex("收货人");
        // Consignees cycle R0 to R6, so descending puts an R6 first.
        QVERIFY(list.sortByColumn(consignee));
        QCOMPARE(list.value(0, "收货人").toString(), QString("R6"));
        // The second click on the same column turns the order to ascending, which sortDescending
        // reports.
        QVERIFY(list.sortByColumn(consignee));
        QVERIFY(!list.sortDescending());
        QCOMPARE(list.value(0, "收货人").toString(), QString("R0"));
        QCOMPARE(list.numberAt(0), QString("N0000")); // ties broken by number, same direction

        // A refresh repeats the statement, sort included, and sees new rows.
        testing::addWaybill(db, "N9999", {{"总金额", 1}, {"收货人", "R0"}});
        // The refresh must keep the ascending consignee order. N9999 joins the R0 group, but N0000
        // still leads it by number.
        QVERIFY(list.refresh());
        QCOMPARE(list.rowCount(), 251);
        QCOMPARE(list.value(0, "收货人").toString(), QString("R0"));
        QCOMPARE(list.sortColumn(), consignee);
    }
};

QTEST_GUILESS_MAIN(TestRegisterList)
#include "test_register_list.moc"
