#pragma once

#include "core/session/session.h"

#include <QTemporaryDir>

#include <memory>

namespace velquor::testing {

/// A fresh data folder with a new data file, and a session on it at a fixed date.
struct TempSession
{
    explicit TempSession(QDate today = QDate(2024, 5, 1));
    /// Closes the session and opens the same folder again (as a restart would).
    void reopen();

    QTemporaryDir dir;
    std::shared_ptr<FixedClock> clock;
    std::unique_ptr<Session> session;
};

/// Runs a statement in a test and fails loudly when it does not succeed.
void execOrFail(const QSqlDatabase &db, const QString &statement, const QVariantList &args = {});
QVariant scalarOrFail(const QSqlDatabase &db, const QString &statement, const QVariantList &args = {});

} // namespace velquor::testing
