#pragma once

#include "core/session/session.h"
#include "support/fresh_database.h"

#include <QTemporaryDir>

#include <memory>

namespace velquor::testing {

/// A fresh data folder with a new data file, and a session on it at a fixed date.
struct TempSession
{
    enum class Engine
    {
        ThisRun, ///< the server of VELQUOR_TEST_DATABASE when there is one, else SQLite
        SQLite,  ///< the data file, always
    };
    explicit TempSession(QDate today = QDate(2024, 5, 1), Engine engine = Engine::ThisRun);
    /// Closes the session and opens the same folder again (as a restart would).
    void reopen();

    QTemporaryDir dir;
    TestDatabase database; ///< outlives the session, which holds a connection to it
    std::shared_ptr<FixedClock> clock;
    std::unique_ptr<Session> session;
};

/// Runs a statement in a test and fails loudly when it does not succeed.
void execOrFail(const QSqlDatabase &db, const QString &statement, const QVariantList &args = {});
QVariant scalarOrFail(const QSqlDatabase &db, const QString &statement, const QVariantList &args = {});
/// The first column of every row, joined by `separator` (group_concat is SQLite's alone).
QString joinedOrFail(const QSqlDatabase &db, const QString &statement, const QString &separator,
                     const QVariantList &args = {});

} // namespace velquor::testing
