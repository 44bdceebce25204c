/*
 * LoginDialog asks for a user name and password, with a drop-down of users read from the session's
 * database. Picking a user from that menu stores its index in m_chosen and writes the name into
 * the box. logIn passes the user list, that index and the typed texts to users::login; on success
 * it stores the user in the session and accepts. The overridden reject does nothing, so only the
 * quit button, which calls QDialog::reject directly, leaves without logging in. The user list is
 * read at construction, and read again on show if it is still empty.
 */
#include "app/shell/login_dialog.h"

#include "app/dialogs/dialogs.h"
#include "app/shell/focus_navigator.h"
#include "core/session/session.h"
#include "core/util/version.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace velquor {

LoginDialog::LoginDialog(Session &session, Dialogs &dialogs, QWidget *parent)
    : QDialog(parent), m_session(session), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("TloginForm"));
    setWindowTitle(QStringLiteral("登录"));
    // No close button: the dialog is left by logging in or by "&X 退出".
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *banner =
        new QLabel(QStringLiteral("<div style='font-size:20px;font-weight:bold'>Velquor空运管理软件</div>"
                                  "<div style='font-size:13px'> %1</div>")
                       .arg(version::text()),
                   this);
    banner->setObjectName(QStringLiteral("banner"));
    banner->setAlignment(Qt::AlignCenter);
    banner->setMinimumHeight(90);
    banner->setStyleSheet(
        QStringLiteral("QLabel#banner { color: white; background: qlineargradient(x1:0, y1:0, x2:1, "
                       "y2:1, stop:0 #1f4e8c, stop:1 #4a90d9); }"));

    m_uid = new QLineEdit(this);
    m_uid->setObjectName(QStringLiteral("UID"));
    m_suid = new QToolButton(this);
    m_suid->setObjectName(QStringLiteral("SUID"));
    m_suid->setArrowType(Qt::DownArrow);
    m_suid->setPopupMode(QToolButton::InstantPopup);
    // The drop-down button never takes focus, so moving with Enter and the arrows goes straight
    // from the name box to the password box.
    m_suid->setFocusPolicy(Qt::NoFocus);
    m_pass = new QLineEdit(this);
    m_pass->setObjectName(QStringLiteral("upass"));
    m_pass->setEchoMode(QLineEdit::Password);
    m_login = new QPushButton(QStringLiteral("&L 登录"), this);
    m_login->setObjectName(QStringLiteral("dlbtn"));
    auto *quit = new QPushButton(QStringLiteral("&X 退出"), this);
    quit->setObjectName(QStringLiteral("BitBtn2"));
    // Enter moves from box to box and presses only the button that has the focus; an auto-default
    // button would take an Enter meant for the boxes.
    for (QPushButton *b : {m_login, quit})
        b->setAutoDefault(false);

    auto *form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("用 户："), this), 0, 0);
    auto *uidRow = new QHBoxLayout;
    uidRow->setSpacing(0);
    uidRow->addWidget(m_uid);
    uidRow->addWidget(m_suid);
    form->addLayout(uidRow, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("密 码："), this), 1, 0);
    form->addWidget(m_pass, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_login);
    buttons->addWidget(quit);
    auto *status = new QLabel(QStringLiteral("初始用户为 A 或者 B，也可选择输入，密码为空!"), this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setFrameShape(QFrame::StyledPanel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(banner);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(24, 12, 24, 12);
    body->addLayout(form);
    body->addLayout(buttons);
    layout->addLayout(body);
    layout->addWidget(status);
    // Only the width is fixed; the height follows the layout.
    setFixedWidth(380);

    connect(m_login, &QPushButton::clicked, this, &LoginDialog::logIn);
    // Quit calls the base QDialog::reject directly, because the override below does nothing.
    connect(quit, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    FocusNavigator::install(this);
    loadUsers();
}

void LoginDialog::reject()
{
    // Esc and the window manager's close do not end the program; "&X 退出" does.
}

void LoginDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred on the screen, not on the main window that is not shown yet.
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    // This retries the read when the one at construction failed or found no users.
    if (m_users.isEmpty())
        loadUsers();
    // With the login button focused, a first Enter logs in.
    m_login->setFocus();
}

void LoginDialog::loadUsers()
{
    auto list = users::all(m_session.db());
    if (!list) {
        m_dialogs.error(this, list.error());
        return;
    }
    m_users = *list;
    buildUserMenu();
}

void LoginDialog::buildUserMenu()
{
    // The new menu is parented to the tool button, and the old one is deleted before the swap, so
    // repeated loads do not pile up menus.
    auto *menu = new QMenu(m_suid);
    for (int i = 0; i < m_users.size(); ++i)
        menu->addAction(m_users[i].name, this, [this, i] { chooseUser(i); });
    delete m_suid->menu();
    m_suid->setMenu(menu);
}

void LoginDialog::chooseUser(int index)
{
    // An out-of-range index leaves both the choice and the box as they are.
    if (index < 0 || index >= m_users.size())
        return;
    m_chosen = index;
    m_uid->setText(m_users[index].name);
}

QString LoginDialog::typedName() const
{
    return m_uid->text();
}

void LoginDialog::logIn()
{
    const auto user = users::login(m_users, m_chosen, m_uid->text(), m_pass->text());
    if (!user) {
        // Focus goes to the name box when the error is the need-user message, and to the password
        // box otherwise.
        const bool noName = user.error() == users::needUserMessage;
        (noName ? m_uid : m_pass)->setFocus();
        m_dialogs.message(this, user.error());
        return;
    }
    // The session receives the user before the dialog is accepted.
    m_session.setUser(*user);
    accept();
}

} // namespace velquor
