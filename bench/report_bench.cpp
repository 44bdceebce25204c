// Statements and statistics on large data files: the statement's first screen with its footer
// sums, each statistic over three years, the chart bars, and the query plans, at 20,000 and
// 200,000 waybills of five goods lines each over 10,000 shippers.
#include "bench_data.h"
#include "core/data/sql.h"
#include "core/reports/report_model.h"
#include "core/session/session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <functional>

using namespace velquor;
using namespace velquor::reports;

namespace {

// Rows in the first screen of a report grid.
constexpr int screenRows = 25;

// Ends the run with exit code 1 on any failure, so no failed case prints a time.
void check(const Status &st)
{
    if (!st) {
        std::fprintf(stderr, "failed: %s\n", qPrintable(st.error()));
        std::exit(1);
    }
}

/// What the grid shows first: the visible cells of the first screen and the footer.
void readScreen(const ReportModel &model)
{
    // Only visible columns are read for the rows, but the footer is read for every column.
    for (int r = 0; r < qMin(screenRows, model.rowCount()); ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            if (model.isColumnVisible(c))
                model.data(model.index(r, c));
    for (int c = 0; c < model.columnCount(); ++c)
        model.footerText(c);
}

// Prefixes the statement with EXPLAIN QUERY PLAN, binds the same values, and prints the detail
// column of each plan row.
void printPlan(const QSqlDatabase &db, const QString &label, const QString &statement,
               const QVariantList &values)
{
    auto rows = sql::rows(db, QStringLiteral("EXPLAIN QUERY PLAN ") + statement, values);
    check(rows.status());
    std::printf("    %s\n", qPrintable(label));
    for (const QVariantMap &row : *rows)
        std::printf("      %s\n", qPrintable(row.value(QStringLiteral("detail")).toString()));
}

/// Wall and processor milliseconds of the fastest of three runs of `f`. The machine is shared,
/// so the processor time is the steadier figure.
std::pair<double, double> fastest(const std::function<void()> &f)
{
    // Keeps the CPU time of the run with the fastest wall time. The initial 0 is always replaced,
    // because any run is faster than 1e300. std::clock counts the process's CPU time; with
    // CLOCKS_PER_SEC at 1,000,000, 25,000 ticks give 25 ms.
    std::pair<double, double> best{1e300, 0};
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer wall;
        const std::clock_t cpu = std::clock();
        wall.start();
        f();
        const double ms = wall.nsecsElapsed() / 1e6;
        if (ms < best.first)
            best = {ms, double(std::clock() - cpu) * 1000 / CLOCKS_PER_SEC};
    }
    return best;
}

// One measured report: its printed label, its kind and its inputs.
struct Case
{
    QString label;
    ReportKind kind;
    ReportInputs inputs;
};

/// Measures on `waybills` generated waybills; in `keptDir` when given, where a data file made by an
/// earlier run is used again.
void measure(int waybills, bool plans, const QString &keptDir)
{
    QTemporaryDir temporary;
    const QString dir = keptDir.isEmpty() ? temporary.path() : keptDir;
    // An existing data file in the folder is used as it is, without generating, so `waybills` then
    // only affects nothing printed.
    const bool reuse = QFile::exists(dir + QStringLiteral("/trfp.db"));
    const QDate lastDay(2024, 6, 30);
    auto session = Session::open({dir, true, std::make_shared<FixedClock>(lastDay)});
    check(session.status());
    Session &s = **session;
    if (!reuse) {
        QElapsedTimer timer;
        timer.start();
        check(bench::generateRegister(s.db(), waybills, 5, lastDay, 10000));
        std::printf("%7d waybills (%d lines, 10000 shippers), generated in %.1f s\n", waybills, waybills * 5,
                    timer.elapsed() / 1000.0);
    }

    auto settings = PrintColumns::read(s.db());
    check(settings.status());
    // Three years ending on lastDay: 2024/6/30 minus three years plus a day gives 2021/7/1 to
    // 2024/6/30.
    const QString from = lastDay.addYears(-3).addDays(1).toString(QStringLiteral("yyyy/M/d"));
    const QString to = lastDay.toString(QStringLiteral("yyyy/M/d"));
    const QList<Case> cases = {
        {QStringLiteral("statement, no filter"), ReportKind::Statement, {}},
        {QStringLiteral("statement, one month"),
         ReportKind::Statement,
         {QStringLiteral("2024/6/1"), to, {}, {}}},
        {QStringLiteral("statement, one shipper"),
         ReportKind::Statement,
         {{}, {}, QStringLiteral("托运人4242"), {}}},
        {QStringLiteral("statement, goods 服装"),
         ReportKind::Statement,
         {{}, {}, {}, QStringLiteral("服装")}},
        {QStringLiteral("shipper+month, 3 years, one shipper"),
         ReportKind::ShipperMonth,
         {from, to, QStringLiteral("托运人4242"), {}}},
        {QStringLiteral("shipper+month, 3 years, 托运人%"),
         ReportKind::ShipperMonth,
         {from, to, QStringLiteral("托运人%"), {}}},
        {QStringLiteral("shipper, all dates, one shipper"),
         ReportKind::Shipper,
         {{}, {}, QStringLiteral("托运人4242"), {}}},
        {QStringLiteral("shipper, all dates, 托运人%"),
         ReportKind::Shipper,
         {{}, {}, QStringLiteral("托运人%"), {}}},
        {QStringLiteral("month, 3 years"), ReportKind::Month, {from, to, {}, {}}},
    };
    ReportModel model;
    for (const Case &c : cases) {
        // Each run produces the report and reads its first screen. The printed row count and 金额
        // footer come from the last run.
        const auto [wall, cpu] = fastest([&] {
            check(model.RunReport(s.db(), c.kind, c.inputs, *settings));
            readScreen(model);
        });
        std::printf("  %-40s %8.1f ms wall %8.1f ms cpu  (%d rows, 金额 %s)\n", qPrintable(c.label), wall,
                    cpu, model.rowCount(),
                    qPrintable(model.footerText(reportColumnIndex(QStringLiteral("金额")))));
        // For monthly kinds, the chart bars are timed separately on the result already produced.
        if (isMonthly(c.kind)) {
            int bars = 0;
            const double chart = bench::bestMs(3, [&] { bars = int(model.chartBars().size()); });
            std::printf("  %-40s %8.3f ms  (%d bars)\n", "  chart bars from the same result", chart, bars);
        }
    }
    // Scrolling: a screen in the middle and at the end of the unfiltered statement.
    check(model.RunReport(s.db(), ReportKind::Statement, {}, *settings));
    const double middle = bench::bestMs(1, [&] { model.data(model.index(model.rowCount() / 2, 3)); });
    const double end = bench::bestMs(1, [&] { model.data(model.index(model.rowCount() - 1, 3)); });
    std::printf("  %-40s %8.1f ms\n  %-40s %8.1f ms\n", "statement, first jump to the middle", middle,
                "statement, then to the end", end);

    // main asks for plans only for the last size.
    if (!plans)
        return;
    std::printf("  query plans\n");
    for (const Case &c : cases) {
        // Prints the rows plan of every case, and the count-and-sums plan only for statements.
        auto st = reportStatement(c.kind, c.inputs);
        check(st.status());
        printPlan(s.db(), c.label + QStringLiteral(": rows"), st->rowsSql(), st->values());
        if (c.kind == ReportKind::Statement)
            printPlan(s.db(), c.label + QStringLiteral(": count and sums"), st->totalsSql(), st->values());
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // report_bench [WAYBILLS [DIR]]
    QList<int> sizes = {20000, 200000};
    // A first argument replaces both default sizes with one count. A second argument names the
    // folder where the data file is kept, and is read only when a count is given.
    if (argc > 1)
        sizes = {QByteArray(argv[1]).toInt()};
    const QString kept = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    for (int n : sizes)
        measure(n, n == sizes.last(), kept);
    return 0;
}
