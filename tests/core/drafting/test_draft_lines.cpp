#include "core/drafting/draft_lines.h"
#include "core/session/session.h"
#include "support/temp_session.h"

#include <QSignalSpy>
#include <QTest>

using namespace velquor;

namespace {

/// A shipper "Acme" with one empty draft line, and a catalogue with 纸箱 kept twice: once for
/// everybody and once for Acme.
struct Lines
{
    testing::TempSession t;
    DraftLines &lines;
    explicit Lines(bool goodsPerShipper = false) : lines(t.session->draftLines())
    {
        const QSqlDatabase db = t.session->db();
        testing::execOrFail(db, "UPDATE 销货单位 SET 是否按客户 = ?", {goodsPerShipper ? 1 : 0});
        testing::execOrFail(db,
                            "INSERT INTO sp (编号, 客户名称, 商品编号, 名称, 单位, 售价, 产地) VALUES "
                            "(1, '', 'G1', '纸箱', 'N', 5, '深圳'), (2, 'Acme', 'A1', '纸箱', 'Q', 7, NULL)");
        QVERIFY(t.session->reloadProfile().ok());
        QVERIFY(lines.load("Acme").ok());
        QCOMPARE(*lines.addLine(), 0);
    }
    QString at(const char *column) const { return lines.value(0, QString::fromUtf8(column)).toString(); }
};

} // namespace

class TestDraftLines : public QObject
{
    Q_OBJECT
private slots:
    void chargeFollowsWeightAndRate()
    {
        Lines l;
        QSignalSpy sums(&l.lines, &DraftLines::sumsChanged);
        QVERIFY(l.lines.setCell(0, "数量", "12.5").ok());
        QVERIFY(l.lines.setCell(0, "售价", "3.2").ok());
        QCOMPARE(l.lines.value(0, "金额").toDouble(), 40.0);
        QCOMPARE(l.lines.sums().charge, 40.0);
        QVERIFY(sums.count() >= 2);
        QVERIFY(l.lines.setCell(0, "售价", "").ok());
        QCOMPARE(l.lines.value(0, "金额").toDouble(), 0.0);
        // Written through: a fresh read finds the same values.
        QVERIFY(l.lines.reload().ok());
        QCOMPARE(l.lines.value(0, "数量").toDouble(), 12.5);
        QVERIFY(l.lines.value(0, "售价").isNull());
    }

    void notANumberIsRefused()
    {
        Lines l;
        QCOMPARE(l.lines.setCell(0, "数量", "12kg").error(), QString("“12kg”不是有效的数字"));
        QVERIFY(l.lines.value(0, "数量").isNull());
    }

    void taxedPrice()
    {
        Lines l;
        QVERIFY(l.lines.setCell(0, "数量", "3").ok());
        QVERIFY(l.lines.setCell(0, "含税单价", "117").ok());
        QVERIFY(l.lines.value(0, "售价").isNull()); // no tax rate yet
        QVERIFY(l.lines.setCell(0, "税率", "17").ok());
        QCOMPARE(l.lines.value(0, "售价").toDouble(), 100.0);
        QCOMPARE(l.lines.value(0, "金额").toDouble(), 300.0);
    }

    void catalogueLookup_data()
    {
        QTest::addColumn<bool>("perShipper");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("rate");
        QTest::newRow("all goods: first row of the name") << false << "纸箱"
                                                          << "G1"
                                                          << "5";
        QTest::newRow("per shipper: the shipper's row") << true << "纸箱"
                                                        << "A1"
                                                        << "7";
        QTest::newRow("unknown name changes nothing else") << false << "木箱"
                                                           << "OLD"
                                                           << "9";
    }
    void catalogueLookup()
    {
        QFETCH(bool, perShipper);
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(QString, rate);
        Lines l(perShipper);
        QVERIFY(l.lines.setCell(0, "商品编号", "OLD").ok());
        QVERIFY(l.lines.setCell(0, "售价", "9").ok());
        QVERIFY(l.lines.setCell(0, "数量", "2").ok());
        QVERIFY(l.lines.setCell(0, "名称", name).ok());
        QCOMPARE(l.at("商品编号"), code);
        QCOMPARE(l.at("售价"), rate);
        QCOMPARE(l.lines.value(0, "金额").toDouble(), 2 * rate.toDouble());
    }

    void pickerMatchesThePickedCode()
    {
        Lines l;
        l.lines.setPickerMode("A1");
        QVERIFY(l.lines.setCell(0, "名称", "纸箱").ok());
        QCOMPARE(l.at("商品编号"), QString("A1"));
        QVERIFY(!l.lines.inPickerMode());
        // An empty value in the catalogue keeps the line's own.
        QVERIFY(l.lines.setCell(0, "产地", "广州").ok());
        QVERIFY(l.lines.setCell(0, "名称", "").ok());
        l.lines.setPickerMode("A1");
        QVERIFY(l.lines.setCell(0, "名称", "纸箱").ok());
        QCOMPARE(l.at("产地"), QString("广州"));
    }

    void namePickClearsTheLine()
    {
        Lines l;
        QVERIFY(l.lines.setCell(0, "名称", "纸箱").ok());
        QVERIFY(l.lines.setCell(0, "数量", "2").ok());
        QVERIFY(l.lines.clearForNamePick(0).ok());
        QCOMPARE(l.at("商品编号"), QString());
        QCOMPARE(l.at("单位"), QString());
        QVERIFY(l.lines.value(0, "售价").isNull());
        QCOMPARE(l.lines.value(0, "金额").toDouble(), 0.0);
    }

    void addAndDeleteLines()
    {
        Lines l;
        QCOMPARE(*l.lines.addLine(), 1);
        QCOMPARE(
            testing::scalarOrFail(l.t.session->db(), "SELECT count(*) FROM cust_sp WHERE 客户名称 = 'Acme'")
                .toInt(),
            2);
        QVERIFY(l.lines.deleteLine(0).ok());
        QCOMPARE(l.lines.rowCount(), 1);
        QVERIFY(l.lines.deleteAll().ok());
        QCOMPARE(l.lines.rowCount(), 0);
        QCOMPARE(l.lines.sums().charge, 0.0);
    }
};

QTEST_GUILESS_MAIN(TestDraftLines)
#include "test_draft_lines.moc"
