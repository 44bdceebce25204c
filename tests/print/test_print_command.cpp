/*
 * Tests the velquor-cli print command end to end. Each test fills a temporary session database
 * with waybills, runs the executable found under VELQUOR_BIN_DIR as a child process, and reads the
 * PDF it writes back as text. TempSession gives each test its own database and data directory, and
 * the CLI is pointed at that directory with --data-dir, so the test can query the same database
 * the command used. One test calls IssuedWaybill::load directly to check line order and the
 * message for an unknown number. The failure cases first run one good print, which installs the
 * template, then spoil one input and expect a one-line error, a nonzero exit and no output file.
 */
#include "core/waybills/issued_waybill.h"
#include "print/template_file.h"
#include "print/waybill_template.h"
#include "support/pdf_words.h"
#include "support/temp_session.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace velquor;

namespace {

// Result of one CLI run: the exit code and standard error; standard output is not kept because the
// print command is judged by its PDF.
struct Run
{
    int exitCode;
    QString err;
};

// The wait is capped at 60000 ms, and the exit code and standard error are read whether or not the
// process finished in time.
Run cli(const QStringList &args)
{
    QProcess p;
    p.start(qEnvironmentVariable("VELQUOR_BIN_DIR") + "/velquor-cli", args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

/// One issued waybill with its lines stored out of id order.
void addWaybill(const QSqlDatabase &db)
{
    // The header total of 130 and status 已收款 are what the print test expects to find unchanged
    // after printing.
    testing::execOrFail(
        db, "INSERT INTO shd (送货单号, 日期, 状态, 客户名称, 始发站, 目的站, 预付, 到付, 总金额) "
            "VALUES ('202405010007', '2024-05-01', '已收款', '华强电子有限公司', '深圳', '北京', 1, 0, 130)");
    // Line ids are inserted as 9 then 4, so insertion order and id order differ; the load test
    // expects 仪器配件 (id 4) first. The two lines of 130 each add up to the 260.00 the print test
    // looks for.
    for (const auto &[id, goods] : {std::pair{9, "电子元件"}, std::pair{4, "仪器配件"}})
        testing::execOrFail(db,
                            "INSERT INTO shdsp (送货单号, id, 散数, 单位数量, 数量, 售价, 金额, 名称) "
                            "VALUES ('202405010007', ?, 2, 18, 20, 6.5, 130, ?)",
                            {id, QString::fromUtf8(goods)});
}

/// A waybill of twelve lines: goods 货物01 to 货物12, n pieces of 1.5 n kg at 10.25 a kg each; a
/// carrier's air waybill number, and sizes on lines 1 and 7.
void addTwelveLineWaybill(const QSqlDatabase &db)
{
    testing::execOrFail(
        db, "INSERT INTO shd (送货单号, 日期, 状态, 客户名称, 始发站, 目的站, 预付, 到付) "
            "VALUES ('202405010012', '2024-05-01', '未打印', '华强电子有限公司', '深圳', '北京', 1, 0)");
    // Line n stores 散数 n, 单位数量 and 数量 1.5 n, price 10.25 and amount 15.375 n (1.5 n × 10.25). For
    // n = 6 this gives 6, 9, 9, 10.25, 92.25, which the continuation page is expected to show.
    for (int n = 1; n <= 12; ++n)
        testing::execOrFail(
            db,
            "INSERT INTO shdsp (送货单号, id, 散数, 单位数量, 数量, 售价, 金额, 名称) "
            "VALUES ('202405010012', ?, ?, ?, ?, 10.25, ?, ?)",
            {n, n, 1.5 * n, 1.5 * n, 15.375 * n, QString("货物%1").arg(n, 2, 10, QChar('0'))});
    // The carrier's number is checked to appear only when the full form is printed.
    testing::execOrFail(db,
                        "INSERT INTO awb_no (送货单号, 航空运单号) VALUES ('202405010012', '781-12345675')");
    testing::execOrFail(db, "INSERT INTO shdsp_size (送货单号, id, 序号, 件数, 长, 宽, 高) VALUES "
                            "('202405010012', 1, 1, 1, 60, 40, 30), ('202405010012', 7, 1, 2, 50, 50, 50)");
}

// Reads the page count from pdfinfo's output and returns -1 when that output has no "Pages:" line.
int pageCount(const QString &path)
{
    QProcess p;
    p.start("pdfinfo", {path});
    p.waitForFinished(60000);
    const QString info = QString::fromUtf8(p.readAllStandardOutput());
    const auto m = QRegularExpression("Pages:\\s+(\\d+)").match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

class TestPrintCommand : public QObject
{
    Q_OBJECT
private slots:
    // Lines come back in id order, not insertion order, and an unknown number gives an error that
    // quotes the number.
    void issuedWaybillLoadsWithLinesById()
    {
        testing::TempSession t;
        addWaybill(t.session->db());
        const auto w = IssuedWaybill::load(t.session->db(), "202405010007");
        QVERIFY2(w, qPrintable(w.error()));
        QCOMPARE(w->header.value("客户名称").toString(), QString("华强电子有限公司"));
        QCOMPARE(w->lines.size(), 2);
        QCOMPARE(w->lines[0].value("名称").toString(), QString("仪器配件"));
        QCOMPARE(IssuedWaybill::load(t.session->db(), "999").error(),
                 QString("没有打印单号为“999”的空运单。"));
    }

    // The price is printed with two decimals (6.50), and the two 130 lines give the total 260.00.
    void printsThePdfAndLeavesTheStatus()
    {
        QVERIFY2(!QStandardPaths::findExecutable("pdftotext").isEmpty(),
                 "pdftotext (poppler-utils) is needed");
        testing::TempSession t;
        addWaybill(t.session->db());
        const QString pdf = t.dir.filePath("out.pdf");
        const Run r = cli({"print", "202405010007", "--pdf", pdf, "--data-dir", t.dir.path()});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QString text = testing::pdfText(pdf);
        QVERIFY2(text.contains("华强电子有限公司"), qPrintable(text));
        QVERIFY(text.contains("仪器配件") && text.contains("6.50") && text.contains("260.00"));
        QCOMPARE(testing::scalarOrFail(t.session->db(), "SELECT 状态 FROM shd").toString(),
                 QString("已收款"));
        // The shipped template was installed on the way, and is never printed with its picture.
        QVERIFY(QFile::exists(print::waybill_template::path(t.dir.path())));
        // Without --full-form, the form's own caption text is absent from the PDF.
        QVERIFY(!text.contains("Shipper's Name"));
    }

    // Each case is run once as an overlay on a preprinted form and once as the full form.
    void linesBeyondTheFormContinueOnAPageOfTheirOwn_data()
    {
        QTest::addColumn<bool>("fullForm");
        QTest::newRow("overlay") << false;
        QTest::newRow("full form") << true;
    }
    void linesBeyondTheFormContinueOnAPageOfTheirOwn()
    {
        QFETCH(bool, fullForm);
        testing::TempSession t;
        addTwelveLineWaybill(t.session->db());
        const QString pdf = t.dir.filePath("out.pdf");
        QStringList args{"print", "202405010012", "--pdf", pdf, "--data-dir", t.dir.path()};
        if (fullForm)
            args << "--full-form";
        const Run r = cli(args);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(pageCount(pdf), 2);
        // The continuation text is simplified so that the layout's columns collapse to single
        // spaces, which the row matches below depend on.
        const QString form = testing::pdfText(pdf, 1), more = testing::pdfText(pdf, 2).simplified();
        // The form: lines 1 to 5, the mark on its last goods row, and the totals of all twelve.
        QVERIFY2(form.contains("货物05") && !form.contains("货物06") && form.contains("见续页"),
                 qPrintable(form));
        QVERIFY(form.contains("1199.25"));
        // The continuation: lines 6 to 12 with their number, pieces and freight, and the same totals.
        QVERIFY2(more.contains("货物清单续页") && more.contains("打印单号:202405010012") &&
                     more.contains("托运人:华强电子有限公司") && more.contains("第 2 页,共 2 页"),
                 qPrintable(more));
        QVERIFY(!more.contains("货物05"));
        QVERIFY(more.contains("6 6 9 9 10.25 92.25 货物06"));
        QVERIFY(more.contains("12 12 18 18 10.25 184.50 货物12"));
        // 78 = 1 + 2 + … + 12 pieces, 117 = 1.5 × 78, and 1199.25 = 15.375 × 78.
        QVERIFY(more.contains("合计 78 117 1199.25"));
        // Only the full form carries the form's own captions, and the carrier's air waybill number.
        QCOMPARE(form.contains("Shipper's Name and Address"), fullForm);
        QCOMPARE(form.contains("航空货运单"), fullForm);
        QCOMPARE(form.contains("781-12345675"), fullForm);
        // Sizes and volume follow the goods name, on the form and on the continuation page (pdftotext
        // loses digits that follow Latin letters in a text run, so only the sizes are compared).
        QVERIFY2(form.contains("货物01 60×40×30cm×"), qPrintable(form));
        QVERIFY2(more.contains("货物07 50×50×50cm×"), qPrintable(more));
    }

    // Each row names a fault to inject and a fragment expected in standard error. The empty
    // fragment for "nodata" is contained in any text, so that case rests on the exit code, the
    // single line and the absence checks.
    void failuresAreOneLineAndNonZero_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("no such number") << "number"
                                        << "没有打印单号为“123”的空运单。";
        QTest::newRow("malformed template") << "malformed"
                                            << "格式错误";
        QTest::newRow("template lacks an object") << "object"
                                                  << "中没有对象“tyr”";
        QTest::newRow("pdf not writable") << "unwritable"
                                          << "不能写入文件";
        QTest::newRow("no data file") << "nodata"
                                      << "";
    }
    void failuresAreOneLineAndNonZero()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        testing::TempSession t;
        addWaybill(t.session->db());
        QString number = "202405010007", dataDir = t.dir.path(), pdf = t.dir.filePath("out.pdf");
        const QString tmplPath = print::waybill_template::path(dataDir);
        // A good first run installs the template at tmplPath, so the "malformed" and "object"
        // faults have a file to spoil. Its PDF is then removed, so the final check only sees what
        // the failing run left behind.
        QVERIFY(cli({"print", number, "--pdf", pdf, "--data-dir", dataDir}).exitCode == 0);
        QFile::remove(pdf);
        if (fault == "number")
            number = "123";
        if (fault == "malformed") {
            QFile f(tmplPath);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The template is cut off inside the objects array, so it is no longer valid JSON.
            f.write("{\"objects\": [");
        }
        if (fault == "object") {
            auto tmpl = print::loadTemplate(tmplPath);
            QVERIFY(tmpl);
            // Removes the object named tyr, which the print command requires, and saves the
            // template back.
            tmpl->objects.removeIf([](const print::TemplateObject &o) { return o.name == "tyr"; });
            QVERIFY(print::saveTemplate(*tmpl, tmplPath));
        }
        if (fault == "unwritable")
            pdf = t.dir.filePath("no/such/folder/out.pdf");
        // Points at a folder that does not exist; the last check requires that no trfp.db is
        // created there by the failing run.
        if (fault == "nodata")
            dataDir = t.dir.filePath("empty");
        const Run r = cli({"print", number, "--pdf", pdf, "--data-dir", dataDir});
        QVERIFY(r.exitCode != 0);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // A single newline means the whole error is one line.
        QCOMPARE(r.err.count(u'\n'), 1);
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(!QFile::exists(t.dir.filePath("empty/trfp.db")));
    }
};

QTEST_MAIN(TestPrintCommand)
#include "test_print_command.moc"
