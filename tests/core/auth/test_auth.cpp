#include "core/auth/password.h"
#include "core/auth/rights.h"
#include "core/auth/users.h"
#include "support/temp_session.h"

#include <QFile>
#include <QTest>

#include <sys/resource.h>

using namespace velquor;

Q_DECLARE_METATYPE(std::optional<int>)

class TestAuth : public QObject
{
    Q_OBJECT
private:
    QList<User> m_users;

private slots:
    void initTestCase()
    {
        // Database order: A and B without password, then Kim with "Secret" and Lee with "pw".
        m_users = {User{1, "A", {}, {}, "管理", false}, User{2, "B", {}, {}, "操作", false},
                   User{3, "Kim", *password::hash("Secret"), {}, "财务", false},
                   User{4, "Lee", *password::hash("  pw "), {}, "", false}};
    }

    void login_data()
    {
        QTest::addColumn<int>("chosen"); // -1: nothing chosen in the drop-down
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pass");
        QTest::addColumn<QString>("expectUser"); // empty: refused
        QTest::addColumn<QString>("expectMessage");
        const QString wrong = users::wrongPasswordMessage;
        QTest::newRow("nothing typed") << -1 << ""
                                       << ""
                                       << "" << users::needUserMessage;
        QTest::newRow("A chosen, empty password") << 0 << "A"
                                                  << ""
                                                  << "A"
                                                  << "";
        QTest::newRow("A chosen, any password") << 0 << "A"
                                                << "x"
                                                << "" << wrong;
        QTest::newRow("B typed, not chosen") << -1 << "b"
                                             << ""
                                             << "B"
                                             << "";
        QTest::newRow("unknown name") << -1 << "Z"
                                      << ""
                                      << "" << wrong;
        QTest::newRow("name case and blanks") << 2 << "  KIM\t"
                                              << "Secret "
                                              << "Kim"
                                              << "";
        QTest::newRow("password case counts") << 2 << "Kim"
                                              << "secret"
                                              << "" << wrong;
        QTest::newRow("empty password for a user with one") << 2 << "Kim"
                                                            << ""
                                                            << "" << wrong;
        QTest::newRow("stored password trimmed") << 3 << "Lee"
                                                 << "pw"
                                                 << "Lee"
                                                 << "";
        QTest::newRow("chosen A, name typed over to B") << 0 << "B"
                                                        << ""
                                                        << "B"
                                                        << "";
    }
    void login()
    {
        QFETCH(int, chosen);
        QFETCH(QString, name);
        QFETCH(QString, pass);
        QFETCH(QString, expectUser);
        QFETCH(QString, expectMessage);
        const auto result =
            users::login(m_users, chosen < 0 ? std::nullopt : std::optional<int>(chosen), name, pass);
        QCOMPARE(result.ok(), !expectUser.isEmpty());
        if (result)
            QCOMPARE(result->name, expectUser);
        else
            QCOMPARE(result.error(), expectMessage);
    }

    void rights_data()
    {
        QTest::addColumn<int>("guard");
        QTest::addColumn<QString>("allowedFor"); // right words separated by '|'
        using G = rights::Guard;
        QTest::newRow("未打印") << int(G::StatusUnprinted) << "管理";
        QTest::newRow("已打印") << int(G::StatusPrinted) << "管理";
        QTest::newRow("已收款") << int(G::StatusPaid) << "管理|财务";
        QTest::newRow("已作废") << int(G::StatusVoid) << "管理";
        QTest::newRow("statistics") << int(G::Statistics) << "管理|财务";
        QTest::newRow("restore") << int(G::Restore) << "管理|财务";
        QTest::newRow("user editor") << int(G::UserEditorFull) << "管理";
    }
    void rights()
    {
        QFETCH(int, guard);
        QFETCH(QString, allowedFor);
        const QStringList allowed = allowedFor.split('|');
        for (const QString word : {"管理", "财务", "操作", "", "管理 ", "admin"})
            QVERIFY2(rights::allows(word, rights::Guard(guard)) == allowed.contains(word), qPrintable(word));
    }

    void passwordsAreStoredHashed()
    {
        testing::TempSession t;
        auto list = users::all(t.session->db());
        QVERIFY(list.ok());
        User a = list->first();
        QVERIFY(users::save(t.session->db(), a, QString("Secret")).ok());
        const QString stored =
            testing::scalarOrFail(t.session->db(), "SELECT 密码 FROM usertable WHERE 用户='A'").toString();
        QVERIFY(stored.startsWith("$argon2id$"));
        QVERIFY(!stored.contains("Secret"));
        list = users::all(t.session->db());
        QVERIFY(users::login(*list, 0, "a", "Secret").ok());
        // Clearing the password leaves it empty again.
        QVERIFY(users::save(t.session->db(), list->first(), QString()).ok());
        QCOMPARE(
            testing::scalarOrFail(t.session->db(), "SELECT 密码 FROM usertable WHERE 用户='A'").toString(),
            QString());
    }

    void aHashThatFailsSavesNothing()
    {
        testing::TempSession t;
        const QSqlDatabase db = t.session->db();
        User a = users::all(db)->first();
        QVERIFY(users::save(db, a, QString("Old")).ok());
        const QString before =
            testing::scalarOrFail(db, "SELECT 密码 FROM usertable WHERE 用户='A'").toString();
        // Argon2id asks for 64 MiB; an address space with 16 MiB to spare makes it fail.
        QFile status("/proc/self/status");
        QVERIFY(status.open(QIODevice::ReadOnly));
        qint64 usedKiB = 0;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmSize:"))
                usedKiB = line.mid(7).trimmed().split(' ').first().toLongLong();
        QVERIFY(usedKiB > 0);
        rlimit old{};
        QCOMPARE(getrlimit(RLIMIT_AS, &old), 0);
        rlimit tight = old;
        tight.rlim_cur = rlim_t(usedKiB + 16 * 1024) * 1024;
        QCOMPARE(setrlimit(RLIMIT_AS, &tight), 0);
        const auto saved = users::save(db, a, QString("New"));
        QCOMPARE(setrlimit(RLIMIT_AS, &old), 0);
        QVERIFY(!saved.ok());
        QVERIFY2(saved.error().contains("密码未保存"), qPrintable(saved.error()));
        QCOMPARE(testing::scalarOrFail(db, "SELECT 密码 FROM usertable WHERE 用户='A'").toString(), before);
    }

    void editorListIsReducedForNonAdministrators()
    {
        testing::TempSession t;
        auto full = users::forEditor(t.session->db(), true, "B");
        auto own = users::forEditor(t.session->db(), false, "B");
        QVERIFY(full.ok() && own.ok());
        QCOMPARE(full->size(), 2);
        QCOMPARE(own->size(), 1);
        QCOMPARE(own->first().name, QString("B"));
    }
};

QTEST_GUILESS_MAIN(TestAuth)
#include "test_auth.moc"
