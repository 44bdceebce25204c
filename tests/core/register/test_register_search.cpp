/*
 * Tests the waybill register's search by checking it against a reference built from plain LIKE
 * conditions. Each test fills a fresh session with varied waybills through fillVaried, builds the
 * expected numbers with expectedNumbers, then opens the RegisterList with the statement
 * ApplyRegisterFilter makes and compares the listed numbers in order. On SQLite it also checks
 * that the full-text route (MATCH on shd_fts) and the plain route agree, that the index follows
 * every kind of change, and that an older file gets its index back when opened. On the server it
 * reads EXPLAIN plans to check that trigram indexes answer each condition.
 */
#include "core/data/dialect.h"
#include "core/data/schema.h"
#include "core/data/sql.h"
#include "core/data/text_index.h"
#include "core/register/register_list.h"
#include "core/register/waybill_edit.h"
#include "core/register/waybill_status.h"
#include "core/util/text.h"
#include "core/waybills/issuing.h"
#include "core/waybills/numbering.h"
#include "register_fixture.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace velquor;

// Registering the type lets QTest::addColumn and QFETCH carry RegisterFilterBoxes values in the
// data rows.
Q_DECLARE_METATYPE(velquor::RegisterFilterBoxes)

namespace {

// One named parameter :p serves all five covered columns; indexAgainstTable swaps it for
// positional ? and binds the same pattern five times.
const QString likeTerms =
    "(日期 LIKE :p OR 送货单号 LIKE :p OR 客户名称 LIKE :p OR 状态 LIKE :p OR 联系电话 LIKE :p)";

/// Numbers the register's free text and boxes must find, by plain LIKEs over their columns.
QStringList expectedNumbers(const QSqlDatabase &db, const RegisterFilterBoxes &boxes)
{
    // conditions and values grow in step: each ? appended to a term has its value appended in the
    // same order, since binding is positional.
    QStringList conditions;
    QVariantList values;
    if (!boxes.freeText.isEmpty()) {
        // Wrapped in % so the text matches anywhere in a column; % and _ typed by the user stay
        // wildcards, which rows such as "a%e" and "me_x" rely on.
        const QString free = '%' + boxes.freeText + '%';
        QStringList terms;
        for (const char *column : {"日期", "送货单号", "客户名称", "状态", "联系电话"}) {
            terms.append(QString::fromUtf8(column) + " LIKE ?");
            values.append(free);
        }
        // The carrier's air waybill number, with or without its dash, for a text of digits and
        // dashes with a run of three.
        if (QRegularExpression("^[0-9%_-]*[0-9-]{3}[0-9%_-]*$").match(boxes.freeText).hasMatch()) {
            // The subquery maps carrier numbers back to waybill numbers; replace drops the dashes,
            // so "7811234" still finds the stored "781-12345675".
            terms.append("送货单号 IN (SELECT 送货单号 FROM awb_no WHERE 航空运单号 LIKE ? OR "
                         "replace(航空运单号, '-', '') LIKE ?)");
            values << free << free;
        }
        // A free text that parses as a date also matches that day's ISO text in 日期; for example,
        // if "2024/5/2" parses to that day, it also looks for "2024-05-02".
        if (const auto date = text::parseDate(boxes.freeText)) {
            terms.append("日期 LIKE ?");
            values.append(QString('%' + date->toString(Qt::ISODate) + '%'));
        }
        // The free text's terms are joined with OR, and the result is joined with the boxes'
        // conditions by AND below.
        conditions.append('(' + terms.join(" OR ") + ')');
    }
    // The shipper, status and payment boxes each add one LIKE on their own column; an empty box
    // adds nothing.
    for (const auto &[column, text] :
         {std::pair{QString("客户名称"), boxes.shipper}, std::pair{QString("状态"), boxes.status},
          std::pair{QString("收款方式"), boxes.payment}})
        if (!text.isEmpty()) {
            conditions.append(column + " LIKE ?");
            values.append(QString('%' + text + '%'));
        }
    // With every box empty there is no WHERE, so every waybill is expected.
    const QString where = conditions.isEmpty() ? QString() : " WHERE " + conditions.join(" AND ");
    // Descending number order; the register must list in this same order, because the comparison
    // is of ordered lists.
    auto numbers = sql::texts(db, "SELECT 送货单号 FROM shd" + where + " ORDER BY 送货单号 DESC", values);
    // A failing reference query ends the whole run, rather than letting the test compare against
    // an empty list.
    if (!numbers)
        qFatal("%s", qPrintable(numbers.error()));
    return *numbers;
}

// The numbers in the list's row order, from top to bottom.
QStringList listed(RegisterList &list)
{
    QStringList out;
    for (int r = 0; r < list.rowCount(); ++r)
        out.append(list.numberAt(r));
    return out;
}

/// Rows whose text the index finds for `text`, and rows that hold `text` in a covered column.
QPair<QList<qint64>, QList<qint64>> indexAgainstTable(const QSqlDatabase &db, const QString &text)
{
    // Collects the first column of each result row as rowids; a query that fails to run yields an
    // empty list.
    const auto read = [&](const QString &statement, const QVariantList &values) {
        QList<qint64> out;
        auto query = sql::run(db, statement, values);
        while (query && query->next())
            out.append(query->value(0).toLongLong());
        return out;
    };
    // The first list comes from the full-text table, with the query that candidatesQuery builds;
    // the second comes from the LIKE reference over the same columns. The caller treats any
    // difference as the index being out of step.
    return {read("SELECT rowid FROM shd_fts WHERE shd_fts MATCH ? ORDER BY rowid",
                 {*text_index::candidatesQuery(text)}),
            read("SELECT rowid FROM shd WHERE " + QString(likeTerms).replace(":p", "?") + " ORDER BY rowid",
                 QVariantList(5, QString('%' + text + '%')))};
}

// The waybills cover letter case, stored % and _ characters, single and double quotes, accented
// letters in both cases, characters outside the Basic Multilingual Plane, an empty phone, and two
// dates set apart from the rest.
void fillVaried(const QSqlDatabase &db)
{
    using testing::addWaybill;
    addWaybill(db, "2024050101", {{"客户名称", "华强电子"}, {"联系电话", "0755-0501"}});
    addWaybill(
        db, "2024050202",
        {{"日期", "2024-05-02"}, {"客户名称", "ACME Trading"}, {"状态", "已打印"}, {"收款方式", "Cash"}});
    addWaybill(db, "2024050303", {{"客户名称", "acme_x 100%"}, {"状态", "已收款"}, {"收款方式", "cash"}});
    addWaybill(db, "2024050404", {{"客户名称", "O'Brien \"q\""}, {"状态", "已作废"}});
    addWaybill(db, "2024050505", {{"客户名称", "Äpfel GmbH"}, {"联系电话", "13800138000"}});
    addWaybill(db, "2024050606",
               {{"日期", "2024-06-01"}, {"客户名称", "äpfel 𠀀𠀁 ltd"}, {"状态", "外发单"}});
    addWaybill(db, "2024050707", {{"客户名称", "宝安服装厂"}, {"联系电话", ""}});
    // Three waybills get air waybill numbers, kept only in awb_no, so the free text can reach them
    // only through the subquery.
    testing::execOrFail(db,
                        "INSERT INTO awb_no (送货单号, 航空运单号) VALUES ('2024050101', '781-12345675'), "
                        "('2024050505', '999-00000070'), ('2024050606', '160-20240506')");
}

} // namespace

class TestRegisterSearch : public QObject
{
    Q_OBJECT
private slots:
    // One row per free text, named by the text itself, then rows for the boxes alone and combined.
    // From the row names, the fourth field is the shipper, the fifth the status and the sixth the
    // payment.
    void filterFindsWhatLikeFinds_data()
    {
        QTest::addColumn<RegisterFilterBoxes>("boxes");
        // The texts include one and two characters, wildcards alone, quotes, both letter cases,
        // dates in several forms, carrier numbers with and without a dash, and "zzz", which
        // nothing holds.
        for (const char *text :
             {"5",      "ab",          "已",         "acme",     "ACM",      "华强电",   "服装厂",  "0501",
              "202405", "13800138000", "2024-05-02", "2024/5/2", "5/2",      "a%e",      "me_x",    "100%",
              "_x ",    "%",           "__",         "O'B",      "\"q\"",    "Äpf",      "äpf",     "𠀀𠀁",
              "𠀀𠀁 l", "zzz",         "已收款",     " Tr",      "781-1234", "12345675", "7811234", "999",
              "-0000",  "00000070",    "1-1",        "20240506", "70"})
            QTest::newRow(text) << RegisterFilterBoxes{QString::fromUtf8(text), {}, {}, {}, {}, {}};
        QTest::newRow("shipper box") << RegisterFilterBoxes{{}, {}, {}, "acme", {}, {}};
        QTest::newRow("shipper box, short") << RegisterFilterBoxes{{}, {}, {}, "ac", {}, {}};
        QTest::newRow("free text and shipper box") << RegisterFilterBoxes{"2024", {}, {}, "acm", {}, {}};
        QTest::newRow("short free text and shipper box")
            << RegisterFilterBoxes{"05", {}, {}, "华强电", {}, {}};
        QTest::newRow("status box") << RegisterFilterBoxes{{}, {}, {}, {}, "已", {}};
        QTest::newRow("status box with a wildcard") << RegisterFilterBoxes{{}, {}, {}, {}, "已_款", {}};
        // Stored payments are "Cash" and "cash"; the register must find whichever of them the
        // reference LIKE finds for "CASH".
        QTest::newRow("payment box, letter case") << RegisterFilterBoxes{{}, {}, {}, {}, {}, "CASH"};
        QTest::newRow("every box") << RegisterFilterBoxes{"2024", {}, {}, "acme", "已", "cash"};
    }

    void filterFindsWhatLikeFinds()
    {
        QFETCH(RegisterFilterBoxes, boxes);
        // Each row gets its own temporary session, so edits and data never carry over between
        // rows.
        testing::TempSession t;
        const QSqlDatabase db = t.session->db();
        fillVaried(db);
        const QStringList expected = expectedNumbers(db, boxes);
        const RegisterStatement statement = ApplyRegisterFilter(boxes).statement;
        RegisterList &list = t.session->registerList();
        QVERIFY(list.open(statement));
        QCOMPARE(listed(list), expected);
        // On the server only the first comparison applies; the route checks below are for SQLite.
        if (testing::TestDatabase::onServer())
            return; // one route there: the planner picks the trigram indexes itself
        // The index route (MATCH) is taken exactly when the filter produced a textQuery.
        QCOMPARE(list.statement().where.contains("MATCH"), !statement.textQuery.isEmpty());
        // The plain route, taken for a text most waybills hold, finds the same.
        RegisterStatement plain = statement;
        // Clearing textQuery forces the LIKE route over the same where and values, which must list
        // the same numbers.
        plain.textQuery.clear();
        QVERIFY(list.open(plain));
        QVERIFY(!list.statement().where.contains("MATCH"));
        QCOMPARE(listed(list), expected);
    }

    // Proves each search condition on PostgreSQL can be answered by a trigram index, by reading
    // plans with sequential scans switched off.
    void serverSearchCanUseTrigramIndexes()
    {
        if (!testing::TestDatabase::onServer())
            QSKIP("PostgreSQL's trigram indexes");
        testing::TempSession t;
        const QSqlDatabase db = t.session->db();
        fillVaried(db);
        // Only the trigram indexes left, and reading the whole table ruled out: a condition that
        // the indexes cannot answer would show as a sequential scan.
        for (const QString &index :
             testing::joinedOrFail(db,
                                   "SELECT indexname FROM pg_indexes WHERE tablename = "
                                   "'shd' AND indexname NOT LIKE 'shd_trgm_%' AND indexname <> 'shd_pkey'",
                                   ",")
                 .split(',', Qt::SkipEmptyParts))
            testing::execOrFail(db, "DROP INDEX " + index);
        // With sequential scans off, the planner uses an index wherever one applies, so the plan
        // shows whether any index can answer the condition.
        testing::execOrFail(db, "SET enable_seqscan = off");
        // Each value replaces the next " ? " in order, so placeholders must be written with a
        // space on both sides; the plan's lines come back joined by newlines.
        const auto plan = [&](const QString &where, const QVariantList &values) {
            // EXPLAIN cannot be prepared: the test's own values go in as literals.
            QString statement = "EXPLAIN SELECT shd.送货单号 FROM shd WHERE " + where;
            for (const QVariant &value : values)
                statement.replace(statement.indexOf(" ? "), 3, " '" + value.toString() + "' ");
            return testing::joinedOrFail(db, statement, "\n");
        };
        // Each searched column's condition is answered by its own index.
        for (int i = 0; i < text_index::columns().size(); ++i) {
            // The built condition holds one placeholder, which is filled with '%acme%'.
            const QString condition =
                dialect::likePattern(dialect::Engine::PostgreSQL, "shd." + text_index::columns()[i]);
            const QString shown = plan(condition, {"%acme%"});
            QVERIFY2(shown.contains(QString("Index Scan on shd_trgm_%1").arg(i + 1)), qPrintable(shown));
        }
        // resolve gives the register's real where and values for a shipper box, not a hand-written
        // condition.
        auto shipper =
            register_statements::resolve(db, ApplyRegisterFilter({{}, {}, {}, "trad", {}, {}}).statement);
        QVERIFY(shipper);
        const QString shown = plan(shipper->where, shipper->values);
        QVERIFY2(shown.contains("Index Scan on shd_trgm_3"), qPrintable(shown));
        // A number typed into the free text is looked for in the carrier's number, with and without
        // its dash, through that table's own trigram indexes.
        auto number =
            register_statements::resolve(db, ApplyRegisterFilter({"1234567", {}, {}, {}, {}, {}}).statement);
        QVERIFY(number);
        const QString numberPlan = plan(number->where, number->values);
        QVERIFY2(numberPlan.contains("Index Scan on awb_no_trgm") &&
                     numberPlan.contains("Index Scan on awb_no_digits_trgm"),
                 qPrintable(numberPlan));
    }

    // Checks, after each kind of change, that the SQLite text index finds exactly the rows the
    // LIKE reference finds.
    void indexFollowsEveryChange()
    {
        if (testing::TestDatabase::onServer())
            QSKIP("SQLite's text index, kept by triggers");
        testing::TempSession t;
        QSqlDatabase db = t.session->db();
        fillVaried(db);
        // Stops at the first text where index and table disagree. It reads through t.session->db()
        // rather than db, so it still works after the reopen below, when db has been released.
        const auto check = [&](const QStringList &texts) {
            for (const QString &text : texts) {
                const auto [index, table] = indexAgainstTable(t.session->db(), text);
                if (index != table)
                    return false;
            }
            return true;
        };
        using namespace waybill_register;
        // Status change, header edit, deletion.
        QVERIFY(changeStatus(db, rights::admin, "2024050101", StatusEntry::Paid).isDone());
        QVERIFY(check({"已收款", "未打印"}));
        QVERIFY(changeStatus(db, rights::admin, "2024050202", StatusEntry::Unprinted).isDone());
        QVERIFY(
            saveWaybill(db, "2024050202", {{"客户名称", "新名字公司"}, {"联系电话", "020-9999"}}).isDone());
        QVERIFY(check({"新名字", "ACME", "020-9999"}));
        QVERIFY(deleteWaybill(db, "2024050202").isDone());
        // After the deletion, the number and every text of that waybill must be gone from both.
        QVERIFY(check({"新名字", "2024050202", "未打印"}));
        // A line edit rewrites the totals only; the searched texts stay findable.
        testing::addLine(db, "2024050303", 1, "8471", "电子产品", 10);
        testing::execOrFail(db, "UPDATE shd SET 总金额 = 10, 航空运费 = 10 WHERE 送货单号 = '2024050303'");
        QVERIFY(check({"acme", "已收款"}));
        // A waybill issued from a draft.
        testing::execOrFail(
            db, "INSERT INTO cust (fatherid, 客户名称, 联系电话) VALUES (0, '新托运人', '021-5555')");
        testing::execOrFail(
            db, "INSERT INTO cust_sp (客户名称, 数量, 售价, 金额, 名称) VALUES ('新托运人', 1, 1, 1, 'x')");
        auto snapshot = snapshotFromSavedDraft(db, "新托运人");
        QVERIFY(snapshot);
        snapshot->printDate = ShowPrintDate(t.session->today());
        // The number is refreshed before issuing, and IssueWaybill takes it along with the
        // snapshot; the new number must then be findable through the index.
        auto shown = RefreshWaybillNumber(*t.session);
        QVERIFY(shown);
        auto issued = IssueWaybill(*t.session, *snapshot, *shown, IssueKind::Later);
        QVERIFY2(issued.ok(), qPrintable(issued.error()));
        QVERIFY(check({"新托运人", "021-5555", issued.number}));

        // The file opened again, as after a restore, finds the same.
        db = {};
        t.reopen();
        QVERIFY(check({"新托运人", "已收款", "acme"}));
    }

    // Rebuilds a first-version file by dropping everything later versions add, then checks that
    // opening it restores search.
    void olderFileIsUpgradedOnOpening()
    {
        if (testing::TestDatabase::onServer())
            QSKIP("a data file of the first version");
        testing::TempSession t;
        QSqlDatabase db = t.session->db();
        fillVaried(db);
        // A file as the first version wrote it: no text index, no flight-date index, no side tables.
        testing::execOrFail(db, "DROP TABLE shd_fts");
        for (const char *table :
             {"awb_fts", "awb_no", "cust_awb_no", "cust_sp_size", "shdsp_size", "carrier_divisor"})
            testing::execOrFail(db, QString("DROP TABLE %1").arg(table));
        for (const char *trigger : {"shd_fts_insert", "shd_fts_delete", "shd_fts_update"})
            testing::execOrFail(db, QString("DROP TRIGGER IF EXISTS %1").arg(trigger));
        for (const char *index : {"shd_flight_date", "shd_status", "shd_payment", "shd_place"})
            testing::execOrFail(db, QString("DROP INDEX %1").arg(index));
        // user_version 1 marks the file as first-version; after reopening, it must read
        // schema::currentVersion.
        testing::execOrFail(db, "PRAGMA user_version = 1");
        db = {};
        t.reopen();
        const QSqlDatabase reopened = t.session->db();
        QCOMPARE(testing::scalarOrFail(reopened, "PRAGMA user_version").toInt(), schema::currentVersion);
        RegisterList &list = t.session->registerList();
        QVERIFY(list.open(ApplyRegisterFilter({"acme", {}, {}, {}, {}, {}}).statement));
        // After the upgrade the index route is taken again and finds the two waybills whose
        // shipper holds "acme" in either case, listed in descending number order.
        QVERIFY(list.statement().where.contains("MATCH"));
        QCOMPARE(listed(list), QStringList({"2024050303", "2024050202"}));
        // The side tables are back, with the index of the air waybill numbers kept in step.
        testing::execOrFail(
            reopened, "INSERT INTO awb_no (送货单号, 航空运单号) VALUES ('2024050101', '781-12345675')");
        QVERIFY(list.open(ApplyRegisterFilter({"12345675", {}, {}, {}, {}, {}}).statement));
        QCOMPARE(listed(list), QStringList({"2024050101"}));
    }
};

// Runs the tests without a GUI; including the moc output is needed because the Q_OBJECT class
// lives in this .cpp.
QTEST_GUILESS_MAIN(TestRegisterSearch)
#include "test_register_search.moc"
