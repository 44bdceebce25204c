/*
 * Checks the draft header in two parts. charges::total adds six charge texts, or returns a message
 * naming a text that is not a number. DraftHeader checks each typed box, keeps what it accepts and
 * writes it on post, so a reopened session reads it back. The total is compared twice, as
 * formatted text and as the stored double, so the value kept must equal what the box shows.
 */
#include "core/drafting/charges.h"
#include "core/drafting/draft_header.h"
#include "core/drafting/shipper_tree.h"
#include "core/session/session.h"
#include "core/util/number_format.h"
#include "support/temp_session.h"

#include <QTest>

using namespace velquor;

class TestDraftHeader : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives six charge texts; expected is the formatted total or, when a text does not
    // parse, the refusal message quoting that text.
    void total_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("expected"); // the zje text, or the error message
        // 150.125 is exact in binary, so it becoming 150.12 rather than 150.13 shows rounding half
        // to even; adding the 10 gives 160.12.
        QTest::newRow("half-even weight charge")
            << QStringList{"0", number::format(charges::weightCharge(100.125 + 50)), "10", "0", "0", "0"}
            << "160.12";
        // 0.1 + 0.2 is 0.30000000000000004 as a double, yet the total must read and store 0.3.
        QTest::newRow("general format") << QStringList{"0.1", "0.2", "0", "0", "0", "0"} << "0.3";
        // 437.8 + 43.78 + 10 only comes to exactly 491.58 once the binary error of the sum is
        // rounded away.
        QTest::newRow("sum not exact in binary")
            << QStringList{"437.8", "0", "43.78", "0", "10", "0"} << "491.58";
        QTest::newRow("whole number") << QStringList{"40", "60", "0", "0", "0", "0"} << "100";
        QTest::newRow("not a number") << QStringList{"1e", "0", "0", "0", "0", "0"} << "“1e”不是有效的数字";
    }
    void total()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, expected);
        const auto sum = charges::total(texts);
        QCOMPARE(sum.ok() ? number::format(*sum) : sum.error(), expected);
        if (sum) // what is stored is what the box shows
            QCOMPARE(*sum, expected.toDouble());
    }

    // Accepted texts survive post and a reopen: a slash-separated date comes back as a date value
    // in ISO form, while plain text and numbers come back as typed.
    void leavingABoxSavesIt()
    {
        testing::TempSession t;
        const qint64 psid = *shipper_tree::addShipper(t.session->db(), 0, "Acme");
        DraftHeader &header = t.session->draftHeader();
        QVERIFY(header.load(psid).ok());
        QVERIFY(header.setText("收货人", "北京中关村").ok());
        QVERIFY(header.setText("日期1", "2024/5/3").ok());
        QVERIFY(header.setText("燃油附加费", "12.5").ok());
        QVERIFY(header.post().ok());
        // The second load follows reopen, so the values checked are those that post stored.
        t.reopen();
        DraftHeader &again = t.session->draftHeader();
        QVERIFY(again.load(psid).ok());
        QCOMPARE(again.text("收货人"), QString("北京中关村"));
        QCOMPARE(again.value("日期1").toString(), QString("2024-05-03"));
        QCOMPARE(again.text("燃油附加费"), QString("12.5"));
    }

    // A refused text returns its message and leaves the header out of editing mode, so nothing is
    // pending to post.
    void badValuesAreRefused()
    {
        testing::TempSession t;
        const qint64 psid = *shipper_tree::addShipper(t.session->db(), 0, "Acme");
        DraftHeader &header = t.session->draftHeader();
        QVERIFY(header.load(psid).ok());
        QCOMPARE(header.setText("日期1", "5月3").error(), QString("“5月3”不是有效的日期"));
        QCOMPARE(header.setText("地面运费", "abc").error(), QString("“abc”不是有效的数字"));
        QVERIFY(!header.isEditing());
    }
};

QTEST_GUILESS_MAIN(TestDraftHeader)
#include "test_draft_header.moc"
