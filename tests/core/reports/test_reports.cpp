/*
 * Tests ReportModel's four report kinds on a small fixture of waybill headers (shd) and goods
 * lines (shdsp) written directly with SQL. The tests cover rows and footer totals, refusals and
 * failed runs, the visible column titles, order when deep pages are read over many rows, chart
 * bars, and print-column switches that persist in the data file. rowsOf and visibleTitles read
 * results back through the model's ordinary API, looking columns up by field name.
 */
#include "core/drafting/field_text.h"
#include "core/reports/print_columns.h"
#include "core/reports/report_model.h"
#include "support/temp_session.h"

#include <QTest>

using namespace velquor;
using namespace velquor::reports;

namespace {

// Writes only the header's number, date, status and shipper; the other columns take their
// defaults.
void addWaybill(const QSqlDatabase &db, const QString &number, const QString &date, const QString &status,
                const QString &shipper)
{
    testing::execOrFail(db, "INSERT INTO shd (送货单号, 日期, 状态, 客户名称) VALUES (?, ?, ?, ?)",
                        {number, date, status, shipper});
}

// The weight goes into both 单位数量 and 数量, and 售价 is fixed at 1, which the footer checks rely on.
void addLine(const QSqlDatabase &db, const QString &number, int id, double pieces, double weight,
             double amount, const QString &goods)
{
    testing::execOrFail(db,
                        "INSERT INTO shdsp (送货单号, id, 散数, 单位数量, 数量, 售价, 金额, 名称) "
                        "VALUES (?, ?, ?, ?, ?, 1, ?, ?)",
                        {number, id, pieces, weight, weight, amount, goods});
}

/// Two shippers, ABC and ABC2, over two years: a waybill with two lines, one issued late on the
/// last day of January, one a year later, one without lines, and a void one.
void addFixture(const QSqlDatabase &db)
{
    // W1's lines are inserted with id 2 first; the expected rows list id 1 (39) before id 2 (130),
    // so lines are ordered by id, not by insertion.
    addWaybill(db, "W1", "2024-01-15", "已打印", "ABC");
    addLine(db, "W1", 2, 2, 18, 130, "电子元件");
    addLine(db, "W1", 1, 1, 5, 39, "服装");
    addWaybill(db, "W2", "2025-01-10", "已收款", "ABC");
    addLine(db, "W2", 1, 3, 30, 150, "电子元件");
    // W3's time of day must not push it out of a range ending on 2024/1/31.
    addWaybill(db, "W3", "2024-01-31 18:30:00", "未打印", "ABC2");
    addLine(db, "W3", 1, 1, 10, 50, "服装");
    // W4 has no lines and so shows in no statement row; in the monthly reports it gives February a
    // row with an empty amount.
    addWaybill(db, "W4", "2024-02-01", "已打印", "ABC");
    // W5 is void, so its 900 never appears in any result or total.
    addWaybill(db, "W5", "2024-01-20", "已作废", "ABC");
    addLine(db, "W5", 1, 9, 90, 900, "电子元件");
}

/// The rows of `model` as "a|b" texts of the given fields.
QStringList rowsOf(const ReportModel &model, const QStringList &fields)
{
    // One "a|b" text per row, from the fields in the given order, whatever the model's own column
    // order.
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        for (const QString &f : fields)
            cells.append(model.data(model.index(r, reportColumnIndex(f))).toString());
        out.append(cells.join('|'));
    }
    return out;
}

QStringList visibleTitles(const ReportModel &model)
{
    QStringList out;
    for (int c = 0; c < model.columnCount(); ++c)
        if (model.isColumnVisible(c))
            out.append(model.headerData(c, Qt::Horizontal).toString());
    return out;
}

// Every print switch on, so column visibility depends only on the report kind.
PrintColumns allOn()
{
    PrintColumns p;
    for (const PrintColumnSwitch &s : printColumnSwitches())
        p.set(s.field, true);
    return p;
}

} // namespace

class TestReports : public QObject
{
    Q_OBJECT
private slots:
    // An empty message means the run must succeed; otherwise rows and total are not checked.
    void fourKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("boxes"); // from, to, shipper, goods
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("total"); // footer of 金额
        QTest::addColumn<QString>("message");

        // Kinds travel through the data rows as int and are cast back to ReportKind in fourKinds.
        const int S = int(ReportKind::Statement), SM = int(ReportKind::ShipperMonth),
                  SH = int(ReportKind::Shipper), M = int(ReportKind::Month);
        const QStringList line = {"送货单号", "金额"};
        // Total 39 + 130 + 50 + 150 = 369: every non-void line, ordered by date.
        QTest::newRow("statement, every line but the void ones, by date")
            << S << QStringList{"", "", "", ""} << line << QStringList{"W1|39", "W1|130", "W3|50", "W2|150"}
            << "369"
            << "";
        QTest::newRow("statement, both ends of the range count")
            << S << QStringList{"2024/1/15", "2024/1/31", "", ""} << line
            << QStringList{"W1|39", "W1|130", "W3|50"} << "219"
            << "";
        QTest::newRow("statement, one date box alone filters nothing")
            << S << QStringList{"2024/1/16", "", "", ""} << line
            << QStringList{"W1|39", "W1|130", "W3|50", "W2|150"} << "369"
            << "";
        // "abc" matches ABC but not ABC2: 39 + 130 + 150 = 319.
        QTest::newRow("statement, ABC is that name only, any case")
            << S << QStringList{"", "", "abc", ""} << line << QStringList{"W1|39", "W1|130", "W2|150"}
            << "319"
            << "";
        // A % in the shipper box widens the match to ABC2 as well.
        QTest::newRow("statement, ABC% widens") << S << QStringList{"", "", "ABC%", ""} << line
                                                << QStringList{"W1|39", "W1|130", "W3|50", "W2|150"} << "369"
                                                << "";
        // Only lines named 服装: W1's 39 and W3's 50 give 89.
        QTest::newRow("statement, goods name")
            << S << QStringList{"", "", "", "服装"} << line << QStringList{"W1|39", "W3|50"} << "89"
            << "";
        QTest::newRow("statement, ISO and 年月日 dates")
            << S << QStringList{"2025-01-01", "2025年1月10日", "", ""} << line << QStringList{"W2|150"}
            << "150"
            << "";
        // January 2024 for ABC is 39 + 130 = 169, so the goods box (服装) does not filter this kind;
        // February comes from W4 with no amount.
        QTest::newRow("shipper and month: January of two years apart, a month without lines empty")
            << SM << QStringList{"2024/1/1", "2025/12/31", "ABC%", "服装"}
            << QStringList{"客户名称", "月份", "金额"}
            << QStringList{"ABC|2024年1月|169", "ABC|2024年2月|", "ABC|2025年1月|150", "ABC2|2024年1月|50"}
            << "369"
            << "";
        // Even a start date after every waybill leaves the shipper totals whole: ABC 319, ABC2 50.
        QTest::newRow("shipper: all dates, the dates ignored")
            << SH << QStringList{"2030/1/1", "", "ABC%", ""} << QStringList{"客户名称", "金额"}
            << QStringList{"ABC|319", "ABC2|50"} << "369"
            << "";
        // January 2024 is 169 from ABC plus 50 from ABC2, giving 219; "nobody" filters nothing.
        QTest::newRow("month: every shipper, the shipper box ignored")
            << M << QStringList{"2024/1/1", "2025/1/31", "nobody", ""} << QStringList{"月份", "金额"}
            << QStringList{"2024年1月|219", "2024年2月|", "2025年1月|150"} << "369"
            << "";
        QTest::newRow("shipper and month refused without the shipper")
            << SM << QStringList{"2024/1/1", "2024/1/31", "", ""} << QStringList() << QStringList() << ""
            << "日期和托运人不能为空!";
        QTest::newRow("shipper refused without the shipper")
            << SH << QStringList{"", "", "", ""} << QStringList() << QStringList() << ""
            << "客户不能为空!";
        QTest::newRow("month refused with one date")
            << M << QStringList{"2024/1/1", "", "ABC", ""} << QStringList() << QStringList() << ""
            << "日期不能为空!";
        // A second date that cannot be read fails the run itself, rather than being refused.
        QTest::newRow("a text that is no date empties the result")
            << M << QStringList{"2024/1/1", "2024/13/45", "", ""} << QStringList() << QStringList() << ""
            << field_text::notADateMessage("2024/13/45");
    }

    void fourKinds()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, rows);
        QFETCH(QString, total);
        QFETCH(QString, message);
        testing::TempSession t;
        addFixture(t.session->db());
        ReportModel model;
        // A statement is run first, so a refused run can be shown to leave those 4 rows in place.
        QVERIFY(model.RunReport(t.session->db(), ReportKind::Statement, {}, allOn()).ok());
        QCOMPARE(model.rowCount(), 4);

        const Status st = model.RunReport(t.session->db(), ReportKind(kind),
                                          {boxes[0], boxes[1], boxes[2], boxes[3]}, allOn());
        QCOMPARE(st.error(), message);
        if (!message.isEmpty()) {
            // A refusal leaves the earlier result; a failed run leaves none.
            const bool refused = !message.contains("2024/13/45");
            QCOMPARE(model.isOpen(), refused);
            QCOMPARE(model.rowCount(), refused ? 4 : 0);
            return;
        }
        QCOMPARE(rowsOf(model, fields), rows);
        QCOMPARE(model.footerText(reportColumnIndex("金额")), total);
        if (ReportKind(kind) != ReportKind::Statement) {
            QStringList titles = fields;
            // The statistics show 客户名称 under the title 托运人 and 金额 under 航空运费.
            titles.replaceInStrings("客户名称", "托运人").replaceInStrings("金额", "航空运费");
            QCOMPARE(visibleTitles(model), titles);
        }
    }

    // Footers: 散数 2 + 1 + 3 + 1 = 7 and 单位数量 18 + 5 + 30 + 10 = 63, with void W5 left out; 售价 gets
    // no total.
    void statementFootersSumTheLines()
    {
        testing::TempSession t;
        addFixture(t.session->db());
        ReportModel model;
        QVERIFY(model.RunReport(t.session->db(), ReportKind::Statement, {}, allOn()).ok());
        QCOMPARE(model.footerText(reportColumnIndex("散数")), QString("7"));
        QCOMPARE(model.footerText(reportColumnIndex("单位数量")), QString("63"));
        QCOMPARE(model.footerText(reportColumnIndex("数量")), QString("63"));
        QCOMPARE(model.footerText(reportColumnIndex("售价")), QString());
        QCOMPARE(visibleTitles(model).size(), 49);
        QVERIFY(!visibleTitles(model).contains("月份"));
    }

    void pagedStatementKeepsItsOrderDeepDown()
    {
        // Enough lines that deep pages are read by row key rather than by offset.
        testing::TempSession t;
        const QSqlDatabase db = t.session->db();
        // One transaction around the 1500 inserts keeps the setup short.
        testing::execOrFail(db, "BEGIN");
        for (int i = 0; i < 1500; ++i) {
            // Zero-padded numbers (N00000 to N01499) make text order agree with numeric order
            // within a date and shipper.
            const QString number = QString("N%1").arg(i, 5, 10, QChar('0'));
            addWaybill(db, number, QDate(2024, 1, 1).addDays(i % 7).toString(Qt::ISODate), "已打印",
                       QString("S%1").arg(i % 3));
            addLine(db, number, 1, 1, 1, i, "g");
        }
        testing::execOrFail(db, "COMMIT");
        ReportModel model;
        QVERIFY(model.RunReport(db, ReportKind::Statement, {}, allOn()).ok());
        QCOMPARE(model.rowCount(), 1500);
        QString previous;
        // Every row in date, shipper, number order, read from the end backwards.
        for (int r = model.rowCount() - 1; r >= 0; --r) {
            const QString key = model.value(r, reportColumnIndex("日期")).toString() + '|' +
                                model.value(r, reportColumnIndex("客户名称")).toString() + '|' +
                                model.value(r, reportColumnIndex("送货单号")).toString();
            QVERIFY2(previous.isEmpty() || key < previous, qPrintable(key));
            previous = key;
        }
    }

    void chartBarsAreTheMonthlyRows()
    {
        testing::TempSession t;
        addFixture(t.session->db());
        ReportModel model;
        QVERIFY(
            model.RunReport(t.session->db(), ReportKind::Month, {"2024/1/1", "2025/1/31", "", ""}, allOn())
                .ok());
        // One bar per monthly row, with the row's total as its value; February 2024 is the middle
        // bar.
        const QList<ReportModel::Bar> bars = model.chartBars();
        QCOMPARE(bars.size(), 3);
        QCOMPARE(bars[0].label, QString("2024年1月"));
        QCOMPARE(bars[0].value, 219.0);
        QCOMPARE(bars[2].label, QString("2025年1月"));
        // A statement run leaves no bars.
        QVERIFY(model.RunReport(t.session->db(), ReportKind::Statement, {}, allOn()).ok());
        QVERIFY(model.chartBars().isEmpty());
    }

    void switchedOffColumnStaysOffAfterRestart()
    {
        testing::TempSession t;
        addFixture(t.session->db());
        // Settings are read from and written to the data file itself, so they survive a reopen.
        auto settings = PrintColumns::read(t.session->db());
        QVERIFY(settings);
        QVERIFY(settings->shows("送货单号")); // a new data file shows every column
        settings->set("送货单号", false);
        settings->set("其它1费用", false); // one of the three "其它费用" boxes
        QVERIFY(settings->write(t.session->db()).ok());

        t.reopen();
        auto reread = PrintColumns::read(t.session->db());
        QVERIFY(reread);
        ReportModel model;
        QVERIFY(model.RunReport(t.session->db(), ReportKind::Statement, {}, *reread).ok());
        QVERIFY(!model.isColumnVisible(reportColumnIndex("送货单号")));
        QVERIFY(!model.isColumnVisible(reportColumnIndex("其它1费用")));
        QVERIFY(model.isColumnVisible(reportColumnIndex("其它费用")));
        QVERIFY(model.isColumnVisible(reportColumnIndex("其它2费用")));
        // 49 columns less the two switched off leaves 47; the other 其它费用 boxes stay visible.
        QCOMPARE(visibleTitles(model).size(), 47);

        // The statistics show their own columns whatever the settings say.
        QVERIFY(model.RunReport(t.session->db(), ReportKind::Shipper, {"", "", "ABC", ""}, *reread).ok());
        QCOMPARE(visibleTitles(model), QStringList({"托运人", "航空运费"}));
    }

    // Each switch must name a real report column, and the 49 fields must all differ.
    void printSwitchesCoverTheStatementColumns()
    {
        // 49 switches, one per statement column, none for the month; captions as the dialog shows.
        QSet<QString> fields;
        for (const PrintColumnSwitch &s : printColumnSwitches()) {
            QVERIFY2(reportColumnIndex(s.field) >= 0, qPrintable(s.field));
            fields.insert(s.field);
        }
        QCOMPARE(fields.size(), 49);
        QVERIFY(!fields.contains("月份"));
        QCOMPARE(printColumnSwitches()[3].caption, QString("打印单号"));
        QCOMPARE(printColumnSwitches()[48].caption, QString("货物品名"));
        int total = 0;
        // The counts of switches per dialog column must add up to the 49 switches, so every switch
        // has a place.
        for (int n : printColumnsPerDialogColumn)
            total += n;
        QCOMPARE(total, 49);
    }
};

// Runs the tests without a GUI; including the moc output is needed for the Q_OBJECT class in this
// .cpp.
QTEST_GUILESS_MAIN(TestReports)
#include "test_reports.moc"
