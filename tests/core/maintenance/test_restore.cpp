/*
 * Checks restoring the SQLite data file from a backup, through the library calls RestoreFrom and
 * RestoreToServer and through the velquor-cli "restore" command. DataFolder builds a throwaway
 * data folder with chosen shippers and makes a backup of it with the program's own BackupTo,
 * giving a source of known content. Bad sources and a file held open by another connection must be
 * refused, leaving the data file byte for byte as it was with nothing beside it. A restore run
 * through Session::reopen must reload the session, keep a snapshot of the replaced data, and be
 * undone by restoring that snapshot. Killing the CLI at random moments must leave either the old
 * data or the new data whole.
 */
#include "core/auth/users.h"
#include "core/data/data_folder.h"
#include "core/drafting/draft_header.h"
#include "core/maintenance/backup.h"
#include "core/maintenance/restore.h"
#include "core/register/register_list.h"
#include "core/session/session.h"
#include "support/temp_session.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace velquor;

namespace {

// The file's SHA-256 is the test's measure of "unchanged". A file that cannot be opened hashes to
// an empty array.
QByteArray hashOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// QVERIFY inside this void helper only returns from the helper, so a failed open is recorded but
// the calling test carries on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

/// A data folder whose shippers are `names`, padded with `padRows` goods rows, closed again; its
/// backup (made by the program) is `backup()`.
struct DataFolder
{
    // Padding rows go into sp with 'P'||i as 编号 and hex(randomblob(400)), 800 hex characters, as
    // the name. The recursive CTE numbers them from 1 up to padRows. For example, 6000 rows add
    // about 4.8 MB of names. The backup is written into the "copy" subfolder, where backup()
    // expects the file trfp.db.
    DataFolder(const QStringList &names, int padRows = 0, const QStringList &extraUsers = {})
    {
        auto s = Session::open({dir.path(), true, std::make_shared<FixedClock>(QDate(2024, 5, 1))});
        QVERIFY(s.ok());
        const QSqlDatabase db = (*s)->db();
        for (const QString &name : names)
            testing::execOrFail(db, "INSERT INTO cust (fatherid, 客户名称) VALUES (0, ?)", {name});
        for (const QString &user : extraUsers)
            testing::execOrFail(
                db, "INSERT INTO usertable (用户, 密码, 职务, 权限, 提示) VALUES (?, '', '', '操作', 0)",
                {user});
        if (padRows > 0)
            testing::execOrFail(db,
                                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                "INSERT INTO sp (编号, 名称) SELECT 'P' || i, hex(randomblob(400)) FROM n",
                                {padRows});
        QVERIFY(QDir().mkpath(dir.filePath("copy")));
        QVERIFY(maintenance::BackupTo(db, dir.filePath("copy"), (*s)->clock().now()).ok());
    }
    QString dataFile() const { return data_folder::databasePath(dir.path()); }
    QString backup() const { return dir.filePath("copy/trfp.db"); }

    // The temporary folder holds the data file and its backup, and is removed with the struct.
    QTemporaryDir dir;
};

int shippersIn(const QSqlDatabase &db)
{
    return testing::scalarOrFail(db, "SELECT count(*) FROM cust").toInt();
}

QStringList filesBeside(const QString &dataFile)
{
    // This lists trfp.db and anything whose name starts with it, hidden files included. Tests
    // expect only trfp.db, meaning a restore left no side files behind.
    return QDir(QFileInfo(dataFile).absolutePath()).entryList({"trfp.db*"}, QDir::Files | QDir::Hidden);
}

} // namespace

class TestRestore : public QObject
{
    Q_OBJECT
private slots:
    void badSourceIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("garbage") << "garbage";
        QTest::newRow("empty file") << "empty";
        QTest::newRow("another SQLite database") << "foreign";
        QTest::newRow("truncated backup") << "truncated";
        QTest::newRow("missing file") << "missing";
    }

    void badSourceIsRefused()
    {
        if (testing::TestDatabase::onServer())
            QSKIP("the SQLite data file");
        QFETCH(QString, kind);
        DataFolder current({"旧托运人"});
        DataFolder good({"新托运人"}, 200);
        QTemporaryDir files;
        const QString source = files.filePath("source.db");
        if (kind == "garbage") {
            // This writes 8192 repeated bytes, or an empty file on the rare draw where the
            // generator returns 0.
            writeFile(source,
                      QRandomGenerator::global()->generate() ? QByteArray(8192, '\x5a') : QByteArray());
        } else if (kind == "empty") {
            writeFile(source, {});
        } else if (kind == "foreign") {
            // A real SQLite file whose cust table has a different shape.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign");
            db.setDatabaseName(source);
            QVERIFY(db.open());
            testing::execOrFail(db, "CREATE TABLE cust (psid INTEGER PRIMARY KEY, 客户名称 TEXT)");
            db.close();
            // The handle is cleared before removeDatabase, since Qt warns about removing a
            // connection that a QSqlDatabase still refers to.
            db = {};
            QSqlDatabase::removeDatabase("foreign");
        } else if (kind == "truncated") {
            // The first half of a genuine backup padded with 200 rows. The "missing" case writes
            // nothing.
            QFile f(good.backup());
            QVERIFY(f.open(QIODevice::ReadOnly));
            writeFile(source, f.readAll().left(f.size() / 2));
        }
        const QByteArray before = hashOf(current.dataFile());
        const QString kept = current.dir.filePath("kept");
        auto restored = maintenance::RestoreFrom(source, current.dataFile(), kept,
                                                 QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
        QVERIFY(!restored.ok());
        QVERIFY2(restored.error().contains("没有恢复"), qPrintable(restored.error()));
        // Each refusal leaves the data file's hash unchanged, creates no files beside it, and
        // creates no kept copy.
        QCOMPARE(hashOf(current.dataFile()), before);
        QCOMPARE(filesBeside(current.dataFile()), QStringList{"trfp.db"});
        QVERIFY(!QFileInfo::exists(kept));
    }

    void fileHeldByAnotherConnectionIsNotReplaced()
    {
        if (testing::TestDatabase::onServer())
            QSKIP("the SQLite data file");
        DataFolder current({"旧托运人"});
        DataFolder good({"新托运人"});
        const QByteArray before = hashOf(current.dataFile());
        // A second connection on the data file. Reading through it below puts it in use while the
        // restore is attempted.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
        other.setDatabaseName(current.dataFile());
        QVERIFY(other.open());
        QCOMPARE(shippersIn(other), 1);
        auto restored =
            maintenance::RestoreFrom(good.backup(), current.dataFile(), current.dir.filePath("kept"),
                                     QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
        QVERIFY(!restored.ok());
        QVERIFY2(restored.error().contains("正被其他程序使用"), qPrintable(restored.error()));
        // The open connection still sees the single original shipper after the refusal.
        QCOMPARE(shippersIn(other), 1);
        other.close();
        other = {};
        QSqlDatabase::removeDatabase("other");
        QCOMPARE(hashOf(current.dataFile()), before);
    }

    void restoreReloadsSessionAndCanBeUndone_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("kept");
        // User A exists in the backup, so the session keeps a user after the restore. User C
        // exists only in the replaced data, so the user's rowId ends up 0.
        QTest::newRow("user present in the backup") << "A" << true;
        QTest::newRow("user only in the replaced data") << "C" << false;
    }

    void restoreReloadsSessionAndCanBeUndone()
    {
        QFETCH(QString, user);
        QFETCH(bool, kept);
        DataFolder good({"新托运人", "第二托运人"});
        testing::TempSession t;
        Session &s = *t.session;
        // The session's data before the restore holds one shipper, user C and one waybill, so the
        // register list shows one row.
        testing::execOrFail(s.db(), "INSERT INTO cust (fatherid, 客户名称) VALUES (0, '旧托运人')");
        testing::execOrFail(
            s.db(), "INSERT INTO usertable (用户, 密码, 职务, 权限, 提示) VALUES ('C', '', '', '财务', 0)");
        testing::execOrFail(
            s.db(),
            "INSERT INTO shd (送货单号, 客户名称, 日期, 状态) VALUES ('202405010001', '旧托运人', '2024-05-01', '未打印')");
        const auto list = users::all(s.db());
        for (const User &u : *list)
            if (u.name == user)
                s.setUser(u);
        // The draft header is loaded on the only psid. After the restore, that same number names
        // the backup's first shipper.
        QVERIFY(
            s.draftHeader().load(testing::scalarOrFail(s.db(), "SELECT psid FROM cust").toLongLong()).ok());
        QVERIFY(s.registerList().ensureOpen().ok());
        QCOMPARE(s.registerList().rowCount(), 1);
        int reopened = 0;
        // Counts Session::reopened signals so the test can check that each successful reopen emits
        // exactly one.
        connect(&s, &Session::reopened, this, [&] { ++reopened; });

        // The data file is swapped; a server's data is replaced through its connection.
        const auto restore = [&](const QString &file) {
            // Both branches put the snapshot of the replaced data in the day's backup folder and
            // return its path.
            const QString folder = data_folder::dayBackupFolder(s.dataDir(), s.today());
            return s.onServer() ? maintenance::RestoreToServer(file, s.db(), folder, s.clock().now())
                                : maintenance::RestoreFrom(file, s.databasePath(), folder, s.clock().now());
        };
        QString snapshot;
        // reopen runs the restore as a callback and returns the callback's Status. The snapshot
        // path is taken out through the captured reference.
        const Status st = s.reopen([&] {
            auto r = restore(good.backup());
            if (r)
                snapshot = *r;
            return r.status();
        });
        QVERIFY2(st.ok(), qPrintable(st.error()));
        QCOMPARE(reopened, 1);
        QCOMPARE(shippersIn(s.db()), 2);
        QCOMPARE(s.registerList().rowCount(), 0);
        QCOMPARE(s.draftHeader().shipperName(), QString("新托运人")); // the same psid in the restored data
        QCOMPARE(s.user().rowId != 0, kept);
        // On SQLite, the restored file must be opened again in WAL journal mode.
        if (!s.onServer())
            QCOMPARE(testing::scalarOrFail(s.db(), "PRAGMA journal_mode").toString(), QString("wal"));
        // The snapshot must be in the day's backup folder under a fixed name.
        QCOMPARE(
            snapshot,
            QDir(data_folder::dayBackupFolder(s.dataDir(), s.today())).filePath("trfp-恢复前-090000.db"));

        // The kept copy undoes the restore.
        const Status undo = s.reopen([&] { return restore(snapshot).status(); });
        QVERIFY2(undo.ok(), qPrintable(undo.error()));
        QCOMPARE(testing::joinedOrFail(s.db(), "SELECT 客户名称 FROM cust", ","), QString("旧托运人"));
        QCOMPARE(s.registerList().rowCount(), 1);
        // Restoring the snapshot takes another snapshot. It gets the "-2" suffix instead of
        // overwriting the first one.
        QVERIFY(QFileInfo::exists(
            QDir(data_folder::dayBackupFolder(s.dataDir(), s.today())).filePath("trfp-恢复前-090000-2.db")));
    }

    void killedRestoreLeavesOldOrNewWhole()
    {
        if (testing::TestDatabase::onServer())
            QSKIP("the SQLite data file");
        // Two data files of a few megabytes, told apart by their shippers.
        DataFolder data({"旧托运人"}, 6000);
        DataFolder other({"新托运人", "第二托运人"}, 6000);
        const QString cli = qEnvironmentVariable("VELQUOR_BIN_DIR") + "/velquor-cli";
        QTemporaryDir saved;
        QVERIFY(QFile::copy(data.backup(), saved.filePath("old.db")));
        QVERIFY(QFile::copy(other.backup(), saved.filePath("new.db")));
        const QString sources[] = {saved.filePath("old.db"), saved.filePath("new.db")};
        // Opens the data folder fresh and returns -1 if it cannot be opened, -2 if the integrity
        // check fails, and otherwise the shipper count minus one. The old data has 1 shipper
        // (giving 0) and the new data has 2 (giving 1).
        const auto state = [&]() -> int {
            auto s = Session::open({data.dir.path(), false, nullptr});
            if (!s) {
                qWarning("%s", qPrintable(s.error()));
                return -1;
            }
            if (testing::scalarOrFail((*s)->db(), "PRAGMA integrity_check").toString() != "ok")
                return -2;
            return shippersIn((*s)->db()) - 1; // 0: the old data, 1: the new
        };
        // A bad source is refused with the reason and a non-zero exit.
        QProcess refused;
        // A missing source must exit with code 1 and name the file on stderr.
        refused.start(cli, {"restore", data.dir.filePath("nothing.db"), "--data-dir", data.dir.path()});
        QVERIFY(refused.waitForFinished(30000));
        QCOMPARE(refused.exitCode(), 1);
        QVERIFY(QString::fromUtf8(refused.readAllStandardError()).contains("nothing.db"));

        // One full restore is timed so the kill delays below can be scaled to it.
        QElapsedTimer timer;
        timer.start();
        {
            QProcess p;
            p.start(cli, {"restore", sources[1], "--data-dir", data.dir.path()});
            QVERIFY(p.waitForFinished(60000));
            QCOMPARE(p.exitCode(), 0);
        }
        const int full = int(timer.elapsed());
        QCOMPARE(state(), 1);

        int outcome[2] = {0, 0};
        for (int run = 0; run < 40; ++run) {
            const int now = state();
            QVERIFY2(now == 0 || now == 1, qPrintable(QString("run %1: state %2").arg(run).arg(now)));
            QProcess p;
            // Each run restores the state it is not in, so a restore that completes always flips
            // the state and can be told apart from one that did nothing.
            p.start(cli, {"restore", sources[1 - now], "--data-dir", data.dir.path()});
            QVERIFY(p.waitForStarted());
            // The delay is drawn from 0 up to a quarter beyond a full restore. For example, full =
            // 800 gives bounded(1001), so 0 to 1000 ms, and some kills land after the process has
            // already finished.
            QThread::msleep(QRandomGenerator::global()->bounded(full + full / 4 + 1));
            p.kill();
            p.waitForFinished();
            const int after = state();
            QVERIFY2(after == 0 || after == 1,
                     qPrintable(QString("run %1: state %2 after the kill").arg(run).arg(after)));
            // outcome[0] counts kills that left the data unchanged, and outcome[1] counts restores
            // that completed.
            ++outcome[after == now ? 0 : 1];
        }
        qInfo("one restore took %d ms; of 40 killed restores %d left the data as it was, %d completed", full,
              outcome[0], outcome[1]);

        // A restore run to its end clears what the killed ones left beside the data file.
        const int last = state();
        QProcess p;
        // A final restore run to completion must flip the state and leave only trfp.db beside the
        // data, whatever the killed runs left there.
        p.start(cli, {"restore", sources[1 - last], "--data-dir", data.dir.path()});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(state(), 1 - last);
        QCOMPARE(filesBeside(data.dataFile()), QStringList{"trfp.db"});
    }
};

QTEST_GUILESS_MAIN(TestRestore)
#include "test_restore.moc"
