#include "core/drafting/amount_in_capitals.h"

#include <QTest>

using namespace velquor;

class TestAmountInCapitals : public QObject
{
    Q_OBJECT
private slots:
    void convert_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("expected");
        const QList<QPair<double, const char *>> table = {
            {0, "零圆整"},
            {0.01, "壹分"},
            {0.09, "玖分"},
            {0.15, "壹角伍分"},
            {0.5, "伍角整"},
            {5, "伍圆整"},
            {10, "壹拾圆整"},
            {15, "壹拾伍圆整"},
            {10.3, "壹拾圆叁角整"},
            {100.05, "壹佰圆零伍分"},
            {100.5, "壹佰圆伍角整"},
            {105, "壹佰零伍圆整"},
            {1001.01, "壹仟零壹圆零壹分"},
            {1010, "壹仟零壹拾圆整"},
            {1234.56, "壹仟贰佰叁拾肆圆伍角陆分"},
            {20001, "贰万零壹圆整"},
            {20100, "贰万零壹佰圆整"},
            {100000, "壹拾万圆整"},
            {10000000, "壹仟万圆整"},
            {12345678.9, "壹仟贰佰叁拾肆万伍仟陆佰柒拾捌圆玖角整"},
            {100000001, "壹亿零壹圆整"},
            {100001000, "壹亿壹仟圆整"},
            {100000100, "壹亿零壹佰圆整"},
            {1500000000.06, "壹拾伍亿圆零陆分"},
            {1000000000000, "壹万亿圆整"},
            {1234567890123.45, "壹万贰仟叁佰肆拾伍亿陆仟柒佰捌拾玖万零壹佰贰拾叁圆肆角伍分"},
            // Rounded from the stored double, which lies just below 0.995.
            {0.995, "玖角玖分"},
            // Digits above the sixteenth are dropped.
            {1e16, "零圆整"},
            // A fraction reaching a whole yuan is written as 零角, not carried.
            {1.999, "壹圆零角整"},
            // The integer part of a negative amount is ignored.
            {-5, "零圆整"},
            {-1.5, "整"},
            // No amount at all: nothing to write.
            {qInf(), ""},
            {-qInf(), ""},
            {qQNaN(), ""},
        };
        for (const auto &[amount, text] : table)
            QTest::newRow(qPrintable(QString::number(amount, 'g', 17))) << amount << QString::fromUtf8(text);
    }
    void convert()
    {
        QFETCH(double, amount);
        QFETCH(QString, expected);
        QCOMPARE(AmountInCapitals(amount), expected);
    }
};

QTEST_GUILESS_MAIN(TestAmountInCapitals)
#include "test_amount_in_capitals.moc"
