#pragma once

#include "core/auth/rights.h"
#include "core/auth/users.h"
#include "core/data/company_profile.h"
#include "core/data/data_file_check.h"
#include "core/util/clock.h"
#include "core/util/result.h"

#include <QObject>
#include <QSqlDatabase>

#include <future>
#include <memory>
#include <optional>

namespace velquor {

class DraftHeader;
class DraftLines;
class RegisterList;

/// Everything one run of the program shares: the data connection, the clock, the logged-in user,
/// the company profile and the models the windows bind to. Windows get it; none owns data itself.
class Session : public QObject
{
    Q_OBJECT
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
    };

    /// Opens (or creates) the data file of `options.dataDir`, refusing one that fails its check.
    static Result<std::unique_ptr<Session>> open(const Options &options);
    ~Session() override;

    /// The outcome of the check of every page: waits for the background check when it is still
    /// running. A failure means the file is damaged and must not be written to.
    Status fileCheck();

    QSqlDatabase db() const;
    const Clock &clock() const { return *m_clock; }
    QDate today() const { return m_clock->today(); }
    const QString &dataDir() const { return m_dataDir; }
    QString databasePath() const;

    /// The user matched at login; the rights in force for the whole run.
    const User &user() const { return m_user; }
    void setUser(const User &user) { m_user = user; }
    bool allows(rights::Guard guard) const { return rights::allows(m_user.right, guard); }

    const CompanyProfile &profile() const { return m_profile; }
    Status reloadProfile();

    /// The selected shipper's draft header and draft goods lines.
    DraftHeader &draftHeader() { return *m_draftHeader; }
    DraftLines &draftLines() { return *m_draftLines; }
    /// The register list shared by the register page, the shipper tree and issuing.
    RegisterList &registerList() { return *m_registerList; }

signals:
    void profileChanged();

private:
    Session() = default;
    QString m_connection;
    QString m_dataDir;
    std::shared_ptr<Clock> m_clock;
    User m_user;
    CompanyProfile m_profile;
    DraftHeader *m_draftHeader = nullptr;
    DraftLines *m_draftLines = nullptr;
    std::unique_ptr<RegisterList> m_registerList;
    std::future<data_file::Verdict> m_pageCheck;
    std::optional<data_file::Verdict> m_pageVerdict;
};

} // namespace velquor
