#include "data/database.h"
#include "data/schema.h"
#include "data/sql.h"
#include "support/temp_session.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTest>

using namespace velquor;

namespace {

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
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
                                     << QStringList{"送货单号", "日期", "状态", "签回人员", "大写金额", "发货方式",
                                                    "储运注意事项及其它", "其它2费用名称", "填开地点"};
        QTest::newRow("cust_sp literal") << "cust_sp" << QStringList{"id", "psid", "散数", "单位数量", "含税单价",
                                                                     "散数单位", "采购单号", "其它3", "客户名称"};
        QTest::newRow("setlm literal") << "setlm" << QStringList{"客户备注", "采购单号", "采购单号s", "备注s"};
    }
    void freshFileHasEveryTableAndColumn()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        static testing::TempSession fresh;
        auto info = sql::rows(fresh.session->db(), QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
        QVERIFY(info.ok());
        QStringList present;
        for (const QVariantMap &row : *info)
            present.append(row.value("name").toString());
        for (const QString &c : columns)
            QVERIFY2(present.contains(c), qPrintable(table + "." + c));
    }

    void initialData()
    {
        testing::TempSession t;
        const QSqlDatabase db = t.session->db();
        QCOMPARE(testing::scalarOrFail(db, "SELECT group_concat(用户 || ':' || 密码, ',') FROM usertable").toString(),
                 QString("A:,B:"));
        QCOMPARE(testing::scalarOrFail(db, "SELECT count(*) FROM djno").toInt(), 1);
        QCOMPARE(testing::scalarOrFail(db, "SELECT count(*) FROM setlm").toInt(), 1);
        QCOMPARE(testing::scalarOrFail(db, "SELECT count(*) FROM bktime").toInt(), 0);
        QCOMPARE(testing::scalarOrFail(db, "SELECT count(*) FROM tjdylm WHERE 日期 = 1 AND 名称 = 1 AND 到付 = 1").toInt(),
                 1);
        QCOMPARE(testing::scalarOrFail(db, "PRAGMA user_version").toInt(), schema::currentVersion);
        // Text compares ignore letter case; 送货单号 is unique.
        testing::execOrFail(db, "INSERT INTO shd (送货单号, 客户名称) VALUES ('KY0001', 'Acme')");
        QCOMPARE(testing::scalarOrFail(db, "SELECT count(*) FROM shd WHERE 客户名称 = 'ACME'").toInt(), 1);
        QVERIFY(!sql::exec(db, "INSERT INTO shd (送货单号) VALUES ('KY0001')").ok());
    }

    void foreignFilesAreRefusedAndLeftUntouched_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("otherDatabase");
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("garbage") << QByteArray("\x00\x01garbage bytes, not a database\xff", 32) << false;
        QTest::newRow("sqlite header then garbage") << QByteArray("SQLite format 3\0", 16) + QByteArray(4000, 'x')
                                                    << false;
        QTest::newRow("another database") << QByteArray() << true;
    }
    void foreignFilesAreRefusedAndLeftUntouched()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, otherDatabase);
        QTemporaryDir dir;
        const QString path = dir.filePath(database::fileName);
        if (otherDatabase) {
            {
                QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
                other.setDatabaseName(path);
                QVERIFY(other.open());
                QVERIFY(sql::exec(other, "CREATE TABLE invoices (id INTEGER)").ok());
                other.close();
            }
            QSqlDatabase::removeDatabase("other");
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        const QByteArray before = fileHash(path);
        auto opened = Session::open({dir.path(), true, nullptr});
        QVERIFY(!opened.ok());
        QVERIFY2(opened.error().contains("不是本程序的数据文件"), qPrintable(opened.error()));
        QCOMPARE(fileHash(path), before);
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "test_database.moc"
