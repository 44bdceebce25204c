#pragma once

#include "core/context/context.h"

#include <QObject>

#include <functional>
#include <memory>

namespace velquor {

class DraftHeader;
class DraftLines;
class RegisterList;

/// Everything one run of the program shares: the context (data connection, clock, user, company
/// profile) and the models the windows bind to. Windows get it; none owns data itself. Domain
/// code takes the Context it derives from.
class Session : public QObject, public Context
{
    Q_OBJECT
public:
    /// Opens (or creates) the data file of `options.dataDir`.
    static Result<std::unique_ptr<Session>> open(const Options &options);
    ~Session() override;

    /// The selected shipper's draft header and draft goods lines.
    DraftHeader &draftHeader() { return *m_draftHeader; }
    DraftLines &draftLines() { return *m_draftLines; }
    /// The register list shared by the register page, the shipper tree and issuing.
    RegisterList &registerList() { return *m_registerList; }

    /// Saves a pending draft edit, closes the data connection, runs `whileClosed` (a restore
    /// replacing the data file), opens the data file again as at start-up and reloads the profile,
    /// the user and every shared model. The logged-in user is kept when still present and cleared
    /// (rowId 0) otherwise. Returns `whileClosed`'s failure, or the reopening's.
    [[nodiscard]] Status reopen(const std::function<Status()> &whileClosed);

signals:
    /// The data file was opened again by reopen(): every window re-reads what it shows.
    void reopened();

private:
    Session() = default;
    DraftHeader *m_draftHeader = nullptr;
    DraftLines *m_draftLines = nullptr;
    std::unique_ptr<RegisterList> m_registerList;
};

} // namespace velquor
