/*
 * Tests issuing a waybill from a shipper's draft. It covers number resolution against the day
 * counter and the register, copying of draft lines, the header fields, the consignee list,
 * refusals, rollback on a mid-way failure, and air waybill numbers and sizes. `Fixture` builds a
 * dated session with one shipper, draft lines and profile switches, then offers count and
 * footprint helpers. The tests call `ResolveIssueNumber` and `prepareIssue`, which the checks show
 * leave the data alone, and `IssueWaybill`, which writes. `footprint` is compared before and after
 * to prove nothing was written.
 */
#include "core/data/schema.h"
#include "core/data/sql.h"
#include "core/drafting/consignees.h"
#include "core/drafting/dimensions.h"
#include "core/register/register_list.h"
#include "core/register/waybill_status.h"
#include "core/session/session.h"
#include "core/util/text.h"
#include "core/waybills/awb_number.h"
#include "core/waybills/issued_waybill.h"
#include "core/waybills/issuing.h"
#include "support/temp_session.h"

#include <QTest>

using namespace velquor;

namespace {

const QString shipper = "华强电子";

/// A session on 2024-05-01, day numbering with the counter at `counter`, the shipper's draft with
/// lines of the given chargeable weights (ids 1, 2, ...), and the profile switches.
struct Fixture
{
    // `counter` seeds the day counter in `djno`, and `weights` become draft lines with ids 1, 2, …
    // in order. `append` and `cleanUp` set the profile flags `是否追加` and `是否删除`. Tests that turn
    // `append` on expect consignees to be added to `shr`, and tests that turn `cleanUp` on expect
    // the draft lines to be deleted after issuing.
    explicit Fixture(int counter = 7, QList<double> weights = {5, 0}, bool append = false,
                     bool cleanUp = false)
        : t(QDate(2024, 5, 1)), db(t.session->db())
    {
        testing::execOrFail(db, "UPDATE 销货单位 SET 月天格式 = '每天从1开始', 是否追加 = ?, 是否删除 = ?",
                            {append, cleanUp});
        // The switches are written straight to the table, so the profile must be reloaded before
        // the session sees them.
        QVERIFY(t.session->reloadProfile());
        testing::execOrFail(db, "UPDATE djno SET 送货单日期 = '20240501', 送货单号 = ?", {counter});
        testing::execOrFail(
            db,
            "INSERT INTO cust (fatherid, 客户名称, 收货人, 航空运费, 预付) VALUES (0, ?, '旧收货人', 99, 0)",
            {shipper});
        for (double w : weights)
            testing::execOrFail(
                db,
                "INSERT INTO cust_sp (客户名称, 名称, 数量, 售价, 金额, 条码) VALUES (?, '电子产品', ?, 2, ?, 'BC')",
                {shipper, w, w * 2});
    }

    DraftSnapshot draft(const QString &printDate = "2024年05月01日") const
    {
        DraftSnapshot d;
        d.shipperName = shipper;
        d.printDate = printDate;
        // `燃油附加费` and `日期1` are left empty on purpose. `header` checks that they are stored as 0
        // and NULL.
        d.boxes = {
            {"收货人", "北京电子城"}, {"收货地址", "北京海淀"}, {"收货邮编", "100080"}, {"收货电话", "010-1"},
            {"航空运费", "10"},       {"燃油附加费", ""},       {"总金额", "10"},       {"日期1", ""}};
        return d;
    }

    int count(const QString &statement, const QVariantList &args = {}) const
    {
        return testing::scalarOrFail(db, statement, args).toInt();
    }
    QString djno() const
    {
        // Returns the counter as "date:sequence", for example "20240501:8".
        return testing::scalarOrFail(db, "SELECT 送货单日期 || ':' || 送货单号 FROM djno").toString();
    }
    /// What an issue may touch, for "nothing written" checks.
    QString footprint() const
    {
        // It counts the four tables an issue may write and records the counter. With both switches
        // on, even a write to `shr` or a removal from `cust_sp` shows up here.
        return QString("%1 shd, %2 shdsp, %3 shr, %4 draft lines, djno %5")
            .arg(count("SELECT count(*) FROM shd"))
            .arg(count("SELECT count(*) FROM shdsp"))
            .arg(count("SELECT count(*) FROM shr"))
            .arg(count("SELECT count(*) FROM cust_sp"))
            .arg(djno());
    }

    testing::TempSession t;
    QSqlDatabase db;
};

QStringList lineIds(const Fixture &f, const QString &number)
{
    auto rows = sql::rows(f.db, "SELECT id FROM shdsp WHERE 送货单号 = ? ORDER BY id", {number});
    QStringList ids;
    // The result is dereferenced without checking for failure, so a failing query here would not
    // be reported cleanly.
    for (const QVariantMap &r : *rows)
        ids.append(r.value("id").toString());
    return ids;
}

} // namespace

class TestIssuing : public QObject
{
    Q_OBJECT
private slots:
    void number_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("counter");
        QTest::addColumn<QStringList>("inRegister"); // numbers issued on another day
        QTest::addColumn<QString>("issued");
        QTest::addColumn<QString>("counterAfter");
        QTest::addColumn<QString>("next");
        // Numbers are the date as yyyyMMdd followed by a four-digit sequence. When the counter
        // agrees with the shown 0007, 0007 is issued and the counter moves to 8.
        QTest::newRow("shown number agrees with the counter")
            << "202405010007" << 7 << QStringList() << "202405010007"
            << "20240501:8"
            << "202405010008";
        // With the counter already at 9, the shown 0007 is passed by and 0009 is issued instead.
        QTest::newRow("counter moved on since the number was shown")
            << "202405010007" << 9 << QStringList() << "202405010009"
            << "20240501:10"
            << "202405010010";
        // 0009 and 0010 are already in `shd` under another day's date, so both are skipped. 0011
        // is issued and the counter ends at 12.
        QTest::newRow("number already in the register is passed over")
            << "202405010009" << 9 << QStringList{"202405010009", "202405010010"} << "202405010011"
            << "20240501:12"
            << "202405010012";
        // A number shown on 30 April is issued as shown. The counter stays at 2 for 1 May, so the
        // next number is 202405010002.
        QTest::newRow("shown number of an earlier day keeps its sequence")
            << "202404300007" << 2 << QStringList() << "202404300007"
            << "20240501:2"
            << "202405010002";
    }
    void number()
    {
        QFETCH(QString, shown);
        QFETCH(int, counter);
        QFETCH(QStringList, inRegister);
        QFETCH(QString, issued);
        QFETCH(QString, counterAfter);
        QFETCH(QString, next);
        Fixture f(counter);
        for (const QString &n : inRegister)
            testing::execOrFail(f.db, "INSERT INTO shd (送货单号, 日期) VALUES (?, '2024-04-02')", {n});
        // The resolved number must already equal the one the issue then writes.
        QCOMPARE(*ResolveIssueNumber(*f.t.session, shown), issued);
        const auto outcome = IssueWaybill(*f.t.session, f.draft(), shown, IssueKind::Later);
        QVERIFY2(outcome.ok(), qPrintable(outcome.error()));
        QCOMPARE(outcome.number, issued);
        QCOMPARE(*outcome.next, next);
        QCOMPARE(f.djno(), counterAfter);
        QCOMPARE(f.count("SELECT count(*) FROM shd WHERE 送货单号 = ? AND 客户名称 = ?", {issued, shipper}),
                 1);
        QCOMPARE(lineIds(f, issued), QStringList{"1"});
    }

    void linesAndCleanUp_data()
    {
        QTest::addColumn<bool>("cleanUp");
        QTest::newRow("draft lines kept") << false;
        QTest::newRow("draft lines deleted") << true;
    }
    void linesAndCleanUp()
    {
        QFETCH(bool, cleanUp);
        Fixture f(7, {5, 0, 3}, false, cleanUp);
        const auto first = IssueWaybill(*f.t.session, f.draft(), "202405010007", IssueKind::Later);
        QVERIFY(first.ok());
        // Only lines with a chargeable weight are copied, each keeping its draft id; the barcode
        // stays behind.
        QCOMPARE(lineIds(f, first.number), (QStringList{"1", "3"}));
        QCOMPARE(f.count("SELECT count(*) FROM shdsp WHERE 条码 IS NOT NULL"), 0);
        QCOMPARE(f.count("SELECT count(*) FROM shdsp WHERE 客户名称 = ? AND 金额 = 10", {shipper}), 1);
        QCOMPARE(f.count("SELECT count(*) FROM cust_sp"), cleanUp ? 0 : 3);

        // The second issue uses the `next` number from the first; without clean-up this comes out
        // as 202405010008.
        const auto second = IssueWaybill(*f.t.session, f.draft(), *first.next, IssueKind::Later);
        if (cleanUp) {
            // An empty draft is a refusal for the "信息" box, not a failure.
            QVERIFY(second.outcome.kind == Outcome::Kind::Refused);
            QCOMPARE(second.error(), QString("空运货物不能为空!"));
            return;
        }
        QVERIFY(second.ok());
        QCOMPARE(second.number, QString("202405010008"));
        QCOMPARE(lineIds(f, second.number), (QStringList{"1", "3"}));
    }

    void header_data()
    {
        QTest::addColumn<QString>("printDate");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("status");
        QTest::newRow("年月日 print date, printed")
            << "2024年05月03日" << int(IssueKind::Printed) << "已打印";
        QTest::newRow("short date, later")
            << text::formatShortDate(QDate(2024, 5, 3)) << int(IssueKind::Later) << "未打印";
        QTest::newRow("ISO date, later") << "2024-05-03" << int(IssueKind::Later) << "未打印";
    }
    void header()
    {
        QFETCH(QString, printDate);
        QFETCH(int, kind);
        QFETCH(QString, status);
        Fixture f;
        DraftSnapshot d = f.draft(printDate);
        d.boxes["日期2"] = text::formatShortDate(QDate(2024, 5, 4));
        d.boxes["填开日期"] = "2024-05-02";
        d.boxes["其它2费用"] = "12.5";
        // With `collect` set, the row is expected to store `预付` 0 and `到付` 1.
        d.collect = true;
        const auto outcome = IssueWaybill(*f.t.session, d, "202405010007", IssueKind(kind));
        QVERIFY2(outcome.ok(), qPrintable(outcome.error()));
        auto row = sql::rows(f.db, "SELECT * FROM shd WHERE 送货单号 = ?", {outcome.number});
        const QVariantMap shd = row->first();
        QCOMPARE(shd.value("状态").toString(), status);
        QCOMPARE(shd.value("日期").toString(), QString("2024-05-03"));
        // The empty `日期1` box is stored as NULL, and dates typed in other formats are stored as
        // ISO text.
        QVERIFY(shd.value("日期1").isNull());
        QCOMPARE(shd.value("日期2").toString(), QString("2024-05-04"));
        QCOMPARE(shd.value("填开日期").toString(), QString("2024-05-02"));
        // Boxes as shown win over the saved row; empty charge boxes are 0.
        QCOMPARE(shd.value("收货人").toString(), QString("北京电子城"));
        QCOMPARE(shd.value("航空运费").toDouble(), 10.0);
        QCOMPARE(shd.value("燃油附加费").toDouble(), 0.0);
        QCOMPARE(shd.value("其它2费用").toDouble(), 12.5);
        QCOMPARE(shd.value("预付").toInt(), 0);
        QCOMPARE(shd.value("到付").toInt(), 1);
        QVERIFY(shd.value("签回人员").isNull());
        // The draft header itself is left as it was.
        QCOMPARE(testing::scalarOrFail(f.db, "SELECT 收货人 FROM cust").toString(), QString("旧收货人"));
    }

    void refusalsWriteNothing_data()
    {
        // "kpdate" spoils the print date, "shdno" spoils the shown number, and "line:X" overwrites
        // column X of the draft lines. Any other name overwrites that box.
        QTest::addColumn<QString>("column"); // box or line:column to spoil; empty: remove the draft lines
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("no draft lines") << ""
                                        << ""
                                        << "空运货物不能为空!";
        QTest::newRow("bad print date") << "kpdate"
                                        << "2024年13月01日"
                                        << "“2024年13月01日”不是有效的日期";
        QTest::newRow("bad flight date") << "日期1"
                                         << "5月"
                                         << "“5月”不是有效的日期";
        QTest::newRow("bad issue date") << "填开日期"
                                        << "2024-02-30"
                                        << "“2024-02-30”不是有效的日期";
        QTest::newRow("bad charge") << "地面运费"
                                    << "1e" << text::notANumberMessage("1e");
        QTest::newRow("year below 1") << "日期1"
                                      << "-2026-01-01"
                                      << "“-2026-01-01”不是有效的日期";
        QTest::newRow("full-width digits in a line") << "line:数量"
                                                     << "１２"
                                                     << "空运货物第1行：" + text::notANumberMessage("１２");
        QTest::newRow("infinite line charge") << "line:金额"
                                              << "inf"
                                              << "空运货物第1行：" + text::notANumberMessage("inf");
        QTest::newRow("wrong air waybill check digit") << "航空运单号"
                                                       << "781-12345676"
                                                       << "航空运单号校验位错误：应为 781-12345675";
        QTest::newRow("unreadable shown number") << "shdno"
                                                 << "2024050100A7"
                                                 << "“00A7”不是有效的整数";
    }
    void refusalsWriteNothing()
    {
        QFETCH(QString, column);
        QFETCH(QString, text);
        QFETCH(QString, message);
        // Both switches are on, so a refusal that still appended a consignee or deleted draft
        // lines would change the footprint.
        Fixture f(7, {5}, true, true);
        DraftSnapshot d = f.draft();
        QString shown = "202405010007";
        if (column.isEmpty())
            testing::execOrFail(f.db, "DELETE FROM cust_sp");
        else if (column == "kpdate")
            d.printDate = text;
        else if (column == "shdno")
            shown = text;
        else if (column.startsWith("line:")) {
            const Status stored = sql::exec(f.db, QString("UPDATE cust_sp SET %1 = ?").arg(column.mid(5)),
                                            {text == "inf" ? QVariant(qInf()) : QVariant(text)});
            // On a database server, a number column refuses text, so only this row is skipped
            // there.
            if (!stored && testing::TestDatabase::onServer())
                QSKIP("a number column of the server holds no text");
            QVERIFY2(stored.ok(), qPrintable(stored.error()));
        } else
            d.boxes[column] = text;
        const QString before = f.footprint();
        // Preparing and issuing must refuse with the same message.
        QCOMPARE(prepareIssue(*f.t.session, d, shown).error(), message);
        QCOMPARE(IssueWaybill(*f.t.session, d, shown, IssueKind::Printed).error(), message);
        QCOMPARE(f.footprint(), before);
    }

    void failureMidwayLeavesNothing()
    {
        Fixture f(7, {5}, true, true);
        // A trigger makes every insert into `shdsp` fail with 'disk full'. The server uses a
        // plpgsql function and the local database uses RAISE(ABORT). An unchanged footprint means
        // every write of the failed issue was undone, including the counter and the clean-up.
        if (testing::TestDatabase::onServer()) {
            testing::execOrFail(f.db, "CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS "
                                      "$$ BEGIN RAISE EXCEPTION 'disk full'; END $$");
            testing::execOrFail(
                f.db, "CREATE TRIGGER refuse_lines BEFORE INSERT ON shdsp EXECUTE FUNCTION refuse()");
        } else {
            testing::execOrFail(
                f.db,
                "CREATE TRIGGER refuse_lines BEFORE INSERT ON shdsp BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        }
        const QString before = f.footprint();
        const auto outcome = IssueWaybill(*f.t.session, f.draft(), "202405010007", IssueKind::Later);
        QVERIFY(!outcome.ok());
        QVERIFY2(outcome.error().contains("disk full"), qPrintable(outcome.error()));
        QCOMPARE(f.footprint(), before);
    }

    void prepareLeavesTheDataAlone()
    {
        Fixture f(9, {5, 0});
        const QString before = f.footprint();
        const auto prepared = prepareIssue(*f.t.session, f.draft(), "202405010007");
        QVERIFY2(prepared.ok(), qPrintable(prepared.error()));
        // With the counter at 9, the prepared number is 0009, as in the issue itself. The prepared
        // lines hold both draft lines, including the weightless one with id 2.
        QCOMPARE(prepared.number, QString("202405010009"));
        QCOMPARE(prepared.lines.size(), 2);
        QCOMPARE(prepared.lines[1].value("id").toInt(), 2);
        QCOMPARE(f.footprint(), before);
    }

    void savedDraftIssuesAsStored()
    {
        Fixture f(7, {5}, true, false);
        testing::execOrFail(
            f.db, "UPDATE cust SET 始发站 = '深圳', 日期1 = '2024-05-06', 日期2 = NULL, 燃油附加费 = 0.1, "
                  "总金额 = 99.1, 到付 = 1, 结算注意事项 = '第一行\n第二行', 收货邮编 = ''");
        auto draft = snapshotFromSavedDraft(f.db, "华强电子");
        QVERIFY2(draft.ok(), qPrintable(draft.error()));
        draft->printDate = "2024年05月01日";
        const auto outcome = IssueWaybill(*f.t.session, *draft, "202405010007", IssueKind::Later);
        QVERIFY2(outcome.ok(), qPrintable(outcome.error()));
        // Each header column of the saved draft must reach `shd` unchanged. `IS NOT DISTINCT FROM`
        // counts two NULLs as equal, and for flag and amount columns a NULL in `cust` may also
        // match a stored 0.
        for (const schema::Column &c : schema::headerColumns()) {
            // A flag or an amount not set in the draft is issued as 0.
            const QString sameValue =
                QString("SELECT count(*) FROM cust, shd WHERE shd.送货单号 = ? AND "
                        "(cust.\"%1\" IS NOT DISTINCT FROM shd.\"%1\"%2)")
                    .arg(c.name, c.type == schema::ColumnType::Bool || c.type == schema::ColumnType::Real
                                     ? QString(" OR (cust.\"%1\" IS NULL AND shd.\"%1\" = 0)").arg(c.name)
                                     : QString());
            QVERIFY2(f.count(sameValue, {outcome.number}) == 1, qPrintable(c.name));
        }
        // The consignee is appended under the shipper.
        QCOMPARE(f.count("SELECT count(*) FROM shr WHERE 收货人 = '旧收货人' AND 托运人 = ?", {shipper}), 1);
        QCOMPARE(snapshotFromSavedDraft(f.db, "nobody").error(), QString("找不到托运人“nobody”。"));
    }

    void airWaybillNumberAndSizesTravelAtIssue()
    {
        Fixture f(7, {5, 0}, false, true); // lines 1 (copied) and 2 (no weight, left out); clean-up on
        const qint64 psid = testing::scalarOrFail(f.db, "SELECT psid FROM cust").toLongLong();
        QVERIFY(awb_number::setForDraft(f.db, psid, "781-12345675"));
        QVERIFY(dimensions::setForDraftLine(f.db, 1, {{2, 60, 40, 30}, {1, 50, 50, 50}}));
        QVERIFY(dimensions::setForDraftLine(f.db, 2, {{1, 10, 10, 10}}));
        auto draft = snapshotFromSavedDraft(f.db, shipper);
        QVERIFY(draft);
        QCOMPARE(draft->boxes.value(awb_number::column), QString("781-12345675"));
        draft->printDate = "2024年05月01日";
        const auto prepared = prepareIssue(*f.t.session, *draft, "202405010007");
        QCOMPARE(prepared.awbNumber, QString("781-12345675"));
        const auto outcome = IssueWaybill(*f.t.session, *draft, "202405010007", IssueKind::Later);
        QVERIFY2(outcome.ok(), qPrintable(outcome.error()));

        const auto issued = IssuedWaybill::load(f.db, outcome.number);
        QVERIFY(issued);
        QCOMPARE(issued->awbNumber, QString("781-12345675"));
        QCOMPARE(issued->lines.size(), 1);
        QCOMPARE(issued->lines[0].value(dimensions::describedKey).toString(),
                 QString("60×40×30cm×2；50×50×50cm×1；0.269m³"));
        // The draft's number went with the waybill; the cleaned-up lines took their sizes along.
        QCOMPARE(f.count("SELECT count(*) FROM cust_awb_no"), 0);
        QCOMPARE(f.count("SELECT count(*) FROM cust_sp_size"), 0);

        // The register's free text finds it by its number, with or without the dash, by either route.
        RegisterList &list = f.t.session->registerList();
        // These are fragments of 781-12345675, typed with and without the dash, including a span
        // across the dash ("1-12", "7811234").
        for (const QString &typed : QStringList{"12345675", "781-1234", "7811234", "1-12"}) {
            const RegisterStatement statement = ApplyRegisterFilter({typed, {}, {}, {}, {}, {}}).statement;
            RegisterStatement plain = statement;
            // Clearing `textQuery` gives a second route for the same filter. Both routes must find
            // exactly the one waybill.
            plain.textQuery.clear();
            for (const RegisterStatement &route : {statement, plain}) {
                QVERIFY(list.open(route));
                QCOMPARE(list.rowCount(), 1);
                QCOMPARE(list.numberAt(0), outcome.number);
            }
        }
        // Deleting the waybill takes its number and sizes along.
        QVERIFY(waybill_register::deleteWaybill(f.db, outcome.number).isDone());
        // Deleting the waybill must leave no rows in `awb_no` or `shdsp_size`, and a search for
        // its serial then finds nothing.
        QCOMPARE(f.count("SELECT count(*) FROM awb_no") + f.count("SELECT count(*) FROM shdsp_size"), 0);
        QVERIFY(list.open(ApplyRegisterFilter({"12345675", {}, {}, {}, {}, {}}).statement));
        QCOMPARE(list.rowCount(), 0);
    }

    void appendConsignee_data()
    {
        QTest::addColumn<bool>("flag");
        // The kept names belong to '别的托运人', so rows 705 and 706 show that an existing name is
        // matched across all shippers and ignoring letter case.
        QTest::addColumn<QStringList>("kept"); // consignee names already in shr, for another shipper
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("added");
        QTest::newRow("flag off") << false << QStringList() << "北京电子城" << 0;
        QTest::newRow("new consignee added once") << true << QStringList{"上海服装"} << "北京电子城" << 1;
        QTest::newRow("kept for another shipper") << true << QStringList{"北京电子城"} << "北京电子城" << 0;
        QTest::newRow("kept in other letter case") << true << QStringList{"ACME"} << "Acme" << 0;
        // An empty name is added only when `shr` is empty; with any row present, it is skipped.
        QTest::newRow("empty name, empty list") << true << QStringList() << "" << 1;
        QTest::newRow("empty name, list not empty") << true << QStringList{"上海服装"} << "" << 0;
    }
    void appendConsignee()
    {
        QFETCH(bool, flag);
        QFETCH(QStringList, kept);
        QFETCH(QString, name);
        QFETCH(int, added);
        Fixture f(7, {5}, flag);
        for (const QString &k : kept)
            testing::execOrFail(f.db, "INSERT INTO shr (收货人, 托运人) VALUES (?, '别的托运人')", {k});
        const Consignee consignee{name, "北京海淀", "100080", "010-1"};
        // Appending twice proves a consignee is added at most once.
        for (int i = 0; i < 2; ++i)
            QVERIFY(AppendConsignee(f.db, f.t.session->profile(), shipper, consignee).ok());
        QCOMPARE(f.count("SELECT count(*) FROM shr WHERE 托运人 = ? AND 收货人 = ? AND 地址 = '北京海淀' AND "
                         "邮编 = '100080' AND 电话号码 = '010-1'",
                         {shipper, name}),
                 added);
        // The whole table must grow by no more than the expected additions.
        QCOMPARE(f.count("SELECT count(*) FROM shr"), kept.size() + added);
    }
};

QTEST_GUILESS_MAIN(TestIssuing)
#include "test_issuing.moc"
