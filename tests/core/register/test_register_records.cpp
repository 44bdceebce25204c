/*
 * Qt Test cases for the waybill record commands: status changes under user rights, deletion,
 * copying goods to a shipper's draft, header saves, and editing goods lines through the
 * WaybillLines model. Each case starts from a fresh TempSession, writes rows with the fixture,
 * calls the command, and checks its Outcome kind and message and then the stored rows through
 * small query helpers. Line edits follow a fixed order: load a waybill, beginAdd or beginEdit,
 * type values with setData, then commitLine or cancelLine. A commit also rewrites the waybill's
 * charges, total and 大写金额.
 */
#include "core/register/register_fixture.h"
#include "core/register/waybill_copy.h"
#include "core/register/waybill_edit.h"
#include "core/register/waybill_lines.h"
#include "core/register/waybill_status.h"
#include "core/util/text.h"
#include "core/waybills/awb_number.h"

#include <QSignalSpy>
#include <QTest>

using namespace velquor;
using namespace velquor::waybill_register;

// Both enums are used as data columns, so they must be registered as metatypes for addColumn and
// QFETCH.
Q_DECLARE_METATYPE(velquor::waybill_register::StatusEntry)
Q_DECLARE_METATYPE(velquor::WaybillLines::Place)

namespace {

QVariant field(const QSqlDatabase &db, const QString &number, const QString &column)
{
    // The column name is pasted into the SQL text and only the number is bound, so callers pass
    // fixed column names.
    return testing::scalarOrFail(db, "SELECT " + column + " FROM shd WHERE 送货单号 = ?", {number});
}

int count(const QSqlDatabase &db, const QString &statement, const QVariantList &args = {})
{
    return testing::scalarOrFail(db, statement, args).toInt();
}

/// Types `typed` into `column` of the open line, as the grid's editor would.
void type(WaybillLines &lines, int row, const QString &column, const QString &typed)
{
    // The value goes through setData on the model index, the same path a grid editor takes, so
    // parsing and the recalculation of the amount run as they would in use.
    QVERIFY(lines.setData(lines.index(row, WaybillLines::columnIndex(column)), typed));
}

} // namespace

class TestRegisterRecords : public QObject
{
    Q_OBJECT
private slots:
    void statusMenuFollowsRights_data()
    {
        QTest::addColumn<QString>("right");
        QTest::addColumn<StatusEntry>("entry");
        QTest::addColumn<QString>("refusal"); // empty: allowed
        const QString toUnprinted = "管理权限才能将空运单改为未打印状态,!";
        const QString toPrinted = "管理权限才能将空运单改为已打印状态,!";
        const QString toPaid = "管理或财务权限才能将空运单改为已收款状态,!";
        const QString toVoid = "管理权限才能将空运单改为已作废状态,!";
        // Each of the three rights gets one row per status entry, so all twelve pairs of right and
        // status are covered.
        for (const QString right : {"管理", "财务", "操作"}) {
            const bool admin = right == "管理";
            const bool finance = right == "财务";
            // Row names join the right and the status word, such as "管理 已收款", so each row stays
            // unique.
            const auto row = [&](const char *entry) -> QTestData & {
                return QTest::newRow(QByteArray(right.toUtf8() + ' ' + entry).constData());
            };
            row("未打印") << right << StatusEntry::Unprinted << (admin ? "" : toUnprinted);
            row("已打印") << right << StatusEntry::Printed << (admin ? "" : toPrinted);
            // 已收款 is the only entry that 财务 may set. 管理 may set all four, and 操作 may set none.
            row("已收款") << right << StatusEntry::Paid << (admin || finance ? "" : toPaid);
            row("已作废") << right << StatusEntry::Void << (admin ? "" : toVoid);
        }
    }

    void statusMenuFollowsRights()
    {
        QFETCH(QString, right);
        QFETCH(StatusEntry, entry);
        QFETCH(QString, refusal);
        testing::TempSession t;
        const QSqlDatabase db = t.session->db();
        // Start from a void waybill: any status may become any of the four.
        testing::addWaybill(db, "W1", {{"状态", "已作废"}});
        // The void starting state means any refusal comes from the right alone, not from the
        // current status.
        const Outcome outcome = changeStatus(db, right, "W1", entry);
        if (refusal.isEmpty()) {
            QVERIFY(outcome.isDone());
            QCOMPARE(field(db, "W1", "状态").toString(), statusWord(entry));
        } else {
            QCOMPARE(outcome.kind, Outcome::Kind::Refused);
            QCOMPARE(outcome.message, refusal);
            QCOMPARE(field(db, "W1", "状态").toString(), QString("已作废"));
        }
    }

    void emptyRegisterChangesNothing()
    {
        testing::TempSession t;
        const QSqlDatabase db = t.session->db();
        testing::execOrFail(db, "INSERT INTO cust_sp (客户名称, 名称) VALUES ('散客', '草稿')");
        // An empty number and a number with no waybill both give Nothing, and neither writes
        // anything.
        QCOMPARE(changeStatus(db, "管理", "", StatusEntry::Void).kind, Outcome::Kind::Nothing);
        QCOMPARE(changeStatus(db, "管理", "gone", StatusEntry::Void).kind, Outcome::Kind::Nothing);
        QCOMPARE(checkDeletable(db, "").kind, Outcome::Kind::Nothing);
        // The one cust_sp row must survive, so copying from no waybill leaves a draft alone.
        QCOMPARE(copyGoodsToDraft(db, "", "散客").kind, Outcome::Kind::Nothing);
        QCOMPARE(saveWaybill(db, "", {{"燃油附加费", "5"}}).kind, Outcome::Kind::Nothing);
        WaybillLines lines(*t.session);
        QVERIFY(lines.load(""));
        // A model loaded with no number has no waybill to add to, so beginAdd does nothing and no
        // row appears.
        QCOMPARE(lines.beginAdd(WaybillLines::Place::Register).kind, Outcome::Kind::Nothing);
        QCOMPARE(lines.rowCount(), 0);
        QCOMPARE(count(db, "SELECT COUNT(*) FROM shd"), 0);
        QCOMPARE(count(db, "SELECT COUNT(*) FROM cust_sp"), 1);
    }

    void deletionNeedsUnprintedAndTakesTheLines()
    {
        testing::TempSession t;
        const QSqlDatabase db = t.session->db();
        testing::addWaybill(db, "P1", {{"状态", "已打印"}});
        testing::addWaybill(db, "U1", {{"状态", "未打印"}});
        testing::addLine(db, "P1", 1, "8471", "电子产品");
        testing::addLine(db, "U1", 1, "8471", "电子产品");
        testing::addLine(db, "U1", 2, "6204", "服装");

        // The refusal must leave the printed waybill's goods line in place.
        const Outcome refused = deleteWaybill(db, "P1");
        QCOMPARE(refused.kind, Outcome::Kind::Refused);
        QCOMPARE(refused.message, QString("空运单不是未打印状态，不能删除空运单!"));
        QCOMPARE(count(db, "SELECT COUNT(*) FROM shdsp WHERE 送货单号 = 'P1'"), 1);

        // checkDeletable only reports; the waybill is still there for deleteWaybill to remove
        // along with both of its lines.
        QVERIFY(checkDeletable(db, "U1").isDone());
        QVERIFY(deleteWaybill(db, "U1").isDone());
        QCOMPARE(count(db, "SELECT COUNT(*) FROM shd WHERE 送货单号 = 'U1'"), 0);
        QCOMPARE(count(db, "SELECT COUNT(*) FROM shdsp WHERE 送货单号 = 'U1'"), 0);
        QCOMPARE(count(db, "SELECT COUNT(*) FROM shd"), 1);
    }

    void lineAmount_data()
    {
        QTest::addColumn<QString>("chargeable");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<double>("amount");
        // 10 × 12.5 = 125, then a discount of 80 keeps 80 per cent, which gives 100.
        QTest::newRow("discount 80") << "10"
                                     << "12.5"
                                     << "80" << 100.0;
        QTest::newRow("no discount") << "10"
                                     << "12.5"
                                     << "" << 125.0;
        // A typed 0 counts as a discount of 0 per cent and clears the amount. An empty box applies
        // no discount.
        QTest::newRow("discount 0 is a discount") << "10"
                                                  << "12.5"
                                                  << "0" << 0.0;
        // An empty weight is read as 0, so the amount is 0 whatever the rate.
        QTest::newRow("empty weight counts as 0") << ""
                                                  << "12.5"
                                                  << "" << 0.0;
    }

    void lineAmount()
    {
        QFETCH(QString, chargeable);
        QFETCH(QString, rate);
        QFETCH(QString, discount);
        QFETCH(double, amount);
        testing::TempSession t;
        const QSqlDatabase db = t.session->db();
        testing::addWaybill(
            db, "U1",
            {{"其它费用", 1}, {"燃油附加费", 2.5}, {"地面运费", 3}, {"其它1费用", 4}, {"其它2费用", 5}});
        testing::addLine(db, "U1", 3, "8471", "电子产品", 0.125);
        WaybillLines lines(*t.session);
        QVERIFY(lines.load("U1"));
        QVERIFY(lines.beginAdd(WaybillLines::Place::Register).isDone());
        // The discount is typed first and the rate last, so the amount must be recalculated
        // whichever box changes.
        type(lines, 1, "折扣", discount);
        type(lines, 1, "数量", chargeable);
        type(lines, 1, "售价", rate);
        QCOMPARE(lines.value(1, "金额").toDouble(), amount);
        QVERIFY(lines.commitLine().isDone());

        // The new line belongs to the waybill, after its last line, under the waybill's shipper.
        QVERIFY(lines.load("U1"));
        QCOMPARE(lines.rowCount(), 2);
        QCOMPARE(lines.value(1, "金额").toDouble(), amount);
        // The line existing before the new one has id 3, so the appended line gets id 4.
        QCOMPARE(testing::scalarOrFail(db, "SELECT MAX(id) FROM shdsp WHERE 送货单号 = 'U1'").toInt(), 4);
        QCOMPARE(count(db, "SELECT COUNT(*) FROM shdsp WHERE 送货单号 = 'U1' AND 客户名称 = '华强电子'"), 2);

        // Totals: weight charge rounded to the cent (half to even), total of the six charges.
        const double freight = amount + 0.12;
        // The old line's 0.125 plus the new amount: in the discount case 100.125 rounds to 100.12.
        // The other charges add up to 1 + 2.5 + 3 + 4 + 5 = 15.5.
        QCOMPARE(field(db, "U1", "航空运费").toDouble(), freight);
        QCOMPARE(field(db, "U1", "总金额").toDouble(), freight + 15.5);
        QVERIFY(field(db, "U1", "大写金额").toString().startsWith("人民币"));
    }

    void lineCommandsNeedUnprinted_data()
    {
        QTest::addColumn<WaybillLines::Place>("place");
        QTest::addColumn<QString>("addRefusal");
        QTest::addColumn<QString>("deleteRefusal");
        QTest::newRow("register") << WaybillLines::Place::Register << "空运单不是未打印状态，不能增加商品!"
                                  << "空运单不是未打印状态，不能删除商品!";
        QTest::newRow("dialog") << WaybillLines::Place::Dialog << "空运单记录不是未打印状态，不能增加资料!"
                                << "空运单记录不是未打印状态，不能删除资料!";
    }

    void lineCommandsNeedUnprinted()
    {
        QFETCH(WaybillLines::Place, place);
        QFETCH(QString, addRefusal);
        QFETCH(QString, deleteRefusal);
        testing::TempSession t;
        const QSqlDatabase db = t.session->db();
        testing::addWaybill(db, "P1", {{"状态", "已收款"}});
        testing::addLine(db, "P1", 1, "8471", "电子产品", 50);
        WaybillLines lines(*t.session);
        QVERIFY(lines.load("P1"));
        QCOMPARE(lines.beginAdd(place).message, addRefusal);
        // Editing uses one message for both places, while adding and deleting differ by place.
        QCOMPARE(lines.beginEdit(place, 0).message, QString("空运单不是未打印状态，不能再修改!"));
        QCOMPARE(lines.removeLine(place, 0).message, deleteRefusal);
        QCOMPARE(lines.rowCount(), 1);
        // An editRow of -1 means no line is open after the refusals.
        QCOMPARE(lines.editRow(), -1);
        // On a waybill that is not 未打印, the model also marks its cells as not editable.
        QVERIFY(!(lines.flags(lines.index(0, 0)) & Qt::ItemIsEditable));
        QCOMPARE(count(db, "SELECT COUNT(*) FROM shdsp"), 1);
    }

    void lineEditDeleteAndUntouchedAppend()
    {
        testing::TempSession t;
        const QSqlDatabase db = t.session->db();
        testing::addWaybill(db, "U1");
        testing::addLine(db, "U1", 1, "8471", "电子产品", 10);
        testing::addLine(db, "U1", 2, "6204", "服装", 20);
        WaybillLines lines(*t.session);
        QVERIFY(lines.load("U1"));

        // Editing: a value that is not a number is refused, a good one is written with the totals.
        QVERIFY(lines.beginEdit(WaybillLines::Place::Register, 0).isDone());
        QSignalSpy rejected(&lines, &WaybillLines::valueRejected);
        // Text that is not a number makes setData return false and emits valueRejected once, and
        // the line keeps its old quantity.
        QVERIFY(!lines.setData(lines.index(0, WaybillLines::columnIndex("数量")), "abc"));
        QCOMPARE(rejected.size(), 1);
        type(lines, 0, "数量", "4");
        QVERIFY(lines.hasUnsavedChange());
        QVERIFY(lines.commitLine().isDone());
        QCOMPARE(
            testing::scalarOrFail(db, "SELECT 金额 FROM shdsp WHERE 送货单号 = 'U1' AND id = 1").toDouble(),
            40.0);
        QCOMPARE(field(db, "U1", "总金额").toDouble(), 60.0);

        // An appended line left untouched is dropped, not written.
        QVERIFY(lines.beginAdd(WaybillLines::Place::Register).isDone());
        QCOMPARE(lines.rowCount(), 3);
        // A line appended and never typed into gives Nothing on commit and is removed from the
        // model.
        QCOMPARE(lines.commitLine().kind, Outcome::Kind::Nothing);
        QCOMPARE(lines.rowCount(), 2);

        // A change dropped by cancelLine leaves the data file alone.
        QVERIFY(lines.beginEdit(WaybillLines::Place::Register, 1).isDone());
        type(lines, 1, "售价", "99");
        lines.cancelLine();
        // After cancelLine the model shows the stored amount again, 1 × 20, not the typed 99.
        QCOMPARE(lines.value(1, "金额").toDouble(), 20.0);

        QVERIFY(lines.removeLine(WaybillLines::Place::Register, 0).isDone());
        QCOMPARE(count(db, "SELECT COUNT(*) FROM shdsp WHERE 送货单号 = 'U1'"), 1);
        QCOMPARE(field(db, "U1", "总金额").toDouble(), 20.0);
        QCOMPARE(field(db, "U1", "大写金额").toString(), QString("人民币贰拾圆整"));
    }

    void sizesSetAnIssuedLineWithItsTotals()
    {
        testing::TempSession t;
        const QSqlDatabase db = t.session->db();
        testing::addWaybill(db, "U1");
        testing::addLine(db, "U1", 1, "8471", "电子产品", 3);
        testing::execOrFail(db, "UPDATE shdsp SET 单位数量 = 20");
        WaybillLines lines(*t.session);
        QVERIFY(lines.load("U1"));
        // 2 × 60 × 40 × 30 cm by 5000 is 28.8 kg: 29 kg at 3 a kg.
        QVERIFY(lines.applySizes(WaybillLines::Place::Register, 0, {{2, 60, 40, 30}}, 5000).isDone());
        QCOMPARE(testing::scalarOrFail(db, "SELECT 数量 FROM shdsp").toDouble(), 29.0);
        QCOMPARE(field(db, "U1", "总金额").toDouble(), 87.0);
        QCOMPARE(*dimensions::ofWaybillLine(db, "U1", 1), dimensions::Sizes({{2, 60, 40, 30}}));
        // A printed waybill keeps its line; deleting the line takes its sizes along.
        testing::execOrFail(db, "UPDATE shd SET 状态 = '已打印'");
        // Once the waybill is printed, even an empty size list is refused.
        QCOMPARE(lines.applySizes(WaybillLines::Place::Register, 0, {}, 5000).kind, Outcome::Kind::Refused);
        testing::execOrFail(db, "UPDATE shd SET 状态 = '未打印'");
        QVERIFY(lines.removeLine(WaybillLines::Place::Register, 0).isDone());
        // Deleting the line also removes its rows in shdsp_size.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM shdsp_size"), 0);
    }

    void copyReplacesAnotherShippersDraftLines()
    {
        testing::TempSession t;
        const QSqlDatabase db = t.session->db();
        testing::addWaybill(db, "U1", {{"客户名称", "华强电子"}});
        testing::addLine(db, "U1", 7, "8471", "电子产品", 10);
        testing::addLine(db, "U1", 9, "6204", "服装", 20);
        testing::execOrFail(db,
                            "INSERT INTO cust_sp (客户名称, psid, 名称) VALUES ('宝安服装厂', 3, '旧草稿')");
        testing::execOrFail(db, "INSERT INTO cust_sp (客户名称, 名称) VALUES ('华强电子', '自己的草稿')");

        // The draft of 宝安服装厂, the target shipper, is replaced by U1's lines. Its old line and its
        // psid of 3 do not carry over.
        QVERIFY(copyGoodsToDraft(db, "U1", "宝安服装厂").isDone());
        const auto rows = testing::joinedOrFail(
            db,
            "SELECT 名称 || ':' || CAST(金额 AS INTEGER) || ':' || COALESCE(CAST(psid AS TEXT), '-') FROM cust_sp "
            "WHERE 客户名称 = '宝安服装厂' ORDER BY id",
            ",");
        // The copied lines keep name and amount but get a null psid, shown as "-", in U1's line
        // order.
        QCOMPARE(rows, QString("电子产品:10:-,服装:20:-"));
        QCOMPARE(count(db, "SELECT COUNT(*) FROM cust_sp WHERE 客户名称 = '华强电子'"), 1);
        // The new draft rows take fresh ids rather than the shdsp ids 7 and 9.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM cust_sp WHERE id IN (7, 9)"), 0);
        QCOMPARE(count(db, "SELECT COUNT(*) FROM shdsp"), 2);

        // A waybill without lines empties the draft; a number without a waybill leaves it alone.
        QCOMPARE(copyGoodsToDraft(db, "GONE", "宝安服装厂").kind, Outcome::Kind::Nothing);
        // A number with no waybill gives Nothing and keeps the two copied draft lines.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM cust_sp WHERE 客户名称 = '宝安服装厂'"), 2);
        testing::addWaybill(db, "U2");
        QVERIFY(copyGoodsToDraft(db, "U2", "宝安服装厂").isDone());
        QCOMPARE(count(db, "SELECT COUNT(*) FROM cust_sp WHERE 客户名称 = '宝安服装厂'"), 0);
        QCOMPARE(count(db, "SELECT COUNT(*) FROM cust_sp WHERE 客户名称 = '华强电子'"), 1);
    }

    void modificationSaveGuardsTheHeaderOnly()
    {
        testing::TempSession t;
        const QSqlDatabase db = t.session->db();
        testing::addWaybill(db, "U1", {{"收货人", "旧"}, {"日期1", "2024-05-02"}});
        testing::addWaybill(db, "S1", {{"状态", "已收款"}, {"收货人", "旧"}, {"日期1", "2024-05-02"}});
        testing::addLine(db, "S1", 1, "8471", "电子产品", 100.005);

        // The date is typed in the short format and stored as 2024-06-01, an ISO text.
        QVERIFY(saveWaybill(db, "U1", {{"收货人", "新"}, {"日期1", text::formatShortDate(QDate(2024, 6, 1))}})
                    .isDone());
        QCOMPARE(field(db, "U1", "收货人").toString(), QString("新"));
        QCOMPARE(field(db, "U1", "日期1").toString(), QString("2024-06-01"));

        // Charges of a paid waybill may change; its header boxes unchanged pass, changed refuse.
        const QVariantMap charges = {{"收货人", "旧"},
                                     {"日期1", text::formatShortDate(QDate(2024, 5, 2))},
                                     {"燃油附加费", "12"},
                                     {"地面运费", ""},
                                     {"预付", true}};
        // Header boxes sent with their stored values count as unchanged, so the paid waybill
        // accepts new charges.
        QVERIFY(saveWaybill(db, "S1", charges).isDone());
        QCOMPARE(field(db, "S1", "燃油附加费").toDouble(), 12.0);
        // The line's 100.005 rounds to 100.00 for the air freight, and the empty 地面运费 counts as 0,
        // so the total is 100 + 12 = 112.
        QCOMPARE(field(db, "S1", "航空运费").toDouble(), 100.0);
        QCOMPARE(field(db, "S1", "总金额").toDouble(), 112.0);
        QCOMPARE(field(db, "S1", "大写金额").toString(), QString("人民币壹佰壹拾贰圆整"));
        // The boolean true for 预付 is stored as 1.
        QCOMPARE(field(db, "S1", "预付").toInt(), 1);

        // So may the carrier's air waybill number; a wrong check digit saves nothing.
        QVERIFY(saveWaybill(db, "S1", {{"航空运单号", "78112345675"}}).isDone());
        // Digits typed without a dash are saved in the three-dash-eight form.
        QCOMPARE(*awb_number::ofWaybill(db, "S1"), QString("781-12345675"));
        const Outcome wrongDigit =
            saveWaybill(db, "S1", {{"燃油附加费", "40"}, {"航空运单号", "781-12345670"}});
        QCOMPARE(wrongDigit.message, QString("航空运单号校验位错误：应为 781-12345675"));
        // The failed check digit rejects the whole save, so the fuel charge sent with it stays 12.
        QCOMPARE(field(db, "S1", "燃油附加费").toDouble(), 12.0);

        const Outcome refused = saveWaybill(db, "S1", {{"收货人", "新"}, {"燃油附加费", "30"}});
        QCOMPARE(refused.kind, Outcome::Kind::Refused);
        QCOMPARE(refused.message, QString("空运单记录不是未打印状态，不能修改资料!"));
        QCOMPARE(field(db, "S1", "燃油附加费").toDouble(), 12.0);

        const Outcome bad = saveWaybill(db, "U1", {{"地面运费", "1,5"}});
        // A comma decimal is not read as a number; the save fails and names the typed text in its
        // message.
        QCOMPARE(bad.kind, Outcome::Kind::Failed);
        QCOMPARE(bad.message, QString("“1,5”不是有效的数字"));
    }
};

QTEST_GUILESS_MAIN(TestRegisterRecords)
#include "test_register_records.moc"
