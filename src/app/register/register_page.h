#pragma once

#include <QWidget>

namespace velquor {

class Dialogs;
class Session;

/// The register page "空运记录": the issued waybills and their goods lines.
class RegisterPage : public QWidget
{
    Q_OBJECT
public:
    RegisterPage(Session &session, Dialogs &dialogs, QWidget *parent = nullptr);

private:
    Session &m_session;
    Dialogs &m_dialogs;
};

} // namespace velquor
