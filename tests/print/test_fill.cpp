/*
 * Checks FillWaybillForm and waybillTotals. Waybill header columns and goods lines are turned into
 * text keyed by template object name, with a line's objects suffixed 1 to 5 and the totals row
 * suffixed 6. waybillTotals sums pieces, gross weight and freight over every line, and the fill
 * prints at most five lines. The cases fix the text rules: money to two decimals with half-to-even
 * rounding, other numbers in shortest form, dates with or without time, tick marks, and values
 * whose binary doubles carry noise.
 */
#include "core/util/text.h"
#include "print/waybill_fill.h"

#include <QTest>

using namespace velquor;
using namespace velquor::print;

namespace {

// Builds one goods line. The unit and code are fixed, and the other values come from the arguments
// so each case varies only what it tests.
QVariantMap line(double pieces, double weight, const QVariant &chargeable, const QVariant &rate,
                 const QVariant &freight, const QString &goods)
{
    return {{"散数", pieces},     {"单位数量", weight}, {"单位", "N"},     {"商品编号", "0008"},
            {"数量", chargeable}, {"售价", rate},       {"金额", freight}, {"名称", goods}};
}

QString shortDate(int y, int m, int d)
{
    // Expected dates use the same formatter as the fill, so the cases do not depend on its exact
    // format.
    return text::formatShortDate(QDate(y, m, d));
}

} // namespace

class TestFill : public QObject
{
    Q_OBJECT
private slots:
    void sevenLinesPrintFiveAndCountAll()
    {
        QList<QVariantMap> lines;
        // Line i has i pieces, weight 10.5·i and freight 2·i. Over 1..7 that sums to 28 pieces,
        // 294 weight and 56 freight.
        for (int i = 1; i <= 7; ++i)
            lines.append(line(i, i * 10.5, i, 2, i * 2.0, QString("货物%1").arg(i)));
        lines[2]["数量"] = 0; // a zero line among the first five still prints
        const auto totals = waybillTotals(lines);
        QCOMPARE(totals.pieces, 28.0);
        QCOMPARE(totals.grossWeight, 294.0);
        const auto map = FillWaybillForm({}, lines, totals);
        QCOMPARE(map.value("hwpm1"), QString("货物1"));
        QCOMPARE(map.value("hwpm5"), QString("货物5"));
        QCOMPARE(map.value("jhzl3"), QString("0"));
        QCOMPARE(map.value("mz2"), QString("21"));
        QVERIFY(!map.contains("hwpm6") && !map.contains("js7"));
        QCOMPARE(map.value("js6"), QString("28"));
        QCOMPARE(map.value("mz6"), QString("294"));
        // The freight total is money, so 56 prints as "56.00".
        QCOMPARE(map.value("hkyf6"), QString("56.00"));
        // Every object the fill yields is one the template must hold.
        for (const QString &name : map.keys())
            QVERIFY2(waybillObjectNames().contains(name), qPrintable(name));
    }

    void absentLinesAreLeftToTheTemplate()
    {
        const QList<QVariantMap> two{line(1, 1, 1, 1, 1, "a"), line(1, 1, 1, 1, 1, "b")};
        const auto map = FillWaybillForm({}, two, waybillTotals(two));
        QVERIFY(map.contains("hwpm2"));
        for (const char *name : {"js3", "hkyf4", "hwpm5"})
            QVERIFY2(!map.contains(name), name);
        // The header objects are always filled, empty when the column is.
        QCOMPARE(map.value("sfz", "missing"), QString());
    }

    void lineFormats_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("expected");
        // The rate is money and gets two decimals: 12.5 → "12.50".
        QTest::newRow("rate as money") << "售价" << QVariant(12.5) << "fl1"
                                       << "12.50";
        QTest::newRow("chargeable general") << "数量" << QVariant(12.5) << "jhzl1"
                                            << "12.5";
        // Null and empty text both print as nothing rather than "0" or "0.00".
        QTest::newRow("freight null") << "金额" << QVariant() << "hkyf1"
                                      << "";
        QTest::newRow("freight empty text") << "金额" << QVariant("") << "hkyf1"
                                            << "";
        QTest::newRow("chargeable null") << "数量" << QVariant() << "jhzl1"
                                         << "";
        // 3.0 prints as "3", with no trailing decimals.
        QTest::newRow("pieces plain") << "散数" << QVariant(3.0) << "js1"
                                      << "3";
        QTest::newRow("weight plain") << "单位数量" << QVariant(45.25) << "mz1"
                                      << "45.25";
        QTest::newRow("rate class text") << "单位" << QVariant("M") << "yjzl1"
                                         << "M";
        // A line break in the goods name is kept in the text.
        QTest::newRow("goods with line break") << "名称" << QVariant("仪器\n木箱") << "hwpm1"
                                               << "仪器\n木箱";
    }
    void lineFormats()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QString, object);
        QFETCH(QString, expected);
        QVariantMap l = line(1, 1, 1, 1, 1, "x");
        // The column under test overrides one value of the default line. Totals are left default,
        // since only the line-1 object is read.
        l[column] = value;
        QCOMPARE(FillWaybillForm({}, {l}, {}).value(object), expected);
    }

    void headerFormats_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("dateStyle");
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("expected");
        const int plain = int(DateStyle::Plain), dateOnly = int(DateStyle::DateOnly);
        // A true prepaid flag prints "√". A 0 or null flag leaves the object empty but still
        // present.
        QTest::newRow("prepaid") << "预付" << QVariant(1) << plain << "yf"
                                 << "√";
        QTest::newRow("not collect") << "到付" << QVariant(0) << plain << "df"
                                     << "";
        QTest::newRow("collect null") << "到付" << QVariant() << plain << "df"
                                      << "";
        QTest::newRow("date") << "日期1" << QVariant("2024-05-02") << plain << "hb1rq"
                              << shortDate(2024, 5, 2);
        // A midnight time counts as no time, so only the date prints.
        QTest::newRow("date at midnight")
            << "日期2" << QVariant("2024-05-02 00:00:00") << plain << "hb2rq" << shortDate(2024, 5, 2);
        // Any other time is added after the date in Plain style. DateOnly drops it, as the next
        // row shows.
        QTest::newRow("date with time") << "填开日期" << QVariant("2024-05-02 14:30:05") << plain << "tkrq"
                                        << shortDate(2024, 5, 2) + " 14:30:05";
        QTest::newRow("date only drops time")
            << "填开日期" << QVariant("2024-05-02 14:30:05") << dateOnly << "tkrq" << shortDate(2024, 5, 2);
        QTest::newRow("date null") << "日期1" << QVariant() << dateOnly << "hb1rq"
                                   << "";
        // A QDate value is accepted as well as date text.
        QTest::newRow("date value") << "日期1" << QVariant(QDate(2024, 12, 31)) << plain << "hb1rq"
                                    << shortDate(2024, 12, 31);
        QTest::newRow("charge general") << "总金额" << QVariant(2087.5) << plain << "zje1"
                                        << "2087.5";
        // A whole-number charge drops its decimals, while 2087.5 keeps its one decimal.
        QTest::newRow("charge whole") << "燃油附加费" << QVariant(100.0) << plain << "ryfjh1"
                                      << "100";
        QTest::newRow("text as is") << "客户名称" << QVariant("华强电子") << plain << "tyr"
                                    << "华强电子";
        QTest::newRow("declared value text") << "运输声明价值" << QVariant("NVD") << plain << "yssmjz"
                                             << "NVD";
    }
    void headerFormats()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(int, dateStyle);
        QFETCH(QString, object);
        QFETCH(QString, expected);
        // Only a header is filled here: no lines and default totals.
        const auto map = FillWaybillForm({{column, value}}, {}, {}, DateStyle(dateStyle));
        QCOMPARE(map.value(object, "missing"), expected);
    }

    void amountsNotExactInBinary_data()
    {
        // Each row fills one header column, one line column or the three totals as a grid sums them,
        // unsettled, with values whose doubles carry binary noise.
        QTest::addColumn<QVariantMap>("header");
        QTest::addColumn<QVariantMap>("lineValues");
        QTest::addColumn<QList<double>>("totals");
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("expected");
        const QList<double> none{0, 0, 0};
        QTest::newRow("total of charges")
            << QVariantMap{{"总金额", 437.8 + 43.78 + 10}} << QVariantMap() << none << "zje1"
            << "491.58";
        QTest::newRow("weight charge")
            << QVariantMap{{"航空运费", 0.1 * 3}} << QVariantMap() << none << "hkyfhj1"
            << "0.3";
        QTest::newRow("line chargeable")
            << QVariantMap() << QVariantMap{{"数量", 0.1 + 0.7}} << none << "jhzl1"
            << "0.8";
        QTest::newRow("line gross weight")
            << QVariantMap() << QVariantMap{{"单位数量", 100.1 + 67.7}} << none << "mz1"
            << "167.8";
        QTest::newRow("line freight half to even")
            << QVariantMap() << QVariantMap{{"金额", 2.675}} << none << "hkyf1"
            << "2.68";
        QTest::newRow("line rate half to even")
            << QVariantMap() << QVariantMap{{"售价", 1.005}} << none << "fl1"
            << "1.00";
        QTest::newRow("line freight noise")
            << QVariantMap() << QVariantMap{{"金额", 46 * 4.1}} << none << "hkyf1"
            << "188.60";
        QTest::newRow("pieces sum") << QVariantMap() << QVariantMap() << QList<double>{0.1 + 0.2, 0, 0}
                                    << "js6"
                                    << "0.3";
        QTest::newRow("gross weight sum")
            << QVariantMap() << QVariantMap() << QList<double>{0, 100.1 + 67.7, 0} << "mz6"
            << "167.8";
        QTest::newRow("freight sum half to even")
            << QVariantMap() << QVariantMap() << QList<double>{0, 0, 0.125 + 0.0} << "hkyf6"
            << "0.12";
        QTest::newRow("freight sum odd cent up")
            << QVariantMap() << QVariantMap() << QList<double>{0, 0, 1.1 + 1.255} << "hkyf6"
            << "2.36";
        QTest::newRow("large amount")
            << QVariantMap{{"总金额", 123456789012.34}} << QVariantMap() << none << "zje1"
            << "123456789012.34";
        // A freight that is not finite prints as nothing.
        QTest::newRow("infinite freight") << QVariantMap() << QVariantMap{{"金额", qInf()}} << none << "hkyf1"
                                          << "";
    }
    void amountsNotExactInBinary()
    {
        QFETCH(QVariantMap, header);
        QFETCH(QVariantMap, lineValues);
        QFETCH(QList<double>, totals);
        QFETCH(QString, object);
        QFETCH(QString, expected);
        QVariantMap l = line(1, 1, 1, 1, 1, "x");
        // The case's values overwrite the default line's, and the other columns keep their
        // defaults.
        l.insert(lineValues);
        const auto map = FillWaybillForm(header, {l}, {totals[0], totals[1], totals[2]});
        QCOMPARE(map.value(object, "missing"), expected);
    }

    void totalsAreTheGridsFooter()
    {
        // Freight goes to the even cent; weights keep the grid's 15 digits, so no binary noise shows.
        const QList<QVariantMap> lines{line(0.1, 0.1, 1, 1, 0.125, "a"), line(0.2, 0.2, 1, 1, 0.0, "b")};
        const auto totals = waybillTotals(lines);
        const auto map = FillWaybillForm({}, lines, totals);
        QCOMPARE(map.value("js6"), QString("0.3"));
        QCOMPARE(map.value("mz6"), QString("0.3"));
        QCOMPARE(map.value("hkyf6"), QString("0.12"));
        // With no lines the freight total is still filled, as "0.00".
        QCOMPARE(FillWaybillForm({}, {}, {}).value("hkyf6"), QString("0.00"));
    }
};

QTEST_GUILESS_MAIN(TestFill)
#include "test_fill.moc"
