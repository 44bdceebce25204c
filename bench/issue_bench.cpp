// Issuing against a large register: ms per issue (header, lines, counter, consignee, refresh of
// the next number), one number refresh, and the query plan of today's highest number.
//   issue_bench [--database URL]   with a PostgreSQL database: the same register copied there
//                                  (replacing its data) and measured on both engines
#include "bench_data.h"

#include "core/data/dialect.h"
#include "core/data/sql.h"
#include "core/maintenance/copy_data.h"
#include "core/session/session.h"
#include "core/waybills/issuing.h"
#include "core/waybills/numbering.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <numeric>

using namespace velquor;

namespace {

int stop(const QString &message)
{
    // Returns 1 so that main and measure can end with return stop(...).
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return 1;
}

Status addShipperWithDraft(const QSqlDatabase &db, const QString &shipper, int lines)
{
    // The shipper is added at the top level (fatherid 0) before its draft lines, which refer to it
    // by name.
    if (Status st = sql::exec(
            db,
            QStringLiteral(
                "INSERT INTO cust (fatherid, 客户名称, 始发站, 目的站, 收货人, 收货地址, 预付, 航空运费, 总金额) "
                "VALUES (0, ?, '深圳', '北京', '北京电子城', '北京海淀', 1, 0, 0)"),
            {shipper});
        !st)
        return st;
    for (int i = 0; i < lines; ++i)
        if (Status st = sql::exec(
                db,
                QStringLiteral(
                    "INSERT INTO cust_sp (客户名称, 名称, 商品编号, 散数, 单位数量, 数量, 售价, 金额) "
                    "VALUES (?, '电子产品', '8471', 2, 30, ?, 6.8, ?)"),
                {shipper, 30 + i, (30 + i) * 6.8});
            !st)
            return st;
    return Status::success();
}

} // namespace

/// Today's highest number's plan, one refresh, and `issues` issues of the 10-line draft.
int measure(const Session &session, const QDate &today, int issues)
{
    const QSqlDatabase db = session.db();
    QElapsedTimer timer;
    timer.start();
    // The engine decides both the EXPLAIN form used and the column that holds the plan text.
    const dialect::Engine engine = dialect::engineOf(db);
    // The first value is today's ISO date, followed by the values prefixedNumberValues derives
    // from 20240501, the prefix generateRegister gave today's waybills.
    QVariantList values = QVariantList{today.toString(Qt::ISODate)} +
                          dialect::prefixedNumberValues(engine, QStringLiteral("20240501"));
    QString explained = numbering::highestTodayStatement(engine);
    if (engine == dialect::Engine::PostgreSQL) {
        // PostgreSQL does not prepare EXPLAIN: the bench's own values go in as literals.
        for (const QVariant &v : values)
            explained.replace(explained.indexOf(u'?'), 1, u'\'' + v.toString() + u'\'');
        values.clear();
    }
    auto plan = sql::rows(db,
                          (engine == dialect::Engine::SQLite ? QStringLiteral("EXPLAIN QUERY PLAN ")
                                                             : QStringLiteral("EXPLAIN ")) +
                              explained,
                          values);
    if (!plan)
        return stop(plan.error());
    std::printf("query plan of today's highest number:\n");
    // SQLite's EXPLAIN QUERY PLAN puts each step in a detail column, and PostgreSQL's EXPLAIN puts
    // each line in a column named QUERY PLAN.
    for (const QVariantMap &row : *plan)
        std::printf("  %s\n",
                    qPrintable(row.value(engine == dialect::Engine::SQLite ? QStringLiteral("detail")
                                                                           : QStringLiteral("QUERY PLAN"))
                                   .toString()));

    Result<QString> shown = QString();
    // Each of the 20 refreshes overwrites shown; the last result is both checked and the number
    // issued first.
    const double refreshMs = bench::bestMs(20, [&] { shown = RefreshWaybillNumber(session); });
    if (!shown)
        return stop(shown.error());
    std::printf("RefreshWaybillNumber: %.3f ms (best of 20), next number %s\n", refreshMs,
                qPrintable(*shown));

    // The draft read here is the 10-line one addShipperWithDraft saved for 基准托运人.
    auto draft = snapshotFromSavedDraft(db, QStringLiteral("基准托运人"));
    if (!draft)
        return stop(draft.error());
    draft->printDate = ShowPrintDate(today);
    // The result is discarded; only the time of preparing the issue is measured.
    const double prepareMs = bench::bestMs(20, [&] { (void)prepareIssue(session, *draft, *shown); });
    std::printf("prepareIssue (10 lines): %.3f ms (best of 20)\n", prepareMs);

    QList<double> times;
    QString last;
    // Each issue uses the number shown, and the next number it returns becomes the one shown for
    // the following issue, so the numbers chain from one issue to the next.
    for (int i = 0; i < issues; ++i) {
        timer.restart();
        auto outcome = IssueWaybill(session, *draft, *shown, IssueKind::Later);
        // The time is recorded before the outcome is checked; a failed issue ends the program.
        times.append(timer.nsecsElapsed() / 1e6);
        if (!outcome.ok())
            return stop(outcome.error());
        last = outcome.number;
        shown = outcome.next;
        if (!shown)
            return stop(shown.error());
    }
    // The mean is taken before sorting; after the sort, times[size / 2] is the median, and with
    // 200 issues that is index 100, the upper of the two middle values.
    const double mean = std::accumulate(times.cbegin(), times.cend(), 0.0) / times.size();
    std::sort(times.begin(), times.end());
    std::printf(
        "IssueWaybill (10 lines, incl. next-number refresh): mean %.3f ms, best %.3f ms, median %.3f ms, "
        "worst %.3f ms over %d issues; last number %s\n",
        mean, times.first(), times[times.size() / 2], times.last(), issues, qPrintable(last));
    return 0;
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // At 40 a day, 200,000 waybills reach back 5,000 days before today.
    const int waybills = 200000, issues = 200;
    const QDate today(2024, 5, 1);
    const QStringList args = app.arguments().mid(1);
    const qsizetype option = args.indexOf(QStringLiteral("--database"));
    // The URL is the argument after --database; if it is missing, server stays empty and only
    // SQLite is measured.
    const QString server = option >= 0 && option + 1 < args.size() ? args[option + 1] : QString();
    QTemporaryDir dir;
    auto opened = Session::open({dir.path(), true, std::make_shared<FixedClock>(today)});
    if (!opened)
        return stop(opened.error());
    const QSqlDatabase db = (*opened)->db();
    QElapsedTimer timer;
    timer.start();
    if (Status st = bench::generateRegister(db, waybills, 2, today); !st)
        return stop(st.error());
    if (Status st = addShipperWithDraft(db, QStringLiteral("基准托运人"), 10); !st)
        return stop(st.error());
    std::printf("register: %d waybills x 2 lines generated in %.0f ms\n", waybills,
                timer.nsecsElapsed() / 1e6);
    if (server.isEmpty())
        return measure(**opened, today, issues);

    // The same data on the server: copied before the file's own run changes it.
    auto onServer = Session::open({dir.path(), true, std::make_shared<FixedClock>(today), false, server});
    if (!onServer)
        return stop(onServer.error());
    timer.restart();
    // The same register, plus the benchmark shipper and its draft, is copied from the SQLite file
    // into the server database.
    if (Status st = maintenance::copyData(db, (*onServer)->db(), true); !st)
        return stop(st.error());
    // ANALYZE updates PostgreSQL's planner statistics for the four tables after the bulk copy,
    // before their query plan is printed.
    if (Status st = sql::exec((*onServer)->db(), QStringLiteral("ANALYZE shd, shdsp, cust, cust_sp")); !st)
        return stop(st.error());
    std::printf("copied into %s in %.0f ms\n", qPrintable((*onServer)->serverDescription()),
                timer.nsecsElapsed() / 1e6);
    std::printf("\n== SQLite (%s)\n", qPrintable((*opened)->databasePath()));
    // SQLite is measured first, and a non-zero result stops the program before PostgreSQL.
    if (int rc = measure(**opened, today, issues); rc != 0)
        return rc;
    std::printf("\n== PostgreSQL (%s)\n", qPrintable((*onServer)->serverDescription()));
    return measure(**onServer, today, issues);
}
