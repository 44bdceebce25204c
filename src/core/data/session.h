#pragma once

#include "auth/rights.h"
#include "auth/users.h"
#include "data/company_profile.h"
#include "util/clock.h"
#include "util/result.h"

#include <QObject>
#include <QSqlDatabase>

#include <memory>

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
    };

    /// Opens (or creates) the data file of `options.dataDir`.
    static Result<std::unique_ptr<Session>> open(const Options &options);
    ~Session() override;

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
};

} // namespace velquor
