/*
 * Tests report printing at two levels. It calls the print module directly to build page headers
 * and to split a grid over pages, and it runs the report command of velquor-cli end to end,
 * checking its tab-separated output, its errors and its PDF. addFixture seeds two waybills, one
 * for shipper ABC and one for XYZ, and sets the company name that appears in the statement header.
 * The PDF test writes column switches to the database with PrintColumns before running the CLI, so
 * the printed columns come from the settings saved in that session.
 */
#include "core/reports/print_columns.h"
#include "core/util/text.h"
#include "print/statement_print.h"
#include "support/temp_session.h"

#include <QProcess>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTest>

using namespace velquor;

namespace {

// Standard output is kept here because the report command writes its table there.
struct Run
{
    int exitCode;
    QString out;
    QString err;
};

Run cli(const QStringList &args)
{
    QProcess p;
    p.start(qEnvironmentVariable("VELQUOR_BIN_DIR") + "/velquor-cli", args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Because blanks are removed, every expected string below is written without spaces, for example
// "第1页共1页".
QString pdfText(const QString &path)
{
    QProcess p;
    p.start("pdftotext", {"-layout", path, "-"});
    p.waitForFinished(60000);
    // Some Han characters come out as Kangxi radicals (NFKC folds most of them back, 页 not); the
    // blanks of the layout are not the document's.
    return QString::fromUtf8(p.readAllStandardOutput())
        .normalized(QString::NormalizationForm_KC)
        .replace(QChar(0x2EDA), QChar(u'页'))
        .remove(' ');
}

// ABC's line amounts to 130 and XYZ's to 35. Their sum, 165, is what the receipt for all shippers
// is checked for.
void addFixture(const QSqlDatabase &db)
{
    testing::execOrFail(db, "UPDATE 销货单位 SET 中文名称 = '深圳捷运航空货运代理有限公司'");
    testing::execOrFail(db, "INSERT INTO shd (送货单号, 日期, 状态, 客户名称) VALUES "
                            "('202401150001', '2024-01-15', '已打印', 'ABC'), "
                            "('202401160001', '2024-01-16', '已打印', 'XYZ')");
    testing::execOrFail(db, "INSERT INTO shdsp (送货单号, id, 散数, 单位数量, 数量, 售价, 金额, 名称) VALUES "
                            "('202401150001', 1, 2, 18, 20, 6.5, 130, '电子元件'), "
                            "('202401160001', 1, 1, 5, 5, 7, 35, '服装')");
}

} // namespace

class TestReportPrint : public QObject
{
    Q_OBJECT
private slots:
    // Header parts are lines joined by \r. A statement for no particular shipper leaves the left
    // part empty, while a receipt always keeps the "托运人:" label, with nothing after it when no
    // shipper is given.
    void headers_data()
    {
        QTest::addColumn<bool>("receipt");
        QTest::addColumn<QString>("shipper");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("centre");
        QTest::newRow("statement for a shipper") << false << "ABC"
                                                 << "\r托运人:ABC"
                                                 << "捷运\r对 账 单";
        QTest::newRow("statement for everyone") << false << ""
                                                << ""
                                                << "捷运\r对 账 单";
        QTest::newRow("receipt for a shipper") << true << "ABC"
                                               << "\r托运人:ABC"
                                               << "捷运\r收 据";
        QTest::newRow("receipt for everyone") << true << ""
                                              << "\r托运人:"
                                              << "捷运\r收 据";
    }

    void headers()
    {
        QFETCH(bool, receipt);
        QFETCH(QString, shipper);
        QFETCH(QString, left);
        QFETCH(QString, centre);
        const QDate today(2024, 5, 1);
        const print::PageHeader h = receipt ? print::receiptHeader("捷运", shipper, today)
                                            : print::statementHeader("捷运", shipper, today);
        QCOMPARE(h.left, left);
        QCOMPARE(h.centre, centre);
        // The right part carries the &[Page] and &[Pages] placeholders. headerLines splits it at
        // \r and fills them in: for page 2 of 3 the leading \r gives an empty first line, and the
        // second line reads "第2页 共3页".
        QCOMPARE(h.right, "\r日期：" + text::formatShortDate(today) + "  第&[Page]页 共&[Pages]页");
        QCOMPARE(print::headerLines(h.right, 2, 3),
                 QStringList({"", "日期：" + text::formatShortDate(today) + "  第2页 共3页"}));
    }

    void wideAndLongGridsContinueOnMorePages()
    {
        // 10 columns of 100 pixels take two bands of a portrait page; 200 rows several runs.
        QStandardItemModel model(200, 10);
        print::GridPrint grid;
        grid.model = &model;
        for (int c = 0; c < 10; ++c)
            grid.columns.append({c, QString("C%1").arg(c), 100, Qt::AlignLeft, c == 9 ? "sum" : ""});
        grid.header = print::statementHeader("捷运", "", QDate(2024, 5, 1));
        const QList<print::GridPage> pages = print::paginate(grid);
        // With two column bands, pages come in pairs that cover the same rows. Several row runs
        // give at least four pages, and the count is always even.
        QVERIFY(pages.size() >= 4 && pages.size() % 2 == 0);
        QList<int> rowsSeen(200, 0);
        for (int i = 0; i < pages.size(); ++i) {
            const print::GridPage &p = pages[i];
            const bool firstBand = i % 2 == 0;
            // An even index is the left band: it starts at column 0 and ends where its partner
            // begins. An odd index picks up at the previous page's end column and runs to column
            // 10.
            QCOMPARE(p.firstColumn, firstBand ? 0 : pages[i - 1].endColumn);
            QCOMPARE(p.endColumn, firstBand ? pages[i + 1].firstColumn : 10);
            // The footer flag is set only on the last pair of pages, that is, the final row run in
            // both bands.
            QCOMPARE(p.footer, i >= pages.size() - 2);
            for (int r = p.firstRow; r < p.endRow; ++r)
                ++rowsSeen[r];
        }
        // Every row is seen exactly twice, once in each band, so no row is dropped or repeated
        // within a band.
        QCOMPARE(rowsSeen, QList<int>(200, 2));

        // Landscape takes the ten columns in one band.
        grid.orientation = QPageLayout::Landscape;
        // In landscape, every page spans all ten columns.
        for (const print::GridPage &p : print::paginate(grid))
            QCOMPARE(p.endColumn - p.firstColumn, 10);
    }

    // With --shipper % both shippers are listed: a header row, then one tab-separated row per
    // shipper with its freight.
    void cliWritesColumnsAndRefusesMissingBoxes()
    {
        testing::TempSession t;
        addFixture(t.session->db());
        const QString dir = t.dir.path();
        Run r = cli({"report", "空运统计报表(客户)", "--shipper", "%", "--data-dir", dir});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(r.out, QString("托运人\t航空运费\nABC\t130\nXYZ\t35\n"));

        // A month report without --to exits with 1 and the message that the date cannot be empty.
        r = cli({"report", "month", "--from", "2024/1/1", "--data-dir", dir});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err.trimmed(), QString("日期不能为空!"));
        // A date that cannot be parsed is quoted back in the error.
        r = cli({"report", "statement", "--from", "2024/1/1", "--to", "yesterday", "--data-dir", dir});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("yesterday"), qPrintable(r.err));
    }

    void statementPdfHasHeaderAndOnlyTheSwitchedOnColumns()
    {
        QVERIFY2(!QStandardPaths::findExecutable("pdftotext").isEmpty(),
                 "pdftotext (poppler-utils) is needed");
        testing::TempSession t;
        addFixture(t.session->db());
        auto settings = reports::PrintColumns::read(t.session->db());
        QVERIFY(settings);
        // Only five fields are switched on, and 送货单号 is switched off again, so four columns are
        // printed.
        for (const reports::PrintColumnSwitch &s : reports::printColumnSwitches())
            settings->set(s.field,
                          QStringList({"日期", "送货单号", "客户名称", "名称", "金额"}).contains(s.field));
        settings->set("送货单号", false);
        QVERIFY(settings->write(t.session->db()).ok());

        const QString pdf = t.dir.filePath("statement.pdf");
        Run r = cli({"report", "空运对账单", "--shipper", "ABC", "--pdf", pdf, "--data-dir", t.dir.path()});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QString text = pdfText(pdf);
        for (const char *expected : {"深圳捷运航空货运代理有限公司", "对账单", "托运人:ABC", "第1页共1页",
                                     "托运人", "货物名称", "航空运费", "电子元件", "130"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(expected + ("\n" + text)));
        // The header date is today's, not the waybill's, because the CLI prints with the current
        // date.
        QVERIFY2(text.contains("日期:" + text::formatShortDate(QDate::currentDate())), qPrintable(text));
        // The short date may contain spaces, which are removed here to match pdfText.
        QVERIFY(text.contains(text::formatShortDate(QDate(2024, 1, 15)).remove(' ')));
        // The number column is off, so neither its caption nor the number appears, and XYZ's goods
        // 服装 are not on ABC's statement.
        QVERIFY(!text.contains("打印单号") && !text.contains("202401150001") && !text.contains("服装"));

        // Without --shipper the receipt covers both shippers: the label stands alone, and both
        // goods and the sum 165 appear.
        r = cli(
            {"report", "statement", "--pdf", pdf, "--receipt", "--landscape", "--data-dir", t.dir.path()});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        text = pdfText(pdf);
        QVERIFY(text.contains("收据") && text.contains("托运人:") && text.contains("服装") &&
                text.contains("165"));
    }
};

QTEST_MAIN(TestReportPrint)
#include "test_report_print.moc"
