// Opening a large data file: the time from nothing to a session ready for the first window, at
// 200,000 waybills of five goods lines each. `open_bench DIR` keeps the generated data file in DIR
// (made on the first run), so later runs measure a warm file without generating it again.
#include "bench_data.h"

#include "data/data_folder.h"
#include "data/session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using namespace velquor;

namespace {

int stop(const QString &message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int waybills = 200000;
    const QDate today(2024, 6, 30);
    QTemporaryDir temp;
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temp.path();
    const QString path = data_folder::databasePath(dir);
    if (!QFileInfo::exists(path)) {
        auto created = Session::open({dir, true, std::make_shared<FixedClock>(today)});
        if (!created)
            return stop(created.error());
        if (Status st = bench::generateRegister((*created)->db(), waybills, 5, today); !st)
            return stop(st.error());
    }
    std::printf("data file: %s, %.0f MB\n", qPrintable(path), QFileInfo(path).size() / 1e6);

    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        auto session = Session::open({dir, false, std::make_shared<FixedClock>(today)});
        const double opened = timer.nsecsElapsed() / 1e6;
        if (!session)
            return stop(session.error());
        std::printf("run %d: Session::open %.1f ms\n", run + 1, opened);
    }
    return 0;
}
