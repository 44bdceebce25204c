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

} // namespace velquor
