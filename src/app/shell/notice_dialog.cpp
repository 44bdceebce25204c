/*
 * Defines the start-up notice and the about box. The notice shows the program title above a fixed
 * description, plus a check box seeded from the logged-in user's no-notice flag. Its OK button
 * writes that flag to the database first and updates the session's user only after the write
 * succeeds. The about box shows the title and the Qt version the program runs with.
 */
#include "app/shell/notice_dialog.h"

#include "app/dialogs/dialogs.h"
#include "core/auth/users.h"
#include "core/session/session.h"
#include "core/util/version.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velquor {

namespace {

// Kept as UTF-8 bytes and turned into a QString with fromUtf8 when the label is built.
const char *description =
    "<p>本软件用于空运代理的日常业务：</p>"
    "<ul>"
    "<li>按树形结构管理托运人，为每个托运人填写空运单草稿（表头、费用、货物清单）；</li>"
    "<li>自动生成打印单号，将空运单套打到航空公司的空运单上，或保存以后打印；</li>"
    "<li>空运记录的查询、状态（未打印、已打印、已收款、已作废）管理、修改和重新打印；</li>"
    "<li>对账单、收据和月度统计，可打印、图表显示或导出到电子表格；</li>"
    "<li>始发站、目的站、到达站、航班、收货人和商品资料，可手工录入或从电子表格导入；</li>"
    "<li>用户、权限和密码管理，数据备份与恢复。</li>"
    "</ul>";

} // namespace

NoticeDialog::NoticeDialog(Session &session, Dialogs &dialogs, QWidget *parent)
    : QDialog(parent), m_session(session), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("TtsForm"));
    setWindowTitle(QStringLiteral("说明"));
    auto *text = new QLabel(
        QStringLiteral("<h3>%1</h3>").arg(version::programTitle()) + QString::fromUtf8(description), this);
    text->setWordWrap(true);
    m_noMore = new QCheckBox(QStringLiteral("下次不再提示"), this);
    m_noMore->setObjectName(QStringLiteral("CheckBox1"));
    // Seeded from the user's flag; the main window shows the notice only when that flag is off, so
    // it normally starts unchecked.
    m_noMore->setChecked(session.user().noNotice);
    auto *ok = new QPushButton(QStringLiteral("&T确定"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    auto *row = new QHBoxLayout;
    row->addWidget(m_noMore);
    row->addStretch();
    row->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(row);
    resize(520, 340);
    connect(ok, &QPushButton::clicked, this, &NoticeDialog::confirm);
}

void NoticeDialog::setDoNotShowAgain(bool on)
{
    m_noMore->setChecked(on);
}

// Esc or the title bar's close button rejects the dialog without coming here, so the choice is
// saved only through "&T确定".
void NoticeDialog::confirm()
{
    User user = m_session.user();
    user.noNotice = m_noMore->isChecked();
    // The database is written first; on failure the error is shown and the dialog stays open with
    // the session's user unchanged.
    if (Status st = users::setNoNotice(m_session.db(), user.rowId, user.noNotice); !st) {
        m_dialogs.error(this, st.error());
        return;
    }
    // The session's copy is updated too, so showNoticeIfWanted sees the new flag at the next start
    // without re-reading the user.
    m_session.setUser(user);
    accept();
}

AboutDialog::AboutDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TAboutForm"));
    setWindowTitle(QStringLiteral("关于"));
    auto *text = new QLabel(QStringLiteral("<h3>%1</h3>"
                                           "<p>空运代理的托运人、空运单、空运记录与报表管理。</p>"
                                           "<p>基于 Qt %2 与 SQLite。</p>")
                                .arg(version::programTitle(), QString::fromLatin1(qVersion())),
                            this);
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(ok, 0, Qt::AlignRight);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace velquor
