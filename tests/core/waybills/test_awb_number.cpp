/*
 * Tests `awb_number::normalise`, which takes a typed air waybill number and either returns it in
 * the form "prefix-serial" or refuses it with a message. Each row gives the input, the expected
 * number (a null string means a refusal) and a fragment the refusal message must contain.
 */
#include "core/waybills/awb_number.h"

#include <QTest>

using namespace velquor;

class TestAwbNumber : public QObject
{
    Q_OBJECT
private slots:
    void checkDigit_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("number"); // null: refused
        QTest::addColumn<QString>("message");
        // The dash and the blanks around the parts are optional in the input; every accepted row
        // comes back as three digits, a dash and eight digits.
        QTest::newRow("with the dash") << "781-12345675"
                                       << "781-12345675"
                                       << "";
        QTest::newRow("without the dash") << "78112345675"
                                          << "781-12345675"
                                          << "";
        QTest::newRow("blanks around") << " 781 - 12345675 "
                                       << "781-12345675"
                                       << "";
        // The expected check digits fit the first seven serial digits taken modulo 7: 1234567 =
        // 7×176366 + 5 gives 5, and 0000007 gives 0.
        QTest::newRow("check digit 0") << "999-00000070"
                                       << "999-00000070"
                                       << "";
        // Empty input is accepted and gives an empty number. `QString("")` is empty but not null,
        // so this row counts as valid.
        QTest::newRow("none") << ""
                              << ""
                              << "";
        QTest::newRow("wrong digit") << "781-12345676" << QString()
                                     << "航空运单号校验位错误：应为 781-12345675";
        QTest::newRow("letters") << "78A-12345675" << QString() << "应为三位航空公司代码和八位流水号";
        QTest::newRow("serial too short") << "781-1234567" << QString() << "应为三位航空公司代码和八位流水号";
        QTest::newRow("prefix too long")
            << "7811-12345675" << QString() << "应为三位航空公司代码和八位流水号";
        QTest::newRow("full-width digits")
            << "７８１-12345675" << QString() << "应为三位航空公司代码和八位流水号";
    }
    void checkDigit()
    {
        QFETCH(QString, typed);
        QFETCH(QString, number);
        QFETCH(QString, message);
        const auto r = awb_number::normalise(typed);
        // The null-ness of the expected number decides whether success or refusal is expected.
        QCOMPARE(r.ok(), !number.isNull());
        if (r)
            QCOMPARE(*r, number);
        else
            QVERIFY2(r.error().contains(message), qPrintable(r.error()));
    }
};

QTEST_MAIN(TestAwbNumber)
#include "test_awb_number.moc"
