#include "register/register_page.h"

#include "data/session.h"
#include "shell/dialogs.h"

namespace velquor {

RegisterPage::RegisterPage(Session &session, Dialogs &dialogs, QWidget *parent)
    : QWidget(parent), m_session(session), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("TabSheet2"));
}

} // namespace velquor
