// Issuing against a large register: ms per issue (header, lines, counter, consignee, refresh of
// the next number), one number refresh, and the query plan of today's highest number.
#include "bench_data.h"

#include "core/data/sql.h"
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
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return 1;
}

Status addShipperWithDraft(const QSqlDatabase &db, const QString &shipper, int lines)
{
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

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int waybills = 200000, issues = 200;
    const QDate today(2024, 5, 1);
    QTemporaryDir dir;
    auto opened = Session::open({dir.path(), true, std::make_shared<FixedClock>(today)});
    if (!opened)
        return stop(opened.error());
    const Session &session = **opened;
    const QSqlDatabase db = session.db();

    QElapsedTimer timer;
    timer.start();
    if (Status st = bench::generateRegister(db, waybills, 2, today); !st)
        return stop(st.error());
    if (Status st = addShipperWithDraft(db, QStringLiteral("基准托运人"), 10); !st)
        return stop(st.error());
    std::printf("register: %d waybills x 2 lines generated in %.0f ms\n", waybills,
                timer.nsecsElapsed() / 1e6);

    auto plan =
        sql::rows(db, QStringLiteral("EXPLAIN QUERY PLAN ") + numbering::highestTodayStatement(),
                  {today.toString(Qt::ISODate), numbering::prefixPattern(QStringLiteral("20240501")), 9});
    if (!plan)
        return stop(plan.error());
    std::printf("query plan of today's highest number:\n");
    for (const QVariantMap &row : *plan)
        std::printf("  %s\n", qPrintable(row.value(QStringLiteral("detail")).toString()));

    Result<QString> shown = QString();
    const double refreshMs = bench::bestMs(20, [&] { shown = RefreshWaybillNumber(session); });
    if (!shown)
        return stop(shown.error());
    std::printf("RefreshWaybillNumber: %.3f ms (best of 20), next number %s\n", refreshMs,
                qPrintable(*shown));

    auto draft = snapshotFromSavedDraft(db, QStringLiteral("基准托运人"));
    if (!draft)
        return stop(draft.error());
    draft->printDate = ShowPrintDate(today);
    const double prepareMs = bench::bestMs(20, [&] { (void)prepareIssue(session, *draft, *shown); });
    std::printf("prepareIssue (10 lines): %.3f ms (best of 20)\n", prepareMs);

    QList<double> times;
    QString last;
    for (int i = 0; i < issues; ++i) {
        timer.restart();
        auto outcome = IssueWaybill(session, *draft, *shown, IssueKind::Later);
        times.append(timer.nsecsElapsed() / 1e6);
        if (!outcome.ok())
            return stop(outcome.error());
        last = outcome.number;
        shown = outcome.next;
        if (!shown)
            return stop(shown.error());
    }
    const double mean = std::accumulate(times.cbegin(), times.cend(), 0.0) / times.size();
    std::sort(times.begin(), times.end());
    std::printf(
        "IssueWaybill (10 lines, incl. next-number refresh): mean %.3f ms, best %.3f ms, median %.3f ms, "
        "worst %.3f ms over %d issues; last number %s\n",
        mean, times.first(), times[times.size() / 2], times.last(), issues, qPrintable(last));
    return 0;
}
