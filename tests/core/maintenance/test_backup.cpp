/*
 * Tests maintenance::BackupTo and maintenance::lastBackupLine. BackupTo copies the open database
 * into a folder as a single trfp.db, reports progress through an optional callback and records the
 * time and folder in bktime. lastBackupLine formats that record. Each copy is opened read-only on
 * a throwaway connection to check integrity and content. Refused targets must leave bktime and the
 * folder untouched. A copy taken while another process issues waybills must keep each waybill
 * together with its lines.
 */
#include "core/data/data_folder.h"
#include "core/maintenance/backup.h"
#include "core/session/session.h"
#include "support/temp_session.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace velquor;

namespace {

/// Runs `check` on a read-only connection to the SQLite file at `path`.
template <typename Check> void onCopy(const QString &path, Check check)
{
    // A unique connection name keeps these checks apart from the session's own connection.
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(path);
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        QVERIFY(db.open());
        check(db);
    }
    // Runs only after db has left the inner scope, since removing a connection while a
    // QSqlDatabase for it is alive leaves it in use.
    QSqlDatabase::removeDatabase(name);
}

QStringList leftovers(const QString &folder)
{
    // Lists every file whose name starts with trfp.db, hidden ones included.
    return QDir(folder).entryList({"trfp.db*"}, QDir::Files | QDir::Hidden);
}

} // namespace

class TestBackup : public QObject
{
    Q_OBJECT
private slots:
    void backupIsCheckedSingleFileAndRecorded()
    {
        testing::TempSession t;
        const QSqlDatabase db = t.session->db();
        testing::execOrFail(db, "INSERT INTO cust (fatherid, 客户名称) VALUES (0, '华强电子')");
        const QString folder = data_folder::dayBackupFolder(t.dir.path(), t.session->today());
        QVERIFY(data_folder::ensureDayBackupFolder(t.dir.path(), t.session->today()));
        QList<int> steps;
        int total = 0;
        // The folder is given here with a trailing slash and below without one, and both must
        // work; the callback records each step's done count and the total.
        const Status st = maintenance::BackupTo(db, folder + "/", t.clock->now(), [&](int done, int all) {
            steps.append(done);
            total = all;
        });
        QVERIFY2(st.ok(), qPrintable(st.error()));
        QVERIFY(!steps.isEmpty());
        QCOMPARE(steps.last(), total);

        const QString copy = QDir(folder).filePath("trfp.db");
        // One self-contained file: no -wal needed, nothing left beside it.
        QFile file(copy);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Bytes 18 and 19 of an SQLite header are the write and read format versions; 1 means
        // rollback journal rather than WAL, so the copy needs no -wal file.
        QCOMPARE(file.read(20).mid(18, 2), QByteArray("\x01\x01", 2));
        QCOMPARE(leftovers(folder), QStringList{"trfp.db"});
        onCopy(copy, [](const QSqlDatabase &c) {
            QCOMPARE(testing::scalarOrFail(c, "PRAGMA integrity_check").toString(), QString("ok"));
            QCOMPARE(testing::scalarOrFail(c, "SELECT 客户名称 FROM cust").toString(), QString("华强电子"));
        });
        // bktime holds the clock's time and the folder written with native separators.
        QCOMPARE(testing::scalarOrFail(db, "SELECT bk_time || '|' || bk_path FROM bktime").toString(),
                 "2024-05-01 09:00:00|" + QDir::toNativeSeparators(folder));

        // A later backup into the same folder replaces the copy and the one bktime row.
        testing::execOrFail(db, "INSERT INTO cust (fatherid, 客户名称) VALUES (0, '远航物流')");
        // The fake clock is moved so the second record can be told from the first.
        t.clock->set(QDateTime(QDate(2024, 5, 1), QTime(18, 30, 5)));
        QVERIFY(maintenance::BackupTo(db, folder, t.clock->now()).ok());
        onCopy(copy, [](const QSqlDatabase &c) {
            QCOMPARE(testing::scalarOrFail(c, "SELECT count(*) FROM cust").toInt(), 2);
        });
        QCOMPARE(testing::scalarOrFail(db, "SELECT count(*) FROM bktime").toInt(), 1);
        QCOMPARE(testing::scalarOrFail(db, "SELECT bk_time FROM bktime").toString(),
                 QString("2024-05-01 18:30:05"));
    }

    void refusedTargetChangesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing folder") << "missing";
        QTest::newRow("a file, not a folder") << "file";
        QTest::newRow("copy cannot take its place") << "blocked";
    }

    // Each kind of bad target must fail with the folder named in the message and keep the earlier
    // bktime row. When the copy cannot be moved into place, no partial file may be left.
    void refusedTargetChangesNothing()
    {
        QFETCH(QString, kind);
        testing::TempSession t;
        const QSqlDatabase db = t.session->db();
        QTemporaryDir other;
        // A first good backup to another folder gives a bktime row to compare against.
        QVERIFY(maintenance::BackupTo(db, other.path(), t.clock->now()).ok());
        const QVariant recorded = testing::scalarOrFail(db, "SELECT bk_time || bk_path FROM bktime");

        QString folder = other.filePath("target");
        if (kind == "file") {
            QFile f(folder);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (kind == "blocked") {
            // A folder named like the copy: the checked copy cannot be renamed over it.
            QVERIFY(QDir().mkpath(folder + "/trfp.db"));
        }
        t.clock->set(QDateTime(QDate(2024, 5, 2), QTime(8, 0)));
        const Status st = maintenance::BackupTo(db, folder, t.clock->now());
        QVERIFY(!st.ok());
        QVERIFY2(st.error().contains(QDir::toNativeSeparators(folder)), qPrintable(st.error()));
        QCOMPARE(testing::scalarOrFail(db, "SELECT bk_time || bk_path FROM bktime"), recorded);
        if (kind == "blocked")
            QCOMPARE(leftovers(folder), QStringList());
    }

    // A stored time, with or without leading zeros, gets its weekday appended; an empty or
    // unreadable text is returned unchanged.
    void lastBackupLineShowsWeekday_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("written by this program") << "2011-01-28 17:05:31"
                                                 << "2011-01-28 17:05:31 星期五";
        QTest::newRow("without leading zeros") << "2011-1-2 7:05:31"
                                               << "2011-1-2 7:05:31 星期日";
        QTest::newRow("never backed up") << ""
                                         << "";
        QTest::newRow("not a time") << "昨天"
                                    << "昨天";
    }

    void lastBackupLineShowsWeekday()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(maintenance::lastBackupLine(stored), shown);
    }

    // A separate velquor-cli process issues 30 waybills one after another while this process backs
    // up again and again into new folders; every copy must be whole and consistent.
    void backupWhileAnotherProgramIssues()
    {
        QTemporaryDir dir;
        // The command line works on the system clock, so this session does too.
        auto opened = Session::open({dir.path(), true, nullptr});
        QVERIFY(opened.ok());
        const QSqlDatabase db = (*opened)->db();
        testing::execOrFail(db, "INSERT INTO cust (fatherid, 客户名称) VALUES (0, '华强电子')");
        for (double weight : {5.0, 7.0})
            testing::execOrFail(
                db, "INSERT INTO cust_sp (客户名称, 名称, 数量) VALUES ('华强电子', '电子产品', ?)",
                {weight});
        // Enough pages that a copy takes many steps while waybills are being issued.
        testing::execOrFail(db,
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
                            "INSERT INTO sp (编号, 名称) SELECT 'P' || i, hex(randomblob(300)) FROM n");

        QProcess issuer;
        int issued = 0;
        // The binary is found through VELQUOR_BIN_DIR; each finished run starts the next until 30
        // have run, and a non-zero exit code fails the test.
        const auto issueNext = [&] {
            issuer.start(qEnvironmentVariable("VELQUOR_BIN_DIR") + "/velquor-cli",
                         {"issue", "华强电子", "--data-dir", dir.path()});
        };
        connect(&issuer, &QProcess::finished, this, [&](int code) {
            QCOMPARE(code, 0);
            if (++issued < 30)
                issueNext();
        });
        issueNext();
        QTemporaryDir copies;
        int made = 0;
        while (issued < 30) {
            const QString folder = copies.filePath(QString::number(made++));
            QVERIFY(QDir().mkpath(folder));
            const Status st = maintenance::BackupTo(db, folder, (*opened)->clock().now());
            QVERIFY2(st.ok(), qPrintable(st.error()));
            // Lets the finished signal be delivered between backups, which is what advances issued
            // and ends the loop.
            QCoreApplication::processEvents();
        }
        QVERIFY(issuer.waitForFinished(10000) || issuer.state() == QProcess::NotRunning);
        QVERIFY(made > 1);
        int withWaybills = 0;
        for (int i = 0; i < made; ++i)
            onCopy(copies.filePath(QString::number(i) + "/trfp.db"), [&](const QSqlDatabase &c) {
                QCOMPARE(testing::scalarOrFail(c, "PRAGMA integrity_check").toString(), QString("ok"));
                const int waybills = testing::scalarOrFail(c, "SELECT count(*) FROM shd").toInt();
                withWaybills += waybills > 0;
                // Every waybill with both its lines, and no line without its waybill.
                QCOMPARE(testing::scalarOrFail(c, "SELECT count(*) FROM shdsp").toInt(), 2 * waybills);
                QCOMPARE(testing::scalarOrFail(c,
                                               "SELECT count(*) FROM shd WHERE (SELECT count(*) FROM shdsp "
                                               "WHERE shdsp.送货单号 = shd.送货单号) <> 2")
                             .toInt(),
                         0);
            });
        // At least one copy caught issued waybills, so the consistency checks above ran on real
        // data.
        QVERIFY(withWaybills > 0);
        qInfo("%d copies made while 30 waybills were issued", made);
    }
};

QTEST_GUILESS_MAIN(TestBackup)
#include "test_backup.moc"
