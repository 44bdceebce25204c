// The register page's steps on large data files: first visit, free text, date range, goods search,
// typing a number, status change, pages far down, the shipper drop-down. Each step is timed through
// the program and, beside it, the very statements it ran are replayed through the sqlite3 library
// on the same file, so every line shows the ratio to the engine. Times are the best of three runs,
// wall clock and CPU of this thread (the CPU figure holds on a busy machine).
//
//   register_bench [--shippers N] [WAYBILLS ...]        generated data, 20,000 and 200,000 by default
//   register_bench --database URL ...                   the same data also copied into a PostgreSQL
//                                                         database (replacing its data) and measured there
//   register_bench --data-file FILE [--shippers N] [WAYBILLS]
//                                                         an existing data file; a missing one is
//                                                         generated there first and kept
#include "bench_data.h"
#include "core/data/database.h"
#include "core/data/sql.h"
#include "core/data/transaction.h"
#include "core/maintenance/copy_data.h"
#include "core/refdata/pick_lists.h"
#include "core/register/pick_lists.h"
#include "core/register/register_list.h"
#include "core/register/waybill_status.h"
#include "core/session/session.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <memory>

using namespace velquor;

namespace {

// Rows that make up one visible screen: readScreen reads this many rows, the last-screen step
// starts this many rows before the end, and the scrolling step moves by this much.
constexpr int screenRows = 20;
// Number of timed runs behind every figure; best() keeps the smallest of them.
constexpr int repeats = 3;

// Any failed Status ends the whole run with exit code 1 after printing its error, so no step ever
// prints a time for work that failed.
void check(const Status &st)
{
    if (!st) {
        std::fprintf(stderr, "failed: %s\n", qPrintable(st.error()));
        std::exit(1);
    }
}

// Resident memory from the VmRSS line, which is given in kB, so dividing by 1024 gives MiB:
// "VmRSS:   204800 kB" gives mid(6) "   204800 kB", trimmed and split to "204800", so 200.0. The
// result is -1 when the file cannot be opened or has no such line.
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

// CPU time of the calling thread only, in ms: 2 s and 500,000,000 ns give 2000 + 500 = 2500 ms.
// The struct starts zeroed.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Best wall-clock and CPU milliseconds of one action.
struct Time
{
    // Starts far above any real time, so the first run's figures always replace it.
    double wall = 1e300;
    double cpu = 1e300;
};

// The two minimums are kept separately, so the wall and CPU figures can come from different runs.
Time best(const std::function<void()> &f)
{
    Time out;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer wall;
        const double cpu = threadCpuMs();
        wall.start();
        f();
        out.wall = std::min(out.wall, wall.nsecsElapsed() / 1e6);
        out.cpu = std::min(out.cpu, threadCpuMs() - cpu);
    }
    return out;
}

/// The statements the program's connection runs while recording, with their bound values.
class Recorder
{
public:
    // The Qt SQLite driver hands out its connection as a QVariant of type "sqlite3*". For any
    // other driver, such as a server connection, m_db stays null, nothing is traced, and stop()
    // returns an empty list.
    explicit Recorder(const QSqlDatabase &db)
    {
        const QVariant handle = db.driver()->handle();
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
            m_db = *static_cast<sqlite3 *const *>(handle.data());
        if (m_db)
            sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &Recorder::trace, this);
    }
    // Drops the previous step's statements, so each recording holds only one step.
    void start()
    {
        m_statements.clear();
        m_on = true;
    }
    // Returns the statements recorded since start().
    QList<QByteArray> stop()
    {
        m_on = false;
        return m_statements;
    }

private:
    // With SQLITE_TRACE_STMT, `statement` is the prepared statement and `text` its unexpanded SQL.
    // sqlite3_expanded_sql writes the bound values into the text, so the replay can run it without
    // binding anything. A null result skips that statement.
    static int trace(unsigned, void *context, void *statement, void *text)
    {
        auto *self = static_cast<Recorder *>(context);
        // Statements of triggers come as comments; they run again inside their own statement.
        if (!self->m_on || qstrncmp(static_cast<const char *>(text), "--", 2) == 0)
            return 0;
        if (char *sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(statement))) {
            self->m_statements.append(QByteArray(sql));
            sqlite3_free(sql);
        }
        return 0;
    }
    // Null when the connection is not SQLite.
    sqlite3 *m_db = nullptr;
    bool m_on = false;
    QList<QByteArray> m_statements;
};

/// The same statements through the sqlite3 library alone: prepared, stepped to the end, every
/// column of every row read.
class RawReplay
{
public:
    // A second, separate connection to the same file. The 10 s busy timeout makes it wait for
    // locks held by the program's connection instead of failing at once with SQLITE_BUSY.
    explicit RawReplay(const QString &path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "raw open failed: %s\n", sqlite3_errmsg(m_db));
            std::exit(1);
        }
        sqlite3_busy_timeout(m_db, 10000);
    }
    ~RawReplay() { sqlite3_close(m_db); }
    // Each statement is prepared and stepped until the first non-row result; only text columns are
    // fetched, through sqlite3_column_text. A statement that fails to prepare ends the run,
    // printing its SQL.
    void run(const QList<QByteArray> &statements)
    {
        for (const QByteArray &sql : statements) {
            sqlite3_stmt *stmt = nullptr;
            // The byte length is passed, so the text needs no terminating NUL.
            if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) {
                std::fprintf(stderr, "raw prepare failed: %s\n%s\n", sqlite3_errmsg(m_db), sql.constData());
                std::exit(1);
            }
            while (sqlite3_step(stmt) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                    if (sqlite3_column_type(stmt, c) == SQLITE_TEXT)
                        sqlite3_column_text(stmt, c);
            sqlite3_finalize(stmt);
        }
    }

private:
    sqlite3 *m_db = nullptr;
};

/// What a grid shows: every cell of one screen, from row `first` on.
void readScreen(RegisterList &list, int first = 0)
{
    // The bound is clamped to rowCount, so a screen near the end reads only the rows that exist,
    // and a `first` past the end reads none.
    for (int r = first; r < qMin(first + screenRows, list.rowCount()); ++r)
        for (int c = 0; c < list.columnCount(); ++c)
            list.data(list.index(r, c));
}

// Inserts `shippers` extra cust rows in one write transaction; the first failing insert returns
// its status before commit. For example, i = 7 gives "托运人007" at "深圳市宝安区7号"; i = 1234 gives
// "托运人1234", since 3 is only a minimum width, at address 1234 % 500 = 234.
Status addShippers(const QSqlDatabase &db, int shippers)
{
    WriteTransaction tx(db);
    if (Status st = tx.begin(); !st)
        return st;
    for (int i = 0; i < shippers; ++i)
        if (Status st = sql::exec(
                db, QStringLiteral("INSERT INTO cust (fatherid, 客户名称, 送货地址) VALUES (0, ?, ?)"),
                {QStringLiteral("托运人%1").arg(i, 3, 10, QChar(u'0')),
                 QStringLiteral("深圳市宝安区%1号").arg(i % 500)});
            !st)
            return st;
    return tx.commit();
}

// A positive `generate` fills a new data file with that many waybills, and 0 measures the existing
// data. A non-empty `server` measures the server database instead of the file. The timer covers
// opening, generating and ANALYZE, and feeds the "ready in" figure.
void measure(const QString &dataDir, int generate, int shippers, const QString &server = {})
{
    const QDate lastDay(2024, 6, 30);
    QElapsedTimer timer;
    timer.start();
    auto session =
        Session::open({dataDir, generate > 0, std::make_shared<FixedClock>(lastDay), false, server});
    check(session.status());
    Session &s = **session;
    const QSqlDatabase db = s.db();
    if (generate > 0) {
        check(bench::generateRegister(db, generate, 5, lastDay, shippers));
        check(addShippers(db, shippers));
        // Refreshes the planner statistics for the freshly generated data before anything is
        // timed.
        check(sql::exec(db, QStringLiteral("ANALYZE")));
    }
    const double prepared = timer.elapsed() / 1000.0;
    const auto count = [&](const QString &table) {
        auto n = sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM ") + table);
        check(n.status());
        return n->toLongLong();
    };
    // The size comes from pg_database_size on a server and from the file size otherwise.
    const bool onServer = s.onServer();
    const double megabytes =
        onServer
            ? sql::scalar(db, QStringLiteral("SELECT pg_database_size(current_database())"))->toDouble() / 1e6
            : QFileInfo(s.databasePath()).size() / 1e6;
    std::printf("%s: %lld waybills, %lld lines, %lld shippers, %.0f MB (ready in %.1f s)\n",
                qPrintable(onServer ? s.serverDescription() : s.databasePath()), count(QStringLiteral("shd")),
                count(QStringLiteral("shdsp")), count(QStringLiteral("cust")), megabytes, prepared);
    // On a server the program's time is all there is: the statements are not replayed.
    std::printf("  %-42s %8s %19s %19s %6s\n", "step", "rows", "program ms wall/cpu",
                onServer ? "" : "sqlite3 ms wall/cpu", onServer ? "" : "ratio");

    // Attached to the program's own connection; on a server it records nothing.
    Recorder recorder(db);
    // Null on a server, which makes step() print the program's times only.
    std::unique_ptr<RawReplay> raw = onServer ? nullptr : std::make_unique<RawReplay>(s.databasePath());
    RegisterList &list = s.registerList();
    // Runs the action once while recording its statements, which also warms the caches, then times
    // three more runs, then times three replays of the recorded statements. rows() is read after
    // the timing. The ratio is program CPU over engine CPU, e.g. 12.0 / 4.0 = 3.00. It is printed
    // as 1.0 when the engine's CPU time is at most 0.05 ms, to avoid dividing by almost nothing.
    const auto step = [&](const char *name, const std::function<void()> &action,
                          const std::function<int()> &rows) {
        recorder.start();
        action();
        const QList<QByteArray> statements = recorder.stop();
        const Time program = best(action);
        if (!raw) {
            std::printf("  %-42s %8d %9.1f /%8.1f\n", name, rows(), program.wall, program.cpu);
            std::fflush(stdout);
            return;
        }
        const Time engine = best([&] { raw->run(statements); });
        std::printf("  %-42s %8d %9.1f /%8.1f %9.1f /%8.1f %6.2f\n", name, rows(), program.wall, program.cpu,
                    engine.wall, engine.cpu, engine.cpu > 0.05 ? program.cpu / engine.cpu : 1.0);
        std::fflush(stdout);
    };
    // The rows column is the list's row count after the step.
    const auto listed = [&] { return list.rowCount(); };
    // Builds an action from filter boxes. The boxes are copied into the closure because the calls
    // below pass brace temporaries; the list is held by reference. Each run builds the statement,
    // opens the list with it and reads the first screen.
    const auto filter = [&](const RegisterFilterBoxes &boxes) {
        return [&list, boxes] {
            check(list.open(ApplyRegisterFilter(boxes).statement));
            readScreen(list);
        };
    };

    // First visit: the fixed status words and the payment methods' index, the list, its first screen.
    const double rssBefore = residentMiB();
    // Loads the payment methods, shows the whole list and reads its first screen.
    const auto firstVisit = [&] {
        check(pick_lists::paymentMethods(db).status());
        check(list.showAll());
        readScreen(list);
    };
    // Run once outside step() so the memory figures bracket exactly one first visit; step() then
    // runs it four more times.
    firstVisit();
    const double rssAfter = residentMiB();
    step("first visit of the register page", firstVisit, listed);
    step(
        "shipper drop-down opened", [&] { check(waybill_register::shippersWithWaybills(db).status()); },
        [&] { return int(waybill_register::shippersWithWaybills(db)->size()); });

    // Values for the filters below come from rows that exist: the middle row's number and shipper,
    // and the year taken from the first four characters of the first row's 日期.
    const int middle = list.rowCount() / 2;
    const QString number = list.numberAt(middle);
    const QString shipper = list.value(middle, QStringLiteral("客户名称")).toString();
    const QString year = list.value(0, QStringLiteral("日期")).toString().left(4);
    auto latestFlight = sql::scalar(db, QStringLiteral("SELECT MAX(日期2) FROM shd"));
    check(latestFlight.status());
    // The first 10 characters of the latest 日期2 are read as an ISO date. The month range then runs
    // from the first of that month to that day, e.g. 2024-06-28 gives "2024/6/1" to "2024/6/28".
    const QDate lastFlight = QDate::fromString(latestFlight->toString().left(10), Qt::ISODate);
    // A goods code of the middle waybill; scalar takes the first row's value.
    auto code = sql::scalar(db, QStringLiteral("SELECT 商品编号 FROM shdsp WHERE 送货单号 = ?"), {number});
    check(code.status());

    // The boxes are given in the order the step names show: free text first, the date range second
    // and third, the status box fifth.
    step(qPrintable(QStringLiteral("free text, a number (%1)").arg(number)),
         filter({number, {}, {}, {}, {}, {}}), listed);
    step(qPrintable(QStringLiteral("free text, a shipper (%1)").arg(shipper)),
         filter({shipper, {}, {}, {}, {}, {}}), listed);
    step(qPrintable(QStringLiteral("free text \"%1\"").arg(year)), filter({year, {}, {}, {}, {}, {}}),
         listed);
    step("free text \"12\" (two characters)", filter({QStringLiteral("12"), {}, {}, {}, {}, {}}), listed);
    step("free text \"zq\" (two characters, no match)", filter({QStringLiteral("zq"), {}, {}, {}, {}, {}}),
         listed);
    const QString monthStart =
        QDate(lastFlight.year(), lastFlight.month(), 1).toString(QStringLiteral("yyyy/M/d"));
    step("date range, one month (日期2)",
         filter({{}, monthStart, lastFlight.toString(QStringLiteral("yyyy/M/d")), {}, {}, {}}), listed);
    step("status box \"已\"", filter({{}, {}, {}, {}, QStringLiteral("已"), {}}), listed);
    step("status box \"已作废\"", filter({{}, {}, {}, {}, QStringLiteral("已作废"), {}}), listed);
    step(
        "goods search, no match",
        [&] {
            check(list.open(SearchRegisterByGoods(QStringLiteral("无此货物"))));
            readScreen(list);
        },
        listed);
    step(
        qPrintable(QStringLiteral("goods search, a code (%1)").arg(code->toString())),
        [&] {
            check(list.open(SearchRegisterByGoods(code->toString())));
            readScreen(list);
        },
        listed);
    // One filter per prefix of the number: a 12-character number runs 12 statements, each opening
    // the list and reading a screen. The next step compares this with a single statement for the
    // whole number.
    step(
        "typing a 12-character number, every key",
        [&] {
            for (int n = 1; n <= number.size(); ++n)
                filter({number.left(n), {}, {}, {}, {}, {}})();
        },
        listed);
    step("typing it with the pause: one statement", filter({number, {}, {}, {}, {}, {}}), listed);

    // Restores the unfiltered list, so `first` is the first row of all the waybills.
    check(list.showAll());
    const QString first = list.numberAt(0);
    step(
        "status change + refresh",
        [&] {
            // Each of the four runs sets the first waybill to Paid as admin again. An Outcome that
            // is not done is turned into a failed Status, so check() ends the run.
            const Outcome o =
                waybill_register::changeStatus(db, rights::admin, first, waybill_register::StatusEntry::Paid);
            if (!o.isDone())
                check(Status::failure(o.message));
            check(list.refresh());
            readScreen(list);
        },
        listed);
    step(
        "refresh + screen in the middle",
        [&] {
            check(list.refresh());
            readScreen(list, list.rowCount() / 2);
        },
        listed);
    step(
        "refresh + last screen",
        [&] {
            check(list.refresh());
            // Reads the screen that ends at the last row.
            readScreen(list, list.rowCount() - screenRows);
        },
        listed);
    step(
        "1,000 rows spread over the list",
        [&] {
            check(list.refresh());
            // Reads about 1,000 evenly spaced cells of column 1. For example, 200,000 rows give a
            // stride of 200, while 500 rows give 1 and read every row. qMax keeps the stride at
            // least 1 when there are fewer than 1,000 rows.
            const int stride = qMax(1, list.rowCount() / 1000);
            for (int r = 0; r < list.rowCount(); r += stride)
                list.data(list.index(r, 1));
        },
        listed);
    step(
        "scrolling on: the next 10 screens",
        [&] {
            check(list.refresh());
            // Rows 5000 to 5199 in ten screens of 20. On a list shorter than 5,000 rows,
            // readScreen reads nothing.
            for (int r = 5000; r < 5000 + 10 * screenRows; r += screenRows)
                readScreen(list, r);
        },
        listed);
    std::printf("  resident memory before / after the first visit  %.1f / %.1f MiB\n\n", rssBefore, rssAfter);
    std::fflush(stdout);
}

} // namespace

/// The generated data file copied into the server database `url` (replacing its data), timed.
void copyToServer(const QString &dataDir, const QString &url)
{
    // The URL is parsed before timing starts. Inside the block, the file and server connections
    // are opened, the data is copied and the server's statistics are refreshed. The block ends
    // both connection values before their names are closed.
    auto address = database::parseServerUrl(url);
    check(address.status());
    QElapsedTimer timer;
    timer.start();
    {
        auto file = database::open(QDir(dataDir).filePath(QString::fromLatin1(database::fileName)),
                                   QStringLiteral("bench-file"), false);
        check(file.status());
        auto server = database::openServer(*address, QStringLiteral("bench-server"), true);
        check(server.status());
        check(maintenance::copyData(*file, *server, true));
        check(sql::exec(*server, QStringLiteral("ANALYZE shd, shdsp, cust, cust_sp")));
    }
    database::close(QStringLiteral("bench-file"));
    database::close(QStringLiteral("bench-server"));
    std::printf("copied into %s in %.1f s (velquor-cli copy-data)\n\n", qPrintable(address->describe()),
                timer.elapsed() / 1000.0);
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Each of the three flags takes the argument after it. Anything else, including a flag with
    // nothing after it, is read as a waybill count with toInt.
    QStringList args = app.arguments().mid(1);
    QString dataFile;
    QString server;
    int shippers = 10000;
    QList<int> sizes;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--data-file") && i + 1 < args.size())
            dataFile = args[++i];
        else if (args[i] == QStringLiteral("--shippers") && i + 1 < args.size())
            shippers = args[++i].toInt();
        else if (args[i] == QStringLiteral("--database") && i + 1 < args.size())
            server = args[++i];
        else
            sizes.append(args[i].toInt());
    }
    if (!dataFile.isEmpty()) {
        const QFileInfo file(dataFile);
        // The name must equal database::fileName, because the session is opened by folder and
        // measured on the file's own folder.
        if (file.fileName() != QString::fromLatin1(database::fileName)) {
            std::fprintf(stderr, "the data file must be named %s\n", database::fileName);
            return 2;
        }
        // An existing file is measured as it is. A missing one is generated with the first count
        // given, or 200,000.
        measure(file.absolutePath(), file.exists() ? 0 : (sizes.isEmpty() ? 200000 : sizes.first()),
                shippers);
        if (!server.isEmpty()) {
            copyToServer(file.absolutePath(), server);
            measure(file.absolutePath(), 0, shippers, server);
        }
        return 0;
    }
    if (sizes.isEmpty())
        sizes = {20000, 200000};
    // Each size gets its own temporary folder, which is removed at the end of the iteration, after
    // the server measurement.
    for (int n : sizes) {
        QTemporaryDir dir;
        measure(dir.path(), n, shippers);
        if (!server.isEmpty()) {
            copyToServer(dir.path(), server);
            measure(dir.path(), 0, shippers, server);
        }
    }
    return 0;
}
