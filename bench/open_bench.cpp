// Opening a large data file, at 200,000 waybills of five goods lines each: the check of its
// structure and of every page, a session opened as the window opens it (pages read in the
// background) and as velquor-cli opens it (everything read first). `open_bench DIR` keeps the
// generated data file in DIR (made on the first run), so later runs need not generate it again.
#include "bench_data.h"

#include "core/data/data_file_check.h"
#include "core/data/data_folder.h"
#include "core/session/session.h"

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

    const auto clock = std::make_shared<FixedClock>(today);
    for (auto depth : {data_file::Depth::Structure, data_file::Depth::Pages}) {
        data_file::Verdict verdict;
        const double ms =
            bench::bestMs(3, [&] { verdict = data_file::checkDataFile(path, data_file::Use::Write, depth); });
        if (!verdict.ok())
            return stop(verdict.message);
        std::printf("checkDataFile, %s: %.1f ms (best of 3)\n",
                    depth == data_file::Depth::Structure ? "structure" : "every page", ms);
    }
    for (int run = 1; run <= 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        auto session = Session::open({dir, false, clock, true});
        const double opened = timer.nsecsElapsed() / 1e6;
        if (!session)
            return stop(session.error());
        const Status checked = (*session)->fileCheck();
        const double pagesRead = timer.nsecsElapsed() / 1e6;
        if (!checked)
            return stop(checked.error());
        timer.restart();
        auto cli = Session::open({dir, false, clock});
        const double cliOpened = timer.nsecsElapsed() / 1e6;
        if (!cli)
            return stop(cli.error());
        std::printf(
            "run %d: window's open %.1f ms (every page read after %.1f ms); velquor-cli's open %.1f ms\n",
            run, opened, pagesRead, cliOpened);
    }
    return 0;
}
