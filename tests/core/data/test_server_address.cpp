#include "core/data/server_address.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace velquor;

class TestServerAddress : public QObject
{
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("url");
        // host|port|database|user|password|other parameters, or the start of the refusal
        QTest::addColumn<QString>("expected");
        QTest::newRow("everything") << "postgresql://clerk:s3cret@db.office:5433/velquor"
                                    << "db.office|5433|velquor|clerk|s3cret|";
        QTest::newRow("defaults left to libpq") << "postgres://"
                                                << "|-1||||";
        QTest::newRow("socket folder and port as parameters")
            << "postgresql:///velquor?host=/run/postgresql&port=5544"
            << "/run/postgresql|5544|velquor|||";
        QTest::newRow("percent-encoded")
            << "postgresql://%E5%BC%A0:p%40ss@host/%E8%B4%A7%E4%BB%A3?host=%2Ftmp%2Fs"
            << "/tmp/s|-1|货代|张|p@ss|";
        QTest::newRow("IPv6 and other parameters")
            << "postgresql://[::1]:6000/db?sslmode=require&connect_timeout=3"
            << "::1|6000|db|||sslmode=require,connect_timeout=3";
        QTest::newRow("not a server") << "/srv/velquor/trfp.db"
                                      << "数据库地址“/srv/velquor/trfp.db”不对";
        QTest::newRow("bad port") << "postgresql://h:0/db"
                                  << "数据库地址“postgresql://h:0/db”不对：端口";
        QTest::newRow("two hosts") << "postgresql://a,b/db"
                                   << "数据库地址“postgresql://a,b/db”不对：只能";
    }
    void parse()
    {
        QFETCH(QString, url);
        QFETCH(QString, expected);
        auto address = database::parseServerUrl(url);
        if (!address) {
            QVERIFY2(address.error().startsWith(expected), qPrintable(address.error()));
            return;
        }
        QStringList others;
        for (const auto &[key, value] : address->parameters)
            others.append(key + '=' + value);
        QCOMPARE(QStringList({address->host, QString::number(address->port), address->database, address->user,
                              address->password, others.join(',')})
                     .join('|'),
                 expected);
    }

    void choiceFollowsOptionThenEnvironmentThenFolder()
    {
        QTemporaryDir dir;
        qunsetenv("VELQUOR_DATABASE");
        QCOMPARE(database::chooseDatabase({}, dir.path()), QString()); // the SQLite file
        QFile ini(dir.filePath("velquor.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("# shared by the office\n[General]\ndatabase = postgresql://a@server/velquor?x=1,2\n");
        ini.close();
        QCOMPARE(database::chooseDatabase({}, dir.path()), QString("postgresql://a@server/velquor?x=1,2"));
        qputenv("VELQUOR_DATABASE", "postgresql://env/db");
        QCOMPARE(database::chooseDatabase({}, dir.path()), QString("postgresql://env/db"));
        QCOMPARE(database::chooseDatabase("postgresql://option/db", dir.path()),
                 QString("postgresql://option/db"));
        qunsetenv("VELQUOR_DATABASE");
    }
};

QTEST_GUILESS_MAIN(TestServerAddress)
#include "test_server_address.moc"
