#pragma once

#include "core/auth/rights.h"
#include "core/auth/users.h"
#include "core/data/company_profile.h"
#include "core/data/data_file_check.h"
#include "core/data/server_address.h"
#include "core/util/clock.h"
#include "core/util/result.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <future>
#include <memory>
#include <optional>

namespace velquor {

/// What a domain operation needs of the run: the data connection, the clock, the data folder, the
/// logged-in user and the company profile. Domain functions and models take a Context, never the
/// Session, so that the domains stay below the shared models built on them.
class Context
{
public:
    struct Options
    {
        QString dataDir;
        bool create = true;
        std::shared_ptr<Clock> clock; ///< the system clock when null
        /// Reading every page of a large data file takes about half a second. By default it is
        /// done before the file is opened; with this set, only the file's structure is checked
        /// then, and the pages on a second connection in the background, while the window comes
        /// up. fileCheck() then tells the outcome and must be awaited before the first write.
        bool checkPagesInBackground = false;
        /// The database: a PostgreSQL URL, else (when empty) $VELQUOR_DATABASE, else `database`
        /// in the data folder's velquor.ini, else the data file trfp.db in the data folder.
        QString database = QString();
        /// For a command that only reads (a listing, a report): the file's structure is checked, not
        /// every page, since a read cannot harm the file and a damaged page it reaches fails with
        /// its own error; nor are statistics written when it closes.
        bool onlyReads = false;
    };

    virtual ~Context();
    Context(const Context &) = delete;
    Context &operator=(const Context &) = delete;

    /// The outcome of the check of every page: waits for the background check when it is still
    /// running. A failure means the file is damaged and must not be written to.
    Status fileCheck();

    QSqlDatabase db() const;
    const Clock &clock() const { return *m_clock; }
    QDate today() const { return m_clock->today(); }
    const QString &dataDir() const { return m_dataDir; }
    /// The SQLite data file; empty when the data lives on a PostgreSQL server.
    QString databasePath() const;
    /// True when the data lives on a PostgreSQL server shared with other workstations.
    bool onServer() const { return m_server.has_value(); }
    /// The server and database, for messages (empty on SQLite).
    QString serverDescription() const { return m_server ? m_server->describe() : QString(); }

    /// The user matched at login; the rights in force for the whole run.
    const User &user() const { return m_user; }
    void setUser(const User &user) { m_user = user; }
    bool allows(rights::Guard guard) const { return rights::allows(m_user.right, guard); }

    const CompanyProfile &profile() const { return m_profile; }
    /// Reads the company profile again (after the demo data or the profile window changed it).
    [[nodiscard]] Status reloadProfile();

protected:
    Context() = default;
    /// Resolves the data folder, opens (or creates) its data file, refusing one that fails its
    /// check, and reads the company profile.
    [[nodiscard]] Status openData(const Options &options);
    /// Closes the data connection (kept open on a server, where `whileClosed` uses it), runs
    /// `whileClosed` (a restore replacing the data), opens
    /// the file again as at start-up and reads the profile and the user again: the user is kept
    /// when still present and cleared (rowId 0) otherwise. Returns `whileClosed`'s failure, or the
    /// reopening's; the connection is open again afterwards unless the reopening failed.
    [[nodiscard]] Status reopenData(const std::function<Status()> &whileClosed);

private:
    QString m_connection;
    QString m_dataDir;
    std::shared_ptr<Clock> m_clock;
    User m_user;
    CompanyProfile m_profile;
    std::future<data_file::Verdict> m_pageCheck;
    std::optional<data_file::Verdict> m_pageVerdict;
    std::optional<database::ServerAddress> m_server;
    bool m_onlyReads = false;
};

} // namespace velquor
