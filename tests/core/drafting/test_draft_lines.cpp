/*
 * Exercises DraftLines, the per-shipper draft line table, together with the dimensions helpers.
 * Each edit through setCell or applySizes is validated, recomputes 金额 and the sums, and is written
 * through, so reload finds it. The Lines fixture gives one shipper a one-line draft over a two-row
 * catalogue. In it one name has a general row and a shipper row, and the per-shipper switch is
 * chosen per test. Catalogue lookups on 名称, picker mode and the rounding of chargeable weight are
 * checked against that setup.
 */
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
    // Declared before lines, so the session already exists when the lines reference is bound to it
    // in the initialiser.
    testing::TempSession t;
    DraftLines &lines;
    explicit Lines(bool goodsPerShipper = false) : lines(t.session->draftLines())
    {
        const QSqlDatabase db = t.session->db();
        // Sets the per-shipper goods switch for the whole profile; reloadProfile below is what
        // makes the session see the new value.
        testing::execOrFail(db, "UPDATE 销货单位 SET 是否按客户 = ?", {goodsPerShipper ? 1 : 0});
        testing::execOrFail(db,
                            "INSERT INTO sp (编号, 客户名称, 商品编号, 名称, 单位, 售价, 产地) VALUES "
                            "(1, '', 'G1', '纸箱', 'N', 5, '深圳'), (2, 'Acme', 'A1', '纸箱', 'Q', 7, NULL)");
        QVERIFY(t.session->reloadProfile().ok());
        QVERIFY(lines.load("Acme").ok());
        // Every test therefore starts with exactly one line, at row 0.
        QCOMPARE(*lines.addLine(), 0);
    }
    // Reads a cell of row 0 as text, so a null cell comes back as an empty string.
    QString at(const char *column) const { return lines.value(0, QString::fromUtf8(column)).toString(); }
};

/// Sizes written as "2x60x40x30;1x50x50x50" (pieces x length x width x height).
dimensions::Sizes parseSizes(const QString &text)
{
    // Sizes are split on ';' with empty pieces skipped, so an empty text gives an empty list,
    // which the tests use for no sizes at all.
    dimensions::Sizes out;
    for (const QString &size : text.split(';', Qt::SkipEmptyParts)) {
        const QStringList v = size.split('x');
        out.append({v[0].toDouble(), v[1].toDouble(), v[2].toDouble(), v[3].toDouble()});
    }
    return out;
}

} // namespace

class TestDraftLines : public QObject
{
    Q_OBJECT
private slots:
    // 12.5 × 3.2 gives 金额 40; clearing the price then zeroes 金额 and stores 售价 as null rather than
    // 0.
    void chargeFollowsWeightAndRate()
    {
        Lines l;
        QSignalSpy sums(&l.lines, &DraftLines::sumsChanged);
        QVERIFY(l.lines.setCell(0, "数量", "12.5").ok());
        QVERIFY(l.lines.setCell(0, "售价", "3.2").ok());
        QCOMPARE(l.lines.value(0, "金额").toDouble(), 40.0);
        QCOMPARE(l.lines.sums().charge, 40.0);
        // Two accepted edits were made, and sumsChanged must have fired at least once for each.
        QVERIFY(sums.count() >= 2);
        QVERIFY(l.lines.setCell(0, "售价", "").ok());
        QCOMPARE(l.lines.value(0, "金额").toDouble(), 0.0);
        // Written through: a fresh read finds the same values.
        QVERIFY(l.lines.reload().ok());
        QCOMPARE(l.lines.value(0, "数量").toDouble(), 12.5);
        QVERIFY(l.lines.value(0, "售价").isNull());
    }

    // Chargeable weight is the larger of gross and volume over divisor, rounded up to the next
    // half kilogram; described lists each size and the total volume in m³ to three places.
    void chargeableWeight_data()
    {
        QTest::addColumn<double>("gross");
        QTest::addColumn<QString>("sizes");
        QTest::addColumn<double>("divisor");
        QTest::addColumn<double>("chargeable");
        QTest::addColumn<QString>("described");
        // 2x60x40x30 = 144000 cm³: 24 kg by 6000, 28.8 kg by 5000.
        QTest::newRow("volume below gross")
            << 30.0 << "2x60x40x30" << 6000.0 << 30.0 << "60×40×30cm×2；0.144m³";
        QTest::newRow("volume above gross")
            << 20.0 << "2x60x40x30" << 6000.0 << 24.0 << "60×40×30cm×2；0.144m³";
        // 144000 / 5000 = 28.8 kg, above the gross 20, rounded up to 29.
        QTest::newRow("divisor 5000") << 20.0 << "2x60x40x30" << 5000.0 << 29.0 << "60×40×30cm×2；0.144m³";
        // 50 × 40 × 31 = 62000 cm³, / 6000 = 10.33 kg, which rounds up to 10.5.
        QTest::newRow("volume just above a half")
            << 1.0 << "1x50x40x31" << 6000.0 << 10.5 << "50×40×31cm×1；0.062m³";
        // 144000 + 125000 = 269000 cm³: 44.83 kg rounds up to 45 by 6000, and 53.8 kg rounds up to
        // 54 by 5000.
        QTest::newRow("several sizes, 6000")
            << 10.0 << "2x60x40x30;1x50x50x50" << 6000.0 << 45.0 << "60×40×30cm×2；50×50×50cm×1；0.269m³";
        QTest::newRow("several sizes, 5000")
            << 10.0 << "2x60x40x30;1x50x50x50" << 5000.0 << 54.0 << "60×40×30cm×2；50×50×50cm×1；0.269m³";
        // 3 × 33.5 × 20 × 10.5 = 21105 cm³, 3.52 kg by 6000, rounded up to 4 because the gross is
        // 0.
        QTest::newRow("fractional centimetres")
            << 0.0 << "3x33.5x20x10.5" << 6000.0 << 4.0 << "33.5×20×10.5cm×3；0.021m³";
        // With no sizes only the gross weight is rounded: 20.1 goes up to 20.5.
        QTest::newRow("gross up to the half") << 20.1 << "" << 6000.0 << 20.5 << "";
        QTest::newRow("a half stays") << 20.5 << "" << 6000.0 << 20.5 << "";
        QTest::newRow("a whole stays") << 21.0 << "" << 6000.0 << 21.0 << "";
        // 25 × 1.1 is 27.500000000000004 as a double: still 27.5 on the form.
        QTest::newRow("rounding noise") << 25 * 1.1 << "" << 6000.0 << 27.5 << "";
        QTest::newRow("nothing") << 0.0 << "" << 6000.0 << 0.0 << "";
    }
    void chargeableWeight()
    {
        QFETCH(double, gross);
        QFETCH(QString, sizes);
        QFETCH(double, divisor);
        QFETCH(double, chargeable);
        QFETCH(QString, described);
        QCOMPARE(dimensions::chargeableWeight(gross, parseSizes(sizes), divisor), chargeable);
        QCOMPARE(dimensions::describe(parseSizes(sizes)), described);
    }

    // applySizes works out 数量 from the gross 单位数量 20 and the sizes: 144000 cm³ / 6000 = 24 kg,
    // which is above 20, so 数量 is 24 and 金额 3 × 24 = 72. The sizes are stored against the line id.
    void sizesSetTheLineAsATypedWeight()
    {
        Lines l;
        QVERIFY(l.lines.setCell(0, "单位数量", "20").ok());
        QVERIFY(l.lines.setCell(0, "售价", "3").ok());
        const qint64 id = l.lines.lineId(0);
        QVERIFY(l.lines.applySizes(0, parseSizes("2x60x40x30"), 6000).ok());
        QCOMPARE(l.lines.value(0, "数量").toDouble(), 24.0);
        QCOMPARE(l.lines.value(0, "金额").toDouble(), 72.0);
        QCOMPARE(*dimensions::ofDraftLine(l.t.session->db(), id), parseSizes("2x60x40x30"));
        // A size that is no size changes nothing.
        QCOMPARE(l.lines.applySizes(0, parseSizes("2x60x0x30"), 6000).error(),
                 QString("尺寸第1行：件数、长、宽、高都应大于0。"));
        QCOMPARE(*dimensions::ofDraftLine(l.t.session->db(), id), parseSizes("2x60x40x30"));
        // Without sizes the gross weight counts again; a deleted line takes its sizes along.
        QVERIFY(l.lines.applySizes(0, {}, 6000).ok());
        // Clearing the sizes puts 数量 back to the gross 20.
        QCOMPARE(l.lines.value(0, "数量").toDouble(), 20.0);
        QVERIFY(l.lines.applySizes(0, parseSizes("1x10x10x10"), 6000).ok());
        QVERIFY(l.lines.deleteLine(0).ok());
        // The count is over the whole table, and the only line's sizes went with deleteLine.
        QCOMPARE(testing::scalarOrFail(l.t.session->db(), "SELECT count(*) FROM cust_sp_size").toInt(), 0);
    }

    // The refused text leaves the cell null, and the message quotes the text exactly as typed.
    void notANumberIsRefused()
    {
        Lines l;
        QCOMPARE(l.lines.setCell(0, "数量", "12kg").error(), QString("“12kg”不是有效的数字"));
        QVERIFY(l.lines.value(0, "数量").isNull());
    }

    // 售价 is derived from 含税单价 only once 税率 is set: 117 / 1.17 = 100, and 3 × 100 = 300 for 金额.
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

    // Each case first sets 商品编号 OLD and 售价 9, so an unmatched name shows that both are left as
    // they were.
    void catalogueLookup_data()
    {
        QTest::addColumn<bool>("perShipper");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("rate");
        // Both catalogue rows are named 纸箱; with the switch off the first, G1 at 5, is taken.
        QTest::newRow("all goods: first row of the name") << false << "纸箱"
                                                          << "G1"
                                                          << "5";
        // With the switch on only the shipper's own row, A1 at 7, is considered.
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
        // 金额 follows the looked-up price: 2 × 5, 2 × 7, or 2 × 9 when nothing matched.
        QCOMPARE(l.lines.value(0, "金额").toDouble(), 2 * rate.toDouble());
    }

    // Picker mode ties the next name lookup to code A1, which the switched-off catalogue would
    // otherwise pass over for G1, and it ends after that one use.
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

    // clearForNamePick empties the values a lookup fills in, and 金额 drops to 0 along with the
    // price.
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

    // A second line gets row 1, and both are rows of cust_sp under the shipper's name; deleteAll
    // then leaves no rows and zero sums.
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
