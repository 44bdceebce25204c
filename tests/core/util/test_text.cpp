/*
 * Tests the text helpers: number formatting in the general and money styles, date and number
 * parsing, half-to-even rounding, and cutting a string to a GBK byte budget. Each check is a Qt
 * data-driven pair: the `_data` slot declares columns and adds named rows, and the slot of the
 * same name fetches one row per run and compares.
 */
#include "core/util/number_format.h"
#include "core/util/text.h"

#include <QTest>

using namespace velquor;

class TestText : public QObject
{
    Q_OBJECT
private slots:
    void formatNumber_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("money");
        QTest::addColumn<QString>("expected");
        // In binary the sum lands a hair off 491.58, and `0.1 * 3` lands a hair off 0.3. These
        // rows expect the printed text to drop such noise rather than show every digit of the
        // double.
        QTest::newRow("sum with binary noise") << QVariant(437.8 + 43.78 + 10) << false << "491.58";
        QTest::newRow("product with binary noise") << QVariant(0.1 * 3) << false << "0.3";
        QTest::newRow("whole") << QVariant(100.0) << false << "100";
        QTest::newRow("no grouping") << QVariant(1234567.5) << false << "1234567.5";
        // Fifteen significant digits here means twelve integer digits plus three decimals, with
        // .345678 rounded up to .346.
        QTest::newRow("15 significant digits")
            << QVariant(123456789012.345678) << false << "123456789012.346";
        // Past the fifteen digits that can be shown in full, the expected text switches to
        // exponent form.
        QTest::newRow("very large") << QVariant(1.5e20) << false << "1.5E+20";
        QTest::newRow("negative zero") << QVariant(-0.0) << false << "0";
        // Numeric text is read and reprinted as a number, so the trailing zero of "12.50" goes.
        // Text that is no number passes through unchanged in the general style, but gives "" in
        // the money style (row 35).
        QTest::newRow("number as text") << QVariant("12.50") << false << "12.5";
        QTest::newRow("text kept") << QVariant("NVD") << false << "NVD";
        // Null and infinite values both print as the empty string.
        QTest::newRow("null") << QVariant() << false << "";
        QTest::newRow("infinity") << QVariant(qInf()) << false << "";
        QTest::newRow("money two decimals") << QVariant(12.5) << true << "12.50";
        // 0.125 is exact in binary, so it is a true half and goes to the even digit 2. The double
        // nearest 2.675 lies just below it, yet row 32 still expects 2.68.
        QTest::newRow("money half to even, down") << QVariant(0.125) << true << "0.12";
        QTest::newRow("money half to even, up") << QVariant(2.675) << true << "2.68";
        QTest::newRow("money below half") << QVariant(1.0049) << true << "1.00";
        // -0.001 rounds to zero at two places, and the sign is not kept.
        QTest::newRow("money no negative zero") << QVariant(-0.001) << true << "0.00";
        QTest::newRow("money of text that is no number") << QVariant("abc") << true << "";
        QTest::newRow("money null") << QVariant() << true << "";
    }
    void formatNumber()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, money);
        QFETCH(QString, expected);
        const auto style = money ? number::Style::Money : number::Style::General;
        QCOMPARE(number::format(value, style), expected);
        // What a settled value is stored as prints the same.
        if (value.typeId() == QMetaType::Double && !expected.isEmpty())
            QCOMPARE(number::format(number::settle(value.toDouble(), style), style), expected);
    }

    void parseDate_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("expected"); // invalid: refused
        QTest::newRow("ISO") << "2024-05-01" << QDate(2024, 5, 1);
        QTest::newRow("ISO with time") << "2024-05-01 13:00:00" << QDate(2024, 5, 1);
        QTest::newRow("年月日") << "2024年05月01日" << QDate(2024, 5, 1);
        // Accepted years run from 1 to 9999. Rows 59 to 61 show that a negative year, year 0 and a
        // five-digit year are all refused.
        QTest::newRow("year 1") << "0001-01-01" << QDate(1, 1, 1);
        QTest::newRow("year 9999") << "9999-12-31" << QDate(9999, 12, 31);
        QTest::newRow("negative year") << "-2026-01-01" << QDate();
        QTest::newRow("year 0") << "0000-01-01" << QDate();
        QTest::newRow("five-digit year") << "10000-01-01" << QDate();
        QTest::newRow("no such day") << "2024-02-30" << QDate();
        QTest::newRow("blank") << "  " << QDate();
    }
    void parseDate()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, expected);
        const auto parsed = text::parseDate(typed);
        // `value_or(QDate())` turns a refusal into an invalid date, so a refusal compares equal to
        // the rows that expect `QDate()`.
        QCOMPARE(parsed.value_or(QDate()), expected);
    }

    void parseNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("expected");
        QTest::newRow("plain") << QStringLiteral("12.5") << true << 12.5;
        QTest::newRow("blanks around") << QStringLiteral("  7 ") << true << 7.0;
        QTest::newRow("signed, leading point") << QStringLiteral("-.5") << true << -0.5;
        QTest::newRow("trailing point") << QStringLiteral("3.") << true << 3.0;
        QTest::newRow("exponent") << QStringLiteral("1e3") << true << 1000.0;
        // Only a point is read as the decimal separator. A decimal comma, digit grouping and
        // full-width digits are all refused, not read as numbers.
        QTest::newRow("decimal comma") << QStringLiteral("1,5") << false << 0.0;
        QTest::newRow("grouping") << QStringLiteral("1 000") << false << 0.0;
        QTest::newRow("empty") << QStringLiteral("") << false << 0.0;
        QTest::newRow("text") << QStringLiteral("abc") << false << 0.0;
        // 1e400 is beyond the range of a double, so it is refused rather than returned as
        // infinity.
        QTest::newRow("overflow") << QStringLiteral("1e400") << false << 0.0;
        QTest::newRow("full-width digits") << QStringLiteral("１２") << false << 0.0;
    }
    void parseNumber()
    {
        QFETCH(QString, typed);
        QFETCH(bool, valid);
        QFETCH(double, expected);
        const auto parsed = text::parseNumber(typed);
        QCOMPARE(parsed.has_value(), valid);
        // The expected value is only meaningful for valid rows; the others carry 0.0 as filler.
        if (valid)
            QCOMPARE(*parsed, expected);
    }

    void roundHalfEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("expected");
        QTest::newRow("half down to even") << 0.125 << 2 << 0.12;
        QTest::newRow("half up to even") << 0.135 << 2 << 0.14;
        // As a double, 2.675 is slightly below the half, yet it still rounds up to 2.68. The rows
        // expect the typed decimal half to count, not the exact binary value.
        QTest::newRow("typed half below its double") << 2.675 << 2 << 2.68;
        QTest::newRow("not a half") << 1.0049 << 2 << 1.0;
        // Half-to-even also applies to negatives: -2.5 goes to -2, not -3.
        QTest::newRow("negative half") << -2.5 << 0 << -2.0;
        // 0.00005 is half of the fourth place, so it rounds to the even digit 0.
        QTest::newRow("four places") << 0.00005 << 4 << 0.0;
    }
    void roundHalfEven()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(double, expected);
        QCOMPARE(text::roundHalfEven(value, decimals), expected);
    }

    void cutGbk_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fits") << QStringLiteral("ab中") << 4 << QStringLiteral("ab中");
        // With a budget of 5, "ab" takes 2 bytes and 中 brings the total to 4. Adding 文 would make
        // 6, so the cut falls before it, never through a character.
        QTest::newRow("never half a character") << QStringLiteral("ab中文") << 5 << QStringLiteral("ab中");
        QTest::newRow("ascii counts one byte") << QStringLiteral("abcdef") << 3 << QStringLiteral("abc");
        // The emoji counts as one byte, so "a😀" fills the budget of 2 exactly and "b" is dropped.
        QTest::newRow("outside GBK counts one byte") << QStringLiteral("a😀b") << 2 << QStringLiteral("a😀");
        // A budget smaller than the first character, or a budget of zero, gives a null string, not
        // part of a character.
        QTest::newRow("nothing fits") << QStringLiteral("中") << 1 << QString();
        QTest::newRow("zero") << QStringLiteral("abc") << 0 << QString();
    }
    void cutGbk()
    {
        QFETCH(QString, input);
        QFETCH(int, bytes);
        QFETCH(QString, expected);
        QCOMPARE(text::cutGbk(input, bytes), expected);
    }
};

// The test runs without a GUI application, because only text functions are exercised.
QTEST_GUILESS_MAIN(TestText)
#include "test_text.moc"
