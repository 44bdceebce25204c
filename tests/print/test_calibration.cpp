/*
 * Exercises printer calibration, meaning an offset plus an x and y scale in percent. The tests
 * solve a calibration from two measured marks on a simulated printer and refuse readings that
 * cannot be right. They also parse typed "dx,dy,sx,sy" text, keep one calibration per printer in a
 * file under a data directory, and check that the command-line print shifts a PDF's words as
 * Calibration::map says. PrinterModel stands in for the printer: marks printed under a calibration
 * are fed through it to produce the readings.
 */
#include "print/calibration.h"
#include "print/calibration_sheet.h"
#include "print/print_job.h"
#include "support/pdf_words.h"
#include "support/temp_session.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace velquor;
using namespace velquor::print;

namespace {

// The sheet size is in millimetres and is used both for the calibration marks and for the
// calibration sheet's page.
const QSizeF paper(240, 200);

/// A printer that puts what it is sent at `shift` + `scale` × position (scale as a fraction).
struct PrinterModel
{
    QPointF shift;
    QPointF scale{1, 1};
    // For example, shift (2,-1) with scale 1 moves a mark sent to (15,15) to (17,14).
    QPointF land(const QPointF &sent) const
    {
        return {shift.x() + scale.x() * sent.x(), shift.y() + scale.y() * sent.y()};
    }
};

// Runs velquor-cli from VELQUOR_BIN_DIR, waits up to 60 s, and returns its exit code. Standard
// error is copied into err only when err is given.
int cli(const QStringList &args, QString *err = nullptr)
{
    QProcess p;
    p.start(qEnvironmentVariable("VELQUOR_BIN_DIR") + "/velquor-cli", args);
    p.waitForFinished(60000);
    if (err)
        *err = QString::fromUtf8(p.readAllStandardError());
    return p.exitCode();
}

} // namespace

// QTest data columns can hold only registered metatypes, so both types are declared here.
Q_DECLARE_METATYPE(PrinterModel)
Q_DECLARE_METATYPE(velquor::print::Calibration)

class TestCalibration : public QObject
{
    Q_OBJECT
private slots:
    void readingsGiveACalibrationThatLandsEveryMark_data()
    {
        QTest::addColumn<PrinterModel>("printer");
        QTest::addColumn<Calibration>("current");
        QTest::addColumn<Calibration>("expected");
        QTest::newRow("lands in place") << PrinterModel{} << Calibration{} << Calibration{};
        // The printer moves marks by +2 and -1, so the calibration must send them -2 and +1 at
        // 100% scale.
        QTest::newRow("offset only") << PrinterModel{{2, -1}} << Calibration{}
                                     << Calibration{{-2, 1}, 100, 100};
        // The printer prints at 0.97, so the calibration scales by 100/0.97 ≈ 103.09%.
        QTest::newRow("scale only") << PrinterModel{{}, {0.97, 0.97}} << Calibration{}
                                    << Calibration{{0, 0}, 103.09, 103.09};
        // The scales are 100/0.98 ≈ 102.04 and 100/1.01 ≈ 99.01. The offsets are the printer shift
        // divided by its scale and negated: -2/0.98 ≈ -2.04 and 1.5/1.01 ≈ 1.49.
        QTest::newRow("both") << PrinterModel{{2, -1.5}, {0.98, 1.01}} << Calibration{}
                              << Calibration{{-2.04, 1.49}, 102.04, 99.01};
        // Readings from a sheet printed under an earlier calibration refine that one.
        QTest::newRow("from a calibrated sheet")
            << PrinterModel{{2, -1.5}, {0.98, 1.01}} << Calibration{{-1, 1}, 101, 100}
            << Calibration{{-2.04, 1.49}, 102.04, 99.01};
    }
    void readingsGiveACalibrationThatLandsEveryMark()
    {
        QFETCH(PrinterModel, printer);
        QFETCH(Calibration, current);
        QFETCH(Calibration, expected);
        const QList<QPointF> marks = calibrationMarks(paper);
        // Mark n as a reading: printed under the current calibration and then moved by the
        // printer.
        const auto measured = [&](int n) { return printer.land(current.map(marks[n])); };
        // Only marks 0 and 2 are read. The loop below then checks that the result also lands the
        // marks that were not read.
        const auto c =
            calibrationFromReadings(current, {marks[0], measured(0)}, {marks[2], measured(2)}, paper);
        QVERIFY2(c, qPrintable(c.error()));
        QCOMPARE(*c, expected);
        for (const QPointF &mark : marks) {
            const QPointF landed = printer.land(c->map(mark));
            // The tolerance of 0.03 allows for expected values given to two decimals.
            QVERIFY2(qAbs(landed.x() - mark.x()) < 0.03 && qAbs(landed.y() - mark.y()) < 0.03,
                     qPrintable(QStringLiteral("%1,%2").arg(landed.x()).arg(landed.y())));
        }
    }

    void impossibleReadingsAreRefused_data()
    {
        QTest::addColumn<QPointF>("a");
        QTest::addColumn<QPointF>("c");
        QTest::addColumn<QString>("message");
        // Any reading outside the 240×200 sheet is refused, whether it is below 0 or just past the
        // 200 edge.
        QTest::newRow("off the paper") << QPointF(-1, 15) << QPointF(225, 185) << "测量值超出纸张";
        QTest::newRow("beyond the edge") << QPointF(15, 15) << QPointF(225, 201) << "测量值超出纸张";
        // Readings whose order is reversed, or which coincide on one axis (x 15 and 15), are
        // refused with the same message.
        QTest::newRow("swapped") << QPointF(225, 185) << QPointF(15, 15) << "前后颠倒或重合";
        QTest::newRow("same place") << QPointF(15, 15) << QPointF(15, 185) << "前后颠倒或重合";
        // Compared with the in-range row, the x readings span 105 instead of 210, a half-size
        // print, so a 200% scale would be needed and is refused.
        QTest::newRow("far too small") << QPointF(15, 15) << QPointF(120, 185) << "缩放比例 200%";
    }
    void impossibleReadingsAreRefused()
    {
        QFETCH(QPointF, a);
        QFETCH(QPointF, c);
        QFETCH(QString, message);
        const QList<QPointF> marks = calibrationMarks(paper);
        // Readings are taken against the identity calibration.
        const auto r = calibrationFromReadings({}, {marks[0], a}, {marks[2], c}, paper);
        QVERIFY(!r);
        QVERIFY2(r.error().contains(message), qPrintable(r.error()));
    }

    void typedCalibrations_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // Exactly four numbers, dx, dy, sx and sy, make a valid calibration. This row is also the
        // value compared below.
        QTest::newRow("four numbers") << "1.5,-0.8,100,99.2" << true;
        QTest::newRow("three numbers") << "1,2,100" << false;
        QTest::newRow("not numbers") << "a,b,c,d" << false;
        // Well-formed text is still refused when a scale or offset is implausible, here 50% scale
        // or a 60 offset.
        QTest::newRow("half size") << "0,0,50,100" << false;
        QTest::newRow("far off") << "60,0,100,100" << false;
    }
    void typedCalibrations()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const auto c = parseCalibration(text);
        QCOMPARE(c.ok(), valid);
        if (valid)
            QCOMPARE(*c, (Calibration{{1.5, -0.8}, 100, 99.2}));
    }

    void eachPrinterKeepsItsOwnCalibration()
    {
        QTemporaryDir dir;
        // A directory with no calibration file loads as an empty set rather than an error.
        QVERIFY(PrinterCalibrations::load(dir.path())->isEmpty());
        const Calibration a{{1, 2}, 99, 101}, b{{-0.5, 0}, 100.5, 100};
        QVERIFY(PrinterCalibrations::store(dir.path(), "前台 LaserJet", a));
        QVERIFY(PrinterCalibrations::store(dir.path(), "仓库 针式", b));
        // Storing for a printer that already has a calibration replaces it, so two printers
        // remain, the first holding b.
        QVERIFY(PrinterCalibrations::store(dir.path(), "前台 LaserJet", b));
        auto loaded = PrinterCalibrations::load(dir.path());
        QVERIFY2(loaded, qPrintable(loaded.error()));
        QCOMPARE(loaded->printers(), QStringList({"仓库 针式", "前台 LaserJet"}));
        QCOMPARE(loaded->forPrinter("前台 LaserJet"), b);
        // A printer with no stored entry gets the identity calibration.
        QVERIFY(loaded->forPrinter("其它").isIdentity());

        // Output to a PDF file has no printer, so no calibration.
        PrintJob job =
            calibrationSheet(QPageLayout(QPageSize(paper, QPageSize::Millimeter), QPageLayout::Portrait, {}),
                             "前台 LaserJet", *loaded);
        QPrinter pdf;
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setPrinterName("前台 LaserJet");
        // Setting a printer name on a PDF printer does not bring in that printer's calibration.
        QVERIFY(job.calibrationFor(pdf).isIdentity());

        QFile file(PrinterCalibrations::path(dir.path()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The JSON is well formed, but sx 0 is not a usable scale, so the whole file is refused.
        file.write(
            R"({"format": "velquor-printer-calibration", "printers": [{"printer": "x", "dx": 0, "dy": 0, "sx": 0, "sy": 100}]})");
        file.close();
        loaded = PrinterCalibrations::load(dir.path());
        QVERIFY(!loaded);
        // The message names both the calibration file and the bad scale.
        QVERIFY2(loaded.error().contains("打印机校准文件") && loaded.error().contains("缩放比例"),
                 qPrintable(loaded.error()));
        QVERIFY(
            !PrinterCalibrations::store(dir.path(), "前台 LaserJet", a)); // a broken file is not overwritten
    }

    void calibratedPdfMovesEveryValueAsTheArithmeticSays()
    {
        // Word boxes are read out of the PDFs with pdftotext, so the test fails outright without
        // it.
        QVERIFY2(!QStandardPaths::findExecutable("pdftotext").isEmpty(),
                 "pdftotext (poppler-utils) is needed");
        testing::TempSession t;
        testing::execOrFail(t.session->db(),
                            "INSERT INTO shd (送货单号, 日期, 状态, 客户名称, 目的站, 总金额) "
                            "VALUES ('202405010007', '2024-05-01', '未打印', '华强电子', '北京', 130)");
        const QString plain = t.dir.filePath("plain.pdf"), moved = t.dir.filePath("moved.pdf");
        QString err;
        // The same waybill is printed twice to PDF, once plain and once with calibration
        // 3,-2,97,102, so each word's box can be compared.
        QCOMPARE(cli({"print", "202405010007", "--pdf", plain, "--data-dir", t.dir.path()}, &err), 0);
        QCOMPARE(cli({"print", "202405010007", "--pdf", moved, "--calibration", "3,-2,97,102", "--data-dir",
                      t.dir.path()},
                     &err),
                 0);
        const Calibration c{{3, -2}, 97, 102};
        for (const QString word : {"华强电子", "北京", "130"}) {
            const QRectF before = testing::findWord(testing::pdfWords(plain), word).box;
            const QRectF after = testing::findWord(testing::pdfWords(moved), word).box;
            QVERIFY2(!before.isEmpty() && !after.isEmpty(), qPrintable(word));
            // Each word's plain top-left corner, mapped through the same calibration, must match
            // its shifted position within 0.1.
            const QPointF expected = c.map(before.topLeft());
            QVERIFY2(qAbs(after.left() - expected.x()) < 0.1 && qAbs(after.top() - expected.y()) < 0.1,
                     qPrintable(QStringLiteral("%1: %2,%3 instead of %4,%5")
                                    .arg(word)
                                    .arg(after.left())
                                    .arg(after.top())
                                    .arg(expected.x())
                                    .arg(expected.y())));
        }
        // Three numbers are not a calibration, so the command must fail before writing and report
        // the text it was given.
        QVERIFY(cli({"print", "202405010007", "--pdf", moved, "--calibration", "3,-2,97", "--data-dir",
                     t.dir.path()},
                    &err) != 0);
        QVERIFY2(err.contains("校准值“3,-2,97”无效"), qPrintable(err));
    }
};

QTEST_MAIN(TestCalibration)
#include "test_calibration.moc"
