#pragma once

#include <QString>

namespace velquor::testing {

/// The database of one test. When VELQUOR_TEST_DATABASE names a PostgreSQL server (a superuser's
/// URL, see scripts/with-postgres), a fresh empty database owned by the role "velquor" is created
/// for it and dropped at its end; otherwise the test uses the SQLite file of its data folder.
class TestDatabase
{
public:
    /// With `useServer` false the test keeps to SQLite even when a server is there.
    explicit TestDatabase(bool useServer = true);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    /// True when the tests of this run go to a PostgreSQL server.
    static bool onServer();
    /// The URL to give Context::Options::database (or --database); empty on SQLite.
    const QString &url() const { return m_url; }

private:
    QString m_name;
    QString m_url;
};

} // namespace velquor::testing
