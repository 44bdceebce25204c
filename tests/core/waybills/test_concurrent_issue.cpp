/*
 * Checks that two command-line programs issuing waybills for the same shipper at the same time
 * never issue the same number. A session seeds one shipper with three draft lines, then two
 * `IssueRunner`s each run `velquor-cli issue` fifty times. Each runner waits for one run to finish
 * before starting the next, so the two runners overlap only with each other. A local event loop
 * waits for both `done` signals or a timeout, and the issued numbers are then checked both in the
 * programs' output and in the stored tables.
 */
#include "core/data/sql.h"
#include "core/session/session.h"
#include "support/temp_session.h"

#include <QEventLoop>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace velquor;

namespace {

/// Runs `velquor-cli issue` `times` times in a row, collecting the numbers it prints.
class IssueRunner : public QObject
{
    Q_OBJECT
public:
    // `m_left` counts the runs still to make and is decremented after each finish, so `times` must
    // be at least 1.
    IssueRunner(QStringList arguments, int times) : m_arguments(std::move(arguments)), m_left(times)
    {
        connect(&m_process, &QProcess::finished, this, &IssueRunner::finishedOne);
        // Only a failure to start ends the runner here, because Qt emits no `finished` after that
        // error. Crashes and other errors still arrive through `finished`.
        connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart)
                return;
            errors.append(m_process.errorString());
            emit done();
        });
    }
    void start() { m_process.start(qEnvironmentVariable("VELQUOR_BIN_DIR") + "/velquor-cli", m_arguments); }

    QStringList numbers;
    QStringList errors;

signals:
    void done();

private:
    // The output is read on every run, but it is kept as a number only after a normal exit with
    // code 0. Otherwise the standard error text is recorded instead.
    void finishedOne(int exitCode, QProcess::ExitStatus status)
    {
        const QString out = QString::fromUtf8(m_process.readAllStandardOutput()).trimmed();
        if (exitCode != 0 || status != QProcess::NormalExit)
            errors.append(QString::fromUtf8(m_process.readAllStandardError()).trimmed());
        else
            numbers.append(out);
        // The same QProcess is started again from inside its own `finished` handler, which keeps
        // this runner's runs strictly one after another.
        if (--m_left > 0)
            start();
        else
            emit done();
    }

    QProcess m_process;
    QStringList m_arguments;
    int m_left;
};

} // namespace

class TestConcurrentIssue : public QObject
{
    Q_OBJECT
private slots:
    void twoProgramsNeverShareANumber()
    {
        QTemporaryDir dir;
        testing::TestDatabase database; // on a server: both programs issue into it
        {
            // The command line works on the system clock, so the data is prepared on it too.
            auto session = Session::open({dir.path(), true, nullptr, false, database.url()});
            QVERIFY(session.ok());
            const QSqlDatabase db = (*session)->db();
            testing::execOrFail(db, "INSERT INTO cust (fatherid, 客户名称) VALUES (0, '华强电子')");
            for (double weight : {5.0, 0.0, 7.0})
                testing::execOrFail(
                    db, "INSERT INTO cust_sp (客户名称, 名称, 数量) VALUES ('华强电子', '电子产品', ?)",
                    {weight});
        }
        QStringList arguments = {"issue", "华强电子", "--data-dir", dir.path()};
        // With an empty url, no `--database` is passed, so both programs work on the data in the
        // temporary directory.
        if (!database.url().isEmpty())
            arguments << "--database" << database.url();
        IssueRunner first(arguments, 50), second(arguments, 50);
        QEventLoop loop;
        int running = 2;
        for (IssueRunner *runner : {&first, &second})
            connect(runner, &IssueRunner::done, &loop, [&] {
                if (--running == 0)
                    loop.quit();
            });
        // After 300000 ms (five minutes) the loop quits anyway. `running` then stays above 0 and
        // the following QCOMPARE fails.
        QTimer::singleShot(300000, &loop, &QEventLoop::quit);
        first.start();
        second.start();
        loop.exec();
        QCOMPARE(running, 0);
        QVERIFY2(first.errors.isEmpty() && second.errors.isEmpty(),
                 qPrintable((first.errors + second.errors).join('\n')));

        const QStringList numbers = first.numbers + second.numbers;
        // 2 runners × 50 runs gives 100 issues, and all 100 printed numbers must be distinct.
        QCOMPARE(QSet<QString>(numbers.cbegin(), numbers.cend()).size(), 100);
        auto session = Session::open({dir.path(), false, nullptr, false, database.url()});
        QVERIFY(session.ok());
        const QSqlDatabase db = (*session)->db();
        QCOMPARE(testing::scalarOrFail(db, "SELECT count(DISTINCT 送货单号) FROM shd").toInt(), 100);
        for (const QString &number : numbers)
            QCOMPARE(testing::joinedOrFail(db, "SELECT id FROM shdsp WHERE 送货单号 = ? ORDER BY id", ",",
                                           {number}),
                     QString("1,3"));
        QCOMPARE(testing::scalarOrFail(db, "SELECT count(*) FROM shdsp").toInt(), 200);
    }
};

QTEST_GUILESS_MAIN(TestConcurrentIssue)
#include "test_concurrent_issue.moc"
