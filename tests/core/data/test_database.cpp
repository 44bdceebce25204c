#include "core/data/data_file_check.h"
#include "core/data/database.h"
#include "core/data/migrations.h"
#include "core/data/schema.h"
#include "core/data/sql.h"
#include "core/session/demo_data.h"
#include "support/temp_session.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlDriver>
#include <QSqlRecord>
#include <QTest>

#include <functional>

#include <unistd.h>

using namespace velquor;

namespace {

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

/// Writes at `path` a data file of this program (a fresh one, closed) spoilt as `how` says, or
/// another kind of file.
void spoilFile(const QString &path, const QString &how)
{
    auto raw = [&](const QByteArray &bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    auto withConnection = [&](const std::function<void(const QSqlDatabase &)> &f) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "spoil");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            f(db);
            db.close();
        }
        QSqlDatabase::removeDatabase("spoil");
    };
    if (how == "empty")
        return raw({});
    if (how == "garbage")
        return raw(QByteArray("\x00\x01garbage bytes, not a database\xff", 32));
    if (how == "header+garbage")
        return raw(QByteArray("SQLite format 3\0", 16) + QByteArray(4000, 'x'));
    if (how == "other")
        return withConnection(
            [](const QSqlDatabase &db) { QVERIFY(sql::exec(db, "CREATE TABLE invoices (id INTEGER)")); });
    {
        testing::TempSession fresh;
        fresh.session.reset(); // closed: everything is in the file, no -wal beside it
        QVERIFY(QFile::copy(fresh.dir.filePath(database::fileName), path));
    }
    const qint64 size = QFileInfo(path).size(), page = 4096;
    QFile f(path);
    if (how == "application_id")
        withConnection([](const QSqlDatabase &db) { QVERIFY(sql::exec(db, "PRAGMA application_id = 7")); });
    else if (how == "user_version")
        withConnection([](const QSqlDatabase &db) {
            QVERIFY(sql::exec(db, QString("PRAGMA user_version = %1").arg(schema::currentVersion + 1)));
        });
    else if (how == "truncate")
        QVERIFY(f.resize(size / page / 2 * page));
    else if (how == "truncate-odd")
        QVERIFY(f.resize(size - 1000));
    else if (how == "truncate-header")
        QVERIFY(f.resize(60));
    else if (how == "broken page") {
        qint64 root = 0;
        withConnection([&](const QSqlDatabase &db) {
            root = sql::scalar(db, "SELECT rootpage FROM sqlite_master WHERE name = 'shd'")->toLongLong();
        });
        QVERIFY(root > 1 && f.open(QIODevice::ReadWrite) && f.seek((root - 1) * page));
        f.write(QByteArray(int(page), 'x'));
    }
}

} // namespace

class TestDatabase : public QObject
{
    Q_OBJECT
private slots:
    void freshFileHasEveryTableAndColumn_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        for (const schema::Table &t : schema::tables())
            QTest::newRow(qPrintable(t.name)) << t.name << schema::columnNames(t.columns);
        // A few names checked literally, so a typo in the declaration cannot hide.
        QTest::newRow("shd literal") << "shd"
                                     << QStringList{"送货单号",           "日期",          "状态",
                                                    "签回人员",           "大写金额",      "发货方式",
                                                    "储运注意事项及其它", "其它2费用名称", "填开地点"};
        QTest::newRow("cust_sp literal")
            << "cust_sp" << QStringList{"id",       "psid",     "散数",  "单位数量", "含税单价",
                                        "散数单位", "采购单号", "其它3", "客户名称"};
        QTest::newRow("setlm literal")
            << "setlm" << QStringList{"客户备注", "采购单号", "采购单号s", "备注s"};
    }
    void freshFileHasEveryTableAndColumn()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        static testing::TempSession fresh;
        const QSqlDatabase db = fresh.session->db();
        const QSqlRecord record = db.record(db.driver()->escapeIdentifier(table, QSqlDriver::TableName));
        QVERIFY(!record.isEmpty());
        QStringList present;
        for (int i = 0; i < record.count(); ++i)
            present.append(record.fieldName(i));
        for (const QString &c : columns)
            QVERIFY2(present.contains(c), qPrintable(table + "." + c));
    }

    void initialData()
    {
        testing::TempSession t;
        const QSqlDatabase db = t.session->db();
        QCOMPARE(testing::joinedOrFail(db, "SELECT 用户 || ':' || 密码 FROM usertable ORDER BY rowid", ","),
                 QString("A:,B:"));
        QCOMPARE(testing::scalarOrFail(db, "SELECT count(*) FROM djno").toInt(), 1);
        QCOMPARE(testing::scalarOrFail(db, "SELECT count(*) FROM setlm").toInt(), 1);
        QCOMPARE(testing::scalarOrFail(db, "SELECT count(*) FROM bktime").toInt(), 0);
        QCOMPARE(
            testing::scalarOrFail(db, "SELECT count(*) FROM tjdylm WHERE 日期 = 1 AND 名称 = 1 AND 到付 = 1")
                .toInt(),
            1);
        QCOMPARE(*migrations::readVersion(db), schema::currentVersion);
        // Text compares ignore letter case; 送货单号 is unique.
        testing::execOrFail(db, "INSERT INTO shd (送货单号, 客户名称) VALUES ('KY0001', 'Acme')");
        QCOMPARE(testing::scalarOrFail(db, "SELECT count(*) FROM shd WHERE 客户名称 = 'ACME'").toInt(), 1);
        QVERIFY(!sql::exec(db, "INSERT INTO shd (送货单号) VALUES ('KY0001')").ok());
    }

    void refusedFilesSayWhyAndStayUntouched_data()
    {
        QTest::addColumn<QString>("spoil");
        QTest::addColumn<int>("cause");
        QTest::addColumn<QString>("message");
        const QString notOurs = "不是本程序的数据文件", damaged = "已损坏";
        QTest::newRow("empty") << "empty" << int(data_file::Cause::NotOurs) << notOurs;
        QTest::newRow("garbage") << "garbage" << int(data_file::Cause::NotOurs) << notOurs;
        QTest::newRow("sqlite header then garbage")
            << "header+garbage" << int(data_file::Cause::NotOurs) << notOurs;
        QTest::newRow("another program's database") << "other" << int(data_file::Cause::NotOurs) << notOurs;
        QTest::newRow("another application id")
            << "application_id" << int(data_file::Cause::NotOurs) << notOurs;
        QTest::newRow("cut short at a page") << "truncate" << int(data_file::Cause::Damaged) << damaged;
        QTest::newRow("cut short inside a page")
            << "truncate-odd" << int(data_file::Cause::Damaged) << damaged;
        QTest::newRow("cut inside the header")
            << "truncate-header" << int(data_file::Cause::Damaged) << damaged;
        QTest::newRow("broken page") << "broken page" << int(data_file::Cause::Damaged) << damaged;
        QTest::newRow("newer version") << "user_version" << int(data_file::Cause::Newer) << "更新版本";
    }
    void refusedFilesSayWhyAndStayUntouched()
    {
        if (testing::TestDatabase::onServer())
            QSKIP("checks of the SQLite data file");
        QFETCH(QString, spoil);
        QFETCH(int, cause);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(database::fileName);
        spoilFile(path, spoil);
        const QByteArray before = fileHash(path);

        const data_file::Verdict verdict = data_file::checkDataFile(path);
        QCOMPARE(int(verdict.cause), cause);
        QVERIFY2(verdict.message.contains(message) && verdict.message.contains(path),
                 qPrintable(verdict.message));
        auto opened = Session::open({dir.path(), true, nullptr});
        QVERIFY(!opened.ok());
        QCOMPARE(opened.error(), verdict.message);
        // Checked in the background, a file whose header holds is opened, but fails its check
        // before anything is written.
        auto background = Session::open({dir.path(), true, nullptr, true});
        if (background)
            QVERIFY(!(*background)->fileCheck().ok());
        background = Result<std::unique_ptr<Session>>::failure(QString());

        QCOMPARE(fileHash(path), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{database::fileName});
    }

    void soundFilePassesEveryCheck()
    {
        if (testing::TestDatabase::onServer())
            QSKIP("checks of the SQLite data file");
        QTemporaryDir dir;
        const QString path = dir.filePath(database::fileName);
        spoilFile(path, "nothing");
        QVERIFY(data_file::checkDataFile(path, data_file::Use::Read).ok());
        QVERIFY(data_file::checkDataFile(path, data_file::Use::Write).ok());
        QCOMPARE(int(data_file::checkDataFile(dir.filePath("none.db")).cause),
                 int(data_file::Cause::Missing));
        auto opened = Session::open({dir.path(), false, nullptr, true});
        QVERIFY2(opened.ok(), qPrintable(opened.error()));
        QVERIFY((*opened)->fileCheck().ok());
    }

    // A command that only reads opens a file after a look at its structure (a read cannot harm the
    // pages, and one that reaches a broken page fails on its own); when the file is of an older
    // version, opening it upgrades it, a write, so every page is read first and it is refused.
    void onlyReadingChecksPagesBeforeAnUpgrade()
    {
        if (testing::TestDatabase::onServer())
            QSKIP("checks of the SQLite data file");
        QTemporaryDir dir;
        const QString path = dir.filePath(database::fileName);
        spoilFile(path, "broken page");
        Context::Options reading{dir.path(), false, nullptr};
        reading.onlyReads = true;
        QVERIFY(!Session::open({dir.path(), false, nullptr}).ok());
        {
            auto opened = Session::open(reading);
            QVERIFY2(opened.ok(), qPrintable(opened.error()));
        }
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "older");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QVERIFY(sql::exec(db, QString("PRAGMA user_version = %1").arg(schema::currentVersion - 1)));
            db.close();
        }
        QSqlDatabase::removeDatabase("older");
        auto upgraded = Session::open(reading);
        QVERIFY(!upgraded.ok());
        QVERIFY2(upgraded.error().contains("已损坏"), qPrintable(upgraded.error()));
    }

    void readOnlyFileIsRefusedForWriting()
    {
        if (testing::TestDatabase::onServer())
            QSKIP("checks of the SQLite data file");
        if (geteuid() == 0)
            QSKIP("root writes to read-only files");
        QTemporaryDir dir;
        const QString path = dir.filePath(database::fileName);
        spoilFile(path, "nothing");
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        QVERIFY(data_file::checkDataFile(path, data_file::Use::Read).ok());
        const auto verdict = data_file::checkDataFile(path);
        QCOMPARE(int(verdict.cause), int(data_file::Cause::ReadOnly));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{database::fileName});
    }

    void demoDraftsCarryTheirTotals()
    {
        testing::TempSession t;
        QVERIFY(demo_data::fill(*t.session).ok());
        const QSqlDatabase db = t.session->db();
        // 46 × 6.8 + 10 × 12.5
        QCOMPARE(
            testing::scalarOrFail(db, "SELECT 航空运费 FROM cust WHERE 客户名称 = '华强电子'").toDouble(),
            437.8);
        const int off =
            testing::scalarOrFail(
                db,
                "SELECT count(*) FROM cust c WHERE 航空运费 IS DISTINCT FROM round(CAST((SELECT COALESCE(SUM(金额), 0) "
                "FROM cust_sp WHERE 客户名称 = c.客户名称) AS NUMERIC), 2) OR 总金额 IS DISTINCT FROM 其它费用 + "
                "航空运费 + 燃油附加费 + 地面运费 + 其它1费用 + 其它2费用")
                .toInt();
        QCOMPARE(off, 0);
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "test_database.moc"
