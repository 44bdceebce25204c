/*
 * Checks the label sheet and the labels command. Installing the default templates gives an A4
 * label template of labelsPerSheet labels whose object groups do not overlap, and installing again
 * keeps a user's edited file. fillText replaces {column} placeholders from a goods row, and
 * parseCount turns typed text into a count that hideLabels and labelPrintJob use to choose how
 * many labels print. A code the barcode cannot encode gives a notice plus an error in each
 * barcode's place. The velquor-cli labels command is run as a separate process and its PDF is read
 * back.
 */
#include "core/refdata/goods_row.h"
#include "print/default_templates.h"
#include "print/label_template.h"
#include "print/print_page.h"
#include "print/template_file.h"
#include "support/pdf_words.h"
#include "support/temp_session.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace velquor;
using namespace velquor::print;
using namespace Qt::StringLiterals;

namespace {

// The sample goods row. The code can be changed for the barcode case, and 进价 is null for the
// empty-column case.
QVariantMap screws(const QString &code = u"0012"_s)
{
    return {{u"编号"_s, 1},    {u"商品编号"_s, code},   {u"名称"_s, u"不锈钢螺丝"_s}, {u"单位"_s, u"盒"_s},
            {u"售价"_s, 12.5}, {u"含税单价"_s, 14.125}, {u"进价"_s, QVariant()},      {u"单位数量"_s, 100.0}};
}

/// How many words of the PDF hold `text` (a price is printed as "￥12.50").
qsizetype countWord(const QString &pdf, const QString &text)
{
    // Words are matched by containment, so a price printed as "￥12.50" counts once for "12.50".
    qsizetype n = 0;
    for (const testing::PdfWord &w : testing::pdfWords(pdf))
        n += w.text.contains(text);
    return n;
}

struct Cli
{
    int exitCode;
    QString err;
};

Cli cli(const QStringList &args)
{
    QProcess p;
    // Waits up to 60 s and returns the exit code with standard error decoded as UTF-8.
    p.start(qEnvironmentVariable("VELQUOR_BIN_DIR") + u"/velquor-cli"_s, args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

class TestLabels : public QObject
{
    Q_OBJECT
private slots:
    void shippedTemplateHoldsSixtySeparateLabels()
    {
        QTemporaryDir dir;
        QVERIFY(installDefaultTemplates(dir.path()));
        const auto tmpl = label_template::load(dir.path());
        QVERIFY2(tmpl, qPrintable(tmpl.error()));
        // The sheet is A4 in millimetres.
        QCOMPARE(tmpl->pageSize(), QSizeF(210, 297));
        // Each label's objects lie on the sheet and within a box that no other label touches.
        const QRectF sheet(QPointF(0, 0), tmpl->pageSize());
        QList<QRectF> labels;
        for (int k = 1; k <= label_template::labelsPerSheet; ++k) {
            QRectF label;
            for (const QString &name : label_template::labelObjectNames(k)) {
                QVERIFY2(sheet.contains(tmpl->find(name)->box), qPrintable(name));
                // A label's box is the union of its objects' boxes. Each object must lie inside
                // the sheet, and the union must not meet any earlier label's box.
                label = label.united(tmpl->find(name)->box);
            }
            for (const QRectF &other : std::as_const(labels))
                QVERIFY2(!other.intersects(label), qPrintable(QString::number(k)));
            labels.append(label);
        }
        // A label template the user edited stays as it is.
        QFile edited(label_template::path(dir.path()));
        QVERIFY(edited.open(QIODevice::WriteOnly));
        edited.write("{\"edited\": true}");
        edited.close();
        // Installing again must succeed and leave the edited label file untouched.
        QVERIFY(installDefaultTemplates(dir.path()));
        QVERIFY(edited.open(QIODevice::ReadOnly));
        QCOMPARE(edited.readAll(), QByteArray("{\"edited\": true}"));
    }

    void fillsColumnsNamedInTheText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("price as money") << u"{售价}"_s << u"12.50"_s;
        // 14.125 rounds half to even to 14.12, and the text around the placeholder is kept.
        QTest::newRow("money rounds half to even") << u"含税 {含税单价}"_s << u"含税 14.12"_s;
        // A code is substituted as text, so its leading zeros stay.
        QTest::newRow("code keeps its zeros") << u"{商品编号}"_s << u"0012"_s;
        QTest::newRow("unit") << u"元/{单位}"_s << u"元/盒"_s;
        // When every named column is empty, the whole text comes out empty, not "进价 ".
        QTest::newRow("only empty columns") << u"进价 {进价}"_s << QString();
        // A name that is not a column stays in the text with its braces.
        QTest::newRow("not a column") << u"{无此列}"_s << u"{无此列}"_s;
    }
    void fillsColumnsNamedInTheText()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(label_template::fillText(text, screws()), expected);
    }

    void countTellsHowManyLabelsPrint_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("shown"); // -1: refused
        QTest::newRow("0 hides all") << u"0"_s << 0;
        QTest::newRow("5") << u"5"_s << 5;
        QTest::newRow("60 hides none") << u"60"_s << 60;
        // Counts above labelsPerSheet are clamped to 60, even when they are far too large for an
        // int.
        QTest::newRow("61 hides none") << u"61"_s << 60;
        QTest::newRow("huge") << u"99999999999"_s << 60;
        // Full-width digits and surrounding blanks are accepted.
        QTest::newRow("full-width, blanks") << u" ７ "_s << 7;
        QTest::newRow("empty") << u"  "_s << -1;
        QTest::newRow("fraction") << u"1.5"_s << -1;
        QTest::newRow("negative") << u"-3"_s << -1;
        QTest::newRow("letters") << u"abc"_s << -1;
    }
    void countTellsHowManyLabelsPrint()
    {
        QFETCH(QString, typed);
        QFETCH(int, shown);
        const auto count = label_template::parseCount(typed);
        QCOMPARE(count.ok(), shown >= 0);
        if (!count) {
            // A refusal gives either the please-enter message, for blank text, or a message
            // containing 不是整数.
            QVERIFY(count.error() == u"请先输入打印条码数量!"_s || count.error().contains(u"不是整数"_s));
            return;
        }
        QCOMPARE(*count, shown);
        QTemporaryDir dir;
        QVERIFY(installDefaultTemplates(dir.path()));
        auto tmpl = label_template::load(dir.path());
        QVERIFY(tmpl);
        // Labels 1..count stay visible and every later label's objects are hidden. A count of 0
        // hides all of them.
        label_template::hideLabels(*tmpl, *count);
        for (int k = 1; k <= label_template::labelsPerSheet; ++k)
            for (const QString &name : label_template::labelObjectNames(k))
                QVERIFY2(tmpl->find(name)->visible == (k <= shown), qPrintable(name));
        // What is hidden is not printed.
        const auto job = label_template::labelPrintJob(dir.path(), screws(), *count);
        QVERIFY2(job, qPrintable(job.error()));
        QVERIFY(job->notice.isEmpty());
        const QString pdf = dir.filePath(u"labels.pdf"_s);
        QVERIFY(job->writePdf(pdf));
        // Hidden labels must leave no words in the PDF, so both the name and the price appear
        // exactly count times.
        QCOMPARE(countWord(pdf, u"不锈钢螺丝"_s), shown);
        QCOMPARE(countWord(pdf, u"12.50"_s), shown);
    }

    void codeTheBarcodeCannotCarryPrintsAnErrorInItsPlace()
    {
        QTemporaryDir dir;
        QVERIFY(installDefaultTemplates(dir.path()));
        // A code with Chinese letters cannot be carried by the barcode, yet the job is still
        // built.
        const auto job = label_template::labelPrintJob(dir.path(), screws(u"螺丝A1"_s), 3);
        QVERIFY2(job, qPrintable(job.error()));
        QVERIFY2(job->notice.contains(u"螺丝A1"_s), qPrintable(job->notice));
        // The notice names the code once even though three labels carry it.
        QCOMPARE(job->notice.count(u"螺丝A1"_s), 1);
        const QString pdf = dir.filePath(u"labels.pdf"_s);
        QVERIFY(job->writePdf(pdf));
        const QString text = testing::pdfText(pdf);
        // Each of the three labels prints the error text in its barcode's place while its other
        // fields still print.
        QCOMPARE(text.count(u"无法生成条码"_s), 3);
        QCOMPARE(countWord(pdf, u"不锈钢螺丝"_s), 3);
        // The waybill's barcodes still refuse the page: nothing half-printed there.
        Template t = *label_template::load(dir.path());
        // Setting the code directly on a barcode object goes around the label job, and prepare
        // refuses the page.
        t.find(u"barcode1"_s)->text = u"螺丝A1"_s;
        QVERIFY(!PrintPage::prepare(t).ok());
    }

    void cliWritesTheLabelsOfOneGoodsRow()
    {
        testing::TempSession t;
        // The goods row is put in sp, and the lookup below checks that the command can find it by
        // code before the CLI runs.
        testing::execOrFail(t.session->db(),
                            u"INSERT INTO sp (商品编号, 名称, 单位, 售价, 含税单价) VALUES (?, ?, ?, ?, ?)"_s,
                            {u"6901234567892"_s, u"精密量具"_s, u"箱"_s, 128.5, 145.21});
        QCOMPARE(goodsRowByCode(t.session->db(), u"6901234567892"_s)->value(u"名称"_s).toString(),
                 u"精密量具"_s);
        const QString pdf = t.dir.filePath(u"labels.pdf"_s);
        const QString dir = t.dir.path();
        Cli r = cli(
            {u"labels"_s, u"6901234567892"_s, u"--count"_s, u"2"_s, u"--pdf"_s, pdf, u"--data-dir"_s, dir});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(countWord(pdf, u"精密量具"_s), 2);
        // The price 128.5 prints as money, "128.50", once on each of the two labels.
        QCOMPARE(countWord(pdf, u"128.50"_s), 2);
        QVERIFY(testing::pdfText(pdf).contains(u"6901234567892"_s));

        // An unknown code or a bad count: a Chinese message, exit 1, no file.
        QVERIFY(QFile::remove(pdf));
        r = cli({u"labels"_s, u"NOPE"_s, u"--count"_s, u"2"_s, u"--pdf"_s, pdf, u"--data-dir"_s, dir});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(u"没有商品编号为“NOPE”的商品"_s), qPrintable(r.err));
        r = cli(
            {u"labels"_s, u"6901234567892"_s, u"--count"_s, u"2.5"_s, u"--pdf"_s, pdf, u"--data-dir"_s, dir});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(u"不是整数"_s), qPrintable(r.err));
        QVERIFY(!QFile::exists(pdf));
    }
};

QTEST_MAIN(TestLabels)
#include "test_labels.moc"
