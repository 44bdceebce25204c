// Register list on large data files: opening, filtering, goods search, status change, paging depth
// and resident memory, at 20,000, 100,000 and 200,000 waybills of five goods lines each.
#include "bench_data.h"
#include "core/register/register_list.h"
#include "core/register/waybill_status.h"
#include "core/session/session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

using namespace velquor;

namespace {

constexpr int screenRows = 20;

/// Resident memory of this process in MiB.
double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return -1;
}

/// What a grid shows first: every cell of the first screen, from row `first` on.
void readScreen(RegisterList &list, int first = 0)
{
    for (int r = first; r < qMin(first + screenRows, list.rowCount()); ++r)
        for (int c = 0; c < list.columnCount(); ++c)
            list.data(list.index(r, c));
}

void check(const Status &st)
{
    if (!st) {
        std::fprintf(stderr, "failed: %s\n", qPrintable(st.error()));
        std::exit(1);
    }
}

void measure(int waybills)
{
    QTemporaryDir dir;
    const QDate lastDay(2024, 6, 30);
    auto session = Session::open({dir.path(), true, std::make_shared<FixedClock>(lastDay)});
    check(session.status());
    Session &s = **session;
    QElapsedTimer timer;
    timer.start();
    check(bench::generateRegister(s.db(), waybills, 5, lastDay));
    const double generated = timer.elapsed() / 1000.0;
    const double rssBefore = residentMiB();

    RegisterList &list = s.registerList();
    const double open = bench::bestMs(3, [&] {
        check(list.showAll());
        readScreen(list);
    });
    const double keystroke = bench::bestMs(3, [&] {
        check(list.open(ApplyRegisterFilter({QStringLiteral("托运人12"), {}, {}, {}, {}, {}}).statement));
        readScreen(list);
    });
    const int filtered = list.rowCount();
    const double narrowKeystroke = bench::bestMs(3, [&] {
        check(list.open(ApplyRegisterFilter({QStringLiteral("202406300017"), {}, {}, {}, {}, {}}).statement));
        readScreen(list);
    });
    const double boxes = bench::bestMs(3, [&] {
        check(list.open(ApplyRegisterFilter({{},
                                             QStringLiteral("2024/6/1"),
                                             QStringLiteral("2024/6/30"),
                                             QStringLiteral("托运人0"),
                                             QStringLiteral("已"),
                                             QStringLiteral("现金")})
                            .statement));
        readScreen(list);
    });
    const double goods = bench::bestMs(3, [&] {
        check(list.open(SearchRegisterByGoods(QStringLiteral("SP0042"))));
        readScreen(list);
    });
    const int goodsRows = list.rowCount();
    check(list.showAll());
    const QString number = list.numberAt(0);
    const double status = bench::bestMs(3, [&] {
        const Outcome o = waybill_register::changeStatus(s.db(), rights::admin, number,
                                                         waybill_register::StatusEntry::Paid);
        if (!o.isDone())
            check(Status::failure(o.message));
        check(list.refresh());
        readScreen(list);
    });
    const double middle = bench::bestMs(3, [&] {
        check(list.refresh());
        readScreen(list, list.rowCount() / 2);
    });
    const double end = bench::bestMs(3, [&] {
        check(list.refresh());
        readScreen(list, list.rowCount() - screenRows);
    });
    // Scroll through a thousand screens spread over the whole list, as a dragged scroll bar does.
    timer.restart();
    const int step = qMax(1, list.rowCount() / 1000);
    for (int r = 0; r < list.rowCount(); r += step)
        list.data(list.index(r, 1));
    const double drag = timer.elapsed();
    const double rssAfter = residentMiB();

    std::printf("%7d waybills (%d lines), generated in %.1f s\n", waybills, waybills * 5, generated);
    std::printf("  open list, first screen + footer sum     %8.1f ms\n", open);
    std::printf("  keystroke in locedit (%6d rows match)  %8.1f ms\n", filtered, keystroke);
    std::printf("  keystroke in locedit (1 row matches)     %8.1f ms\n", narrowKeystroke);
    std::printf("  all six boxes filled                     %8.1f ms\n", boxes);
    std::printf("  goods search (%6d rows)                %8.1f ms\n", goodsRows, goods);
    std::printf("  status change + refresh                  %8.1f ms\n", status);
    std::printf("  refresh + screen in the middle           %8.1f ms\n", middle);
    std::printf("  refresh + last screen                    %8.1f ms\n", end);
    std::printf("  1000 rows spread over the list           %8.1f ms\n", drag);
    std::printf("  resident memory before / after           %6.1f / %.1f MiB\n", rssBefore, rssAfter);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QList<int> sizes = {20000, 100000, 200000};
    if (argc > 1)
        sizes = {QByteArray(argv[1]).toInt()};
    for (int n : sizes)
        measure(n);
    return 0;
}
