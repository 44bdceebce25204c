#include "core/session/session.h"

#include "core/drafting/draft_header.h"
#include "core/drafting/draft_lines.h"
#include "core/register/register_list.h"

namespace velquor {

Result<std::unique_ptr<Session>> Session::open(const Options &options)
{
    std::unique_ptr<Session> session(new Session);
    if (Status st = session->openData(options); !st)
        return st;
    session->m_draftHeader = new DraftHeader(session->db(), session.get());
    session->m_draftLines = new DraftLines(*session, session.get());
    session->m_registerList = std::make_unique<RegisterList>(*session);
    return session;
}

Session::~Session()
{
    // The models hold the connection; they go before the context closes it.
    m_registerList.reset();
    qDeleteAll(children());
}

Status Session::reopen(const std::function<Status()> &whileClosed)
{
    // A typed value not saved yet belongs to the data being replaced, and to its kept copy.
    if (Status st = m_draftHeader->post(); !st)
        return st;
    const Status outcome = reopenData(whileClosed);
    if (!db().isOpen())
        return outcome;
    QStringList errors;
    const auto note = [&errors](const Status &st) {
        if (!st)
            errors.append(st.error());
    };
    note(m_draftHeader->reload());
    note(m_draftLines->reload());
    if (m_registerList->isOpen())
        note(m_registerList->refresh());
    emit reopened();
    if (!outcome)
        return outcome;
    return errors.isEmpty() ? Status::success() : Status::failure(errors.join(u'\n'));
}

} // namespace velquor
