// Spreadsheet import of 10,000 consignees and 10,000 goods, as .xls and as .xlsx, each into an
// empty table. LibreOffice makes the workbooks from one CSV (bash scripts/install-deps --bench).
#include "core/data/sql.h"
#include "core/refdata/sheet_table.h"
#include "core/refdata/spreadsheet_import.h"
#include "core/session/session.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <sys/resource.h>

using namespace velquor;

namespace {

// Both CSVs, and so both workbooks, hold this many data rows below their header line.
constexpr int rows = 10000;

void check(const Status &st)
{
    if (!st) {
        std::fprintf(stderr, "failed: %s\n", qPrintable(st.error()));
        std::exit(1);
    }
}

/// `name`.csv with a header and `rows` records made by `record`; a few keys repeat.
QString writeCsv(const QString &dir, const QString &name, const QStringList &header,
                 const std::function<QStringList(int)> &record)
{
    // If the file cannot be opened, the program exits with 1 and prints nothing.
    const QString path = QDir(dir).filePath(name + QStringLiteral(".csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        std::exit(1);
    QTextStream out(&file);
    // The header comes first, then one line per record with its fields joined by commas, without
    // quoting.
    out << header.join(u',') << '\n';
    for (int i = 0; i < rows; ++i)
        out << record(i).join(u',') << '\n';
    return path;
}

QString convert(const QString &soffice, const QString &dir, const QString &csv, const QString &format)
{
    QProcess office;
    // The profile directory and the output directory both sit in `dir`, next to the CSV.
    office.start(soffice, {QStringLiteral("-env:UserInstallation=file://") +
                               QDir(dir).filePath(QStringLiteral("profile")),
                           QStringLiteral("--headless"), QStringLiteral("--infilter=CSV:44,34,76,1"),
                           QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), dir, csv});
    // With a timeout of -1 the wait has no limit; success is then judged only by whether the
    // expected output file exists.
    office.waitForFinished(-1);
    // The output is named after the CSV with its last suffix replaced: 收货人.csv with xls becomes
    // 收货人.xls.
    const QString out = QDir(dir).filePath(QFileInfo(csv).completeBaseName() + u'.' + format);
    if (!QFile::exists(out)) {
        std::fprintf(stderr, "soffice could not make %s\n", qPrintable(out));
        std::exit(1);
    }
    return out;
}

/// CPU seconds (user + system) of this process: on a shared machine the wall time says more about
/// the neighbours than about the program.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void measure(const QString &table, const QString &file)
{
    // Each minimum is kept on its own, so the best import time, the best CPU time and the best
    // read-only time may come from different runs.
    double best = 1e9, readOnly = 1e9, cpu = 1e9;
    int added = 0, reports = 0;
    for (int run = 0; run < 3; ++run) {
        // Every run gets a fresh data folder and session, so the import always lands in an empty
        // table.
        QTemporaryDir dataDir;
        auto session = Session::open({dataDir.path(), true, nullptr});
        check(session.status());
        QElapsedTimer t;
        t.start();
        // Reading the workbook alone is timed first, giving the "reading the workbook alone"
        // figure.
        check(readSheet(file).status());
        readOnly = std::min(readOnly, t.nsecsElapsed() / 1e9);
        reports = 0;
        t.restart();
        const double cpuBefore = cpuSeconds();
        auto outcome =
            importSpreadsheet((*session)->db(), *findImportTarget(table), file, [&](qint64, qint64) {
                ++reports;
                return true;
            });
        check(outcome.status());
        best = std::min(best, t.nsecsElapsed() / 1e9);
        cpu = std::min(cpu, cpuSeconds() - cpuBefore);
        // The added count and the report count printed are those of the last run.
        added = outcome->added;
    }
    std::printf("%-4s %-5s %d rows: import %.3f s (cpu %.3f s; reading the workbook alone %.3f s), %d added, "
                "%d progress reports\n",
                qPrintable(table), qPrintable(QFileInfo(file).suffix()), rows, best, cpu, readOnly, added,
                reports);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // Here a missing soffice is an error, because the workbooks this program imports are made by
    // it.
    if (soffice.isEmpty()) {
        std::printf("soffice not found: install it with bash scripts/install-deps --bench\n");
        return 1;
    }
    QTemporaryDir dir;
    const QString consignees = writeCsv(
        dir.path(), QStringLiteral("收货人"),
        {QStringLiteral("收货人"), QStringLiteral("地址"), QStringLiteral("邮编"), QStringLiteral("电话号码"),
         QStringLiteral("托运人")},
        [](int i) {
            // The names repeat from i = 9900 (收货人5 appears at rows 5 and 9905), while phone
            // numbers 13800000000 + i are all distinct.
            return QStringList{QStringLiteral("收货人%1").arg(i % 9900),
                               QStringLiteral("北京市朝阳区%1号").arg(i), QString::number(100000 + i % 900),
                               QString::number(13800000000LL + i), QStringLiteral("托运人%1").arg(i % 500)};
        });
    const QString goods =
        writeCsv(dir.path(), QStringLiteral("商品"),
                 {QStringLiteral("客户名称"), QStringLiteral("商品编号"), QStringLiteral("名称"),
                  QStringLiteral("类别"), QStringLiteral("规格型号"), QStringLiteral("单位"),
                  QStringLiteral("单位数量"), QStringLiteral("折扣"), QStringLiteral("进价"),
                  QStringLiteral("售价"), QStringLiteral("产地"), QStringLiteral("含税单价"),
                  QStringLiteral("库存"), QStringLiteral("库存下限"), QStringLiteral("库存上限"),
                  QStringLiteral("拼音码"), QStringLiteral("五笔码")},
                 [](int i) {
                     // Codes repeat in the same way (SP00005 at rows 5 and 9905); 折扣, 含税单价, 库存下限
                     // and 库存上限 are left empty, and 进价 and 售价 carry fractions such as 0.5 and
                     // 1.25.
                     return QStringList{QStringLiteral("托运人%1").arg(i % 500),
                                        QStringLiteral("SP%1").arg(i % 9900, 5, 10, QChar(u'0')),
                                        QStringLiteral("商品%1").arg(i),
                                        QStringLiteral("普货"),
                                        QStringLiteral("M%1").arg(i % 20),
                                        QStringLiteral("件"),
                                        QString::number(1 + i % 12),
                                        QString(),
                                        QString::number(i % 97 + 0.5),
                                        QString::number(i % 89 + 1.25),
                                        QStringLiteral("深圳"),
                                        QString(),
                                        QString::number(i % 300),
                                        QString(),
                                        QString(),
                                        QStringLiteral("SP"),
                                        QStringLiteral("TT")};
                 });
    // For each format, the shr table is imported from the consignee workbook and then the sp table
    // from the goods workbook.
    for (const QString &format : {QStringLiteral("xls"), QStringLiteral("xlsx")}) {
        measure(QStringLiteral("shr"), convert(soffice, dir.path(), consignees, format));
        // The goods sheet is named like its file.
        const QString workbook = convert(soffice, dir.path(), goods, format);
        measure(QStringLiteral("sp"), workbook);
    }
    return 0;
}
