/*
 * Gives each TestDatabase its own empty PostgreSQL database when VELQUOR_TEST_DATABASE is set, and
 * drops that database on destruction. Both steps go through administer, which opens a short-lived
 * superuser connection from the environment URL, runs one statement and then removes the
 * connection.
 */
#include "support/fresh_database.h"

#include "core/data/server_address.h"
#include "core/data/sql.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QUrl>

#include <atomic>

namespace velquor::testing {
namespace {

QString serverUrl()
{
    // The variable is read on every call; when it is unset or empty, the run stays on SQLite.
    return qEnvironmentVariable("VELQUOR_TEST_DATABASE");
}

/// Runs `statement` on the server's maintenance database as the superuser of the URL.
void administer(const QString &statement)
{
    auto address = database::parseServerUrl(serverUrl());
    if (!address)
        qFatal("VELQUOR_TEST_DATABASE: %s", qPrintable(address.error()));
    // The handle lives in an inner block so it is destroyed before removeDatabase, as Qt expects
    // when a connection is removed.
    const QString connection = QStringLiteral("test-admin");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(address->host);
        db.setPort(address->port);
        db.setDatabaseName(address->database);
        db.setUserName(address->user);
        db.setPassword(address->password);
        if (!db.open())
            qFatal("cannot reach the test server: %s", qPrintable(db.lastError().text()));
        if (Status st = sql::exec(db, statement); !st)
            qFatal("%s\n%s", qPrintable(statement), qPrintable(st.error()));
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

} // namespace

bool TestDatabase::onServer()
{
    return !serverUrl().isEmpty();
}

TestDatabase::TestDatabase(bool useServer)
{
    if (!useServer || !onServer())
        return;
    // The pid and the counter keep names apart across test programs that share a server and across
    // objects in one program: velquor_test_4321_1, then velquor_test_4321_2.
    static std::atomic<int> counter = 0;
    m_name = QStringLiteral("velquor_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    administer(QStringLiteral("CREATE DATABASE %1 OWNER velquor").arg(m_name));
    auto address = database::parseServerUrl(serverUrl());
    // The program connects as the owner only: creating the schema must need no more.
    m_url = QStringLiteral("postgresql://velquor@/") + m_name + QStringLiteral("?host=") +
            QString::fromUtf8(QUrl::toPercentEncoding(address->host)) + QStringLiteral("&port=") +
            QString::number(address->port);
}

TestDatabase::~TestDatabase()
{
    if (!m_name.isEmpty())
        administer(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
}

} // namespace velquor::testing
