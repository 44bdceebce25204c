// Backup and restore of a large data file: the online backup with its integrity_check, and a
// restore (source check, copy and check beside the data file, the kept copy, the swap), in ms.
//   backup_bench [WAYBILLS]    (default 100000, three lines each)
#include "bench_data.h"

#include "core/data/data_folder.h"
#include "core/maintenance/backup.h"
#include "core/maintenance/restore.h"
#include "core/session/session.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using namespace velquor;

// With no argument 100,000 waybills are generated, and a non-numeric argument gives 0, since
// QString::toInt returns 0 when parsing fails.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int waybills = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const QDate today(2024, 5, 1);
    QTemporaryDir dir;
    // The session clock is fixed at `today`, the same day the register ends on and the backup
    // folder is named after, so the now() handed to BackupTo and RestoreFrom agrees with both.
    auto opened = Session::open({dir.path(), true, std::make_shared<FixedClock>(today)});
    if (!opened) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.error()));
        return 1;
    }
    Session &session = **opened;
    // Three goods lines per waybill, over the default 500 shippers.
    if (Status st = bench::generateRegister(session.db(), waybills, 3, today); !st) {
        std::fprintf(stderr, "%s\n", qPrintable(st.error()));
        return 1;
    }
    const QString folder = data_folder::dayBackupFolder(session.dataDir(), today);
    // The day folder is made before the timer starts, so the backup figure leaves the folder
    // creation out.
    QDir().mkpath(folder);
    int steps = 0;
    QElapsedTimer timer;
    timer.start();
    // The progress callback ignores its two arguments and only counts how often it is called; that
    // count is the "progress steps" figure.
    if (Status st =
            maintenance::BackupTo(session.db(), folder, session.clock().now(), [&](int, int) { ++steps; });
        !st) {
        std::fprintf(stderr, "%s\n", qPrintable(st.error()));
        return 1;
    }
    const qint64 backupMs = timer.elapsed();
    // The size of trfp.db in the backup folder is the one printed as the data file's size:
    // 52,428,800 bytes prints as 50.0 MB.
    const qint64 bytes = QFileInfo(QDir(folder).filePath(QStringLiteral("trfp.db"))).size();

    Status restored = Status::success();
    timer.restart();
    // The restore runs inside session.reopen, so the timed span covers the restore and the reopen
    // around it; the lambda hands RestoreFrom's status back to reopen, and only reopen's status is
    // checked below.
    const Status reopened = session.reopen([&] {
        // The source is the copy the backup just wrote, restored over the session's own database
        // path, with the backup folder as the third argument.
        restored = maintenance::RestoreFrom(QDir(folder).filePath(QStringLiteral("trfp.db")),
                                            session.databasePath(), folder, session.clock().now())
                       .status();
        return restored;
    });
    const qint64 restoreMs = timer.elapsed();
    if (!reopened) {
        std::fprintf(stderr, "%s\n", qPrintable(reopened.error()));
        return 1;
    }
    std::printf("%d waybills, data file %.1f MB\n", waybills, bytes / 1048576.0);
    std::printf("backup (online backup + integrity_check + flush + rename): %lld ms, %d progress steps\n",
                backupMs, steps);
    std::printf("restore (checks, copy + integrity_check, kept copy, swap, reopen + reload): %lld ms\n",
                restoreMs);
    return 0;
}
