// Spreadsheet export of a statement: 100,000 goods lines with all 49 statement columns shown.
// Times ExportGridToSpreadsheet against LibreOffice converting a CSV of the same rows to .xlsx,
// and the export's own peak memory at 20,000 and 100,000 rows.
#include "bench_data.h"
#include "core/data/schema.h"
#include "core/reports/spreadsheet_export.h"
#include "core/session/session.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQueryModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <sys/resource.h>

using namespace velquor;

namespace {

QString statementColumn(const QString &name)
{
    static const QStringList lineColumns = {QStringLiteral("散数"), QStringLiteral("单位数量"),
                                            QStringLiteral("单位"), QStringLiteral("商品编号"),
                                            QStringLiteral("数量"), QStringLiteral("售价"),
                                            QStringLiteral("金额"), QStringLiteral("名称")};
    return (lineColumns.contains(name) ? QStringLiteral("shdsp.") : QStringLiteral("shd.")) + name;
}

/// The 49 statement columns, as the statement settings name them.
QStringList statementColumns()
{
    QStringList out;
    // The column names come from the schema's tjdylm table, in its order.
    for (const schema::Column &c : schema::findTable(QStringLiteral("tjdylm"))->columns)
        out.append(c.name);
    return out;
}

/// A statement of `rows` lines with every cell filled: texts, codes with leading zeros, numbers
/// and dates in the statement's column order, made on demand so the model itself takes no memory.
class FilledStatement : public QAbstractTableModel
{
public:
    FilledStatement(int rows, QStringList columns) : m_rows(rows), m_columns(std::move(columns)) {}
    int rowCount(const QModelIndex & = {}) const override { return m_rows; }
    int columnCount(const QModelIndex & = {}) const override { return int(m_columns.size()); }
    // Cells are computed from the row and the column name, and the tests are tried in order: dates
    // first, then numbers, then waybill numbers, then zero-padded codes, then plain text.
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Any other role gets an invalid QVariant.
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        const int r = index.row();
        const QString &name = m_columns[index.column()];
        if (name.startsWith(QStringLiteral("日期")) || name == QStringLiteral("填开日期"))
            return QDate(2024, 1, 1).addDays(r % 365).toString(Qt::ISODate);
        if (name.contains(QStringLiteral("费")) || name == QStringLiteral("总金额") ||
            name == QStringLiteral("数量") || name == QStringLiteral("售价") ||
            name == QStringLiteral("金额") || name == QStringLiteral("散数") ||
            name == QStringLiteral("单位数量"))
            return 10.5 + (r * 7 + index.column()) % 1000 / 4.0;
        if (name == QStringLiteral("送货单号"))
            return QStringLiteral("2024%1").arg(r, 8, 10, QChar(u'0'));
        if (name == QStringLiteral("商品编号") || name.contains(QStringLiteral("邮编")))
            return QStringLiteral("%1").arg(r % 100000, 6, 10, QChar(u'0'));
        // Any other column gets its own name followed by r % 997.
        return QString(name + QString::number(r % 997));
    }

private:
    int m_rows;
    QStringList m_columns;
};

// Returns the first field after `key` on the matching /proc/self/status line, e.g. "VmRSS:
// 123456 kB" gives 123456; the result is empty if the file cannot be opened or the key is absent.
QByteArray procStatus(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first();
    return {};
}

double mib(const char *key)
{
    // The kB figure is divided by 1024 to give MiB; an empty field converts to 0.
    return procStatus(key).toDouble() / 1024;
}

void resetPeak()
{
    // Writing 5 to clear_refs makes Linux reset the process's VmHWM peak to its current RSS; if
    // the file cannot be opened, the peak is left as it was.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

void check(const Status &st)
{
    if (!st) {
        std::fprintf(stderr, "failed: %s\n", qPrintable(st.error()));
        std::exit(1);
    }
}

/// CPU seconds (user + system) of this process or of its finished children: on a shared
/// machine the wall time says more about the neighbours than about the program.
double cpuSeconds(int who)
{
    rusage usage{};
    // RUSAGE_CHILDREN counts only children that have ended and been waited for; the microsecond
    // parts are added together and divided by 1e6.
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// seconds is wall time, cpu is user plus system time, and peakGrowthMiB is the peak after the
// export minus the RSS before it.
struct Run
{
    double seconds;
    double cpu;
    double peakGrowthMiB;
};

Run exportOnce(QAbstractItemModel &model, const QString &path)
{
    QList<int> columns;
    QStringList titles;
    // Every column is exported, each titled with the model's horizontal header data.
    for (int c = 0; c < model.columnCount(); ++c) {
        columns.append(c);
        titles.append(model.headerData(c, Qt::Horizontal).toString());
    }
    // Any earlier file at this path is removed, so the size printed afterwards belongs to this
    // export.
    QFile::remove(path);
    // The peak is reset just before RSS is read, so VmHWM minus that RSS is the growth during the
    // export; e.g. 80 MiB before and a 130 MiB peak give 50.0.
    resetPeak();
    const double before = mib("VmRSS:");
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    QElapsedTimer t;
    t.start();
    check(ExportGridToSpreadsheet(QStringLiteral("空运对账单"), model, columns, titles, path));
    const double seconds = t.nsecsElapsed() / 1e9;
    return {seconds, cpuSeconds(RUSAGE_SELF) - cpuBefore, mib("VmHWM:") - before};
}

void writeCsv(QAbstractItemModel &model, const QString &path)
{
    // If the file cannot be opened the program exits with 1 and prints nothing.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        std::exit(1);
    QTextStream out(&file);
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            cells.append(model.data(model.index(r, c)).toString());
        // Cells are joined by commas without quoting, one row per line and with no header line.
        out << cells.join(u',') << '\n';
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QStringList columns = statementColumns();
    std::printf("statement columns: %lld\n", static_cast<long long>(columns.size()));
    // export_bench ROWS: only the filled export of ROWS rows (for profiling).
    const bool only = argc > 1;
    // With an argument, only that row count is exported (a non-numeric argument gives 0 rows);
    // otherwise 20,000 and then 100,000.
    for (int rows : only ? QList<int>{QString::fromLocal8Bit(argv[1]).toInt()} : QList<int>{20000, 100000}) {
        FilledStatement model(rows, columns);
        const Run run = exportOnce(model, dir.filePath(QStringLiteral("filled.xlsx")));
        std::printf(
            "export %6d rows x %lld filled columns: %.2f s (cpu %.2f s), peak memory growth %.1f MiB, "
            "file %.1f MiB\n",
            rows, static_cast<long long>(columns.size()), run.seconds, run.cpu, run.peakGrowthMiB,
            QFile(dir.filePath(QStringLiteral("filled.xlsx"))).size() / 1048576.0);
    }

    if (only)
        return 0;

    // The real path: the statement query over a register of 20,000 waybills of 5 lines.
    {
        // This session lives in a data subfolder of the temporary directory that holds the export
        // files.
        auto session = Session::open({dir.filePath(QStringLiteral("data")), true, nullptr});
        check(session.status());
        check(bench::generateRegister((*session)->db(), 20000, 5, QDate(2024, 6, 30)));
        QStringList select;
        for (const QString &c : columns)
            select.append(statementColumn(c));
        QSqlQueryModel model;
        QElapsedTimer t;
        t.start();
        // The join yields one row per goods line, ordered by waybill and then line id: 20,000
        // waybills of 5 lines give 100,000 rows.
        model.setQuery(QStringLiteral("SELECT %1 FROM shd JOIN shdsp ON shdsp.送货单号 = shd.送货单号 "
                                      "ORDER BY shd.送货单号, shdsp.id")
                           .arg(select.join(u", ")),
                       (*session)->db());
        // QSqlQueryModel loads rows in batches; the loop pulls in every row, so the fetch is timed
        // on its own and the export reads a fully loaded model.
        while (model.canFetchMore())
            model.fetchMore();
        const double fetched = t.nsecsElapsed() / 1e9;
        const Run run = exportOnce(model, dir.filePath(QStringLiteral("statement.xlsx")));
        std::printf("statement query model, %d lines: fetch %.2f s, export %.2f s (cpu %.2f s)\n",
                    model.rowCount(), fetched, run.seconds, run.cpu);
    }

    // LibreOffice converting a CSV of the same 100,000 filled rows.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // Without soffice the program still exits with 0, because the figures above are already
    // printed.
    if (soffice.isEmpty()) {
        std::printf(
            "soffice not found: install it with bash scripts/install-deps --bench for the comparison\n");
        return 0;
    }
    FilledStatement model(100000, columns);
    // The filled export is run again here, so both sides of the comparison come from this one
    // pass.
    const Run ours = exportOnce(model, dir.filePath(QStringLiteral("filled.xlsx")));
    const QString csv = dir.filePath(QStringLiteral("statement.csv"));
    writeCsv(model, csv);
    QProcess office;
    office.setWorkingDirectory(dir.path());
    QElapsedTimer t;
    t.start();
    // Child CPU is read before soffice starts; the difference after it finishes is that child's
    // own time.
    const double childCpu = cpuSeconds(RUSAGE_CHILDREN);
    office.start(soffice,
                 {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
                  QStringLiteral("--headless"), QStringLiteral("--infilter=CSV:44,34,76,1"),
                  QStringLiteral("--convert-to"), QStringLiteral("xlsx"), QStringLiteral("--outdir"),
                  dir.filePath(QStringLiteral("office")), csv});
    // A timeout of -1 waits with no limit.
    office.waitForFinished(-1);
    const double theirs = t.nsecsElapsed() / 1e9;
    const double theirCpu = cpuSeconds(RUSAGE_CHILDREN) - childCpu;
    // Success is judged only by the output file: soffice names it after the CSV, so statement.csv
    // becomes office/statement.xlsx.
    if (!QFile::exists(dir.filePath(QStringLiteral("office/statement.xlsx")))) {
        std::printf("soffice failed: %s\n", office.readAllStandardError().constData());
        return 1;
    }
    std::printf("100000 rows: export %.2f s (cpu %.2f s), soffice --convert-to xlsx %.2f s (cpu %.2f s); "
                "ratio %.1fx wall, %.1fx cpu\n",
                ours.seconds, ours.cpu, theirs, theirCpu, theirs / ours.seconds, theirCpu / ours.cpu);
    return 0;
}
