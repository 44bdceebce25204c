#include "drafting/drafting_page.h"

#include "data/session.h"
#include "drafting/draft_lines.h"
#include "drafting/goods_grid.h"
#include "drafting/header_panel.h"
#include "refdata/pick_lists.h"
#include "shell/dialogs.h"
#include "widgets/footer_row.h"
#include "util/text.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace velquor {

DraftingPage::DraftingPage(Session &session, Dialogs &dialogs, QWidget *parent)
    : QWidget(parent), m_session(session), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("TabSheet1"));
    m_header = new HeaderPanel(session, dialogs, this);

    auto *goods = new QWidget(this);
    goods->setObjectName(QStringLiteral("Panel4"));
    m_lines = new GoodsGrid(session, dialogs, goods);
    auto *goodsLayout = new QVBoxLayout(goods);
    goodsLayout->setContentsMargins(0, 0, 0, 0);
    goodsLayout->setSpacing(0);
    goodsLayout->addWidget(m_lines, 1);
    goodsLayout->addWidget(m_lines->footer());
    goodsLayout->addWidget(m_header->chargesPanel());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(m_header->titlePanel());
    layout->addWidget(goods, 1);
    layout->addWidget(buildToolbar());

    connect(&session.draftLines(), &DraftLines::sumsChanged, this, [this] {
        const DraftLines &lines = m_session.draftLines();
        // While the search shows several shippers' lines, their sum is no shipper's weight charge.
        if (!lines.isSearchView())
            m_header->setWeightCharge(lines.sums().charge);
    });
}

QWidget *DraftingPage::buildToolbar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel3"));
    bar->setFixedHeight(41);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(4, 2, 4, 2);
    auto *showShippers = new QCheckBox(QStringLiteral("显示客户"), bar);
    showShippers->setObjectName(QStringLiteral("xskh"));
    showShippers->setChecked(true);
    connect(showShippers, &QCheckBox::toggled, this, &DraftingPage::showShippersToggled);
    layout->addWidget(showShippers);
    layout->addStretch();
    const QList<QPair<const char *, QString>> commands = {
        {"BitBtn10", QStringLiteral("空运提单直接打印&P")},
        {"SpeedButton1", QStringLiteral("空运提单预览打印&V")},
        {"SpeedButton2", QStringLiteral("以后打印&L")},
        {"SpeedButton4", QStringLiteral("提单打印设置&S")},
    };
    for (const auto &[name, caption] : commands) {
        auto *b = new QPushButton(caption, bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setEnabled(false); // issuing and printing arrive with their own windows
        layout->addWidget(b);
    }
    return bar;
}

void DraftingPage::prepare()
{
    m_header->resetDatePickers();
    m_header->setPrintDateText(text::chineseDate(m_session.today()));
}

void DraftingPage::resetDatePickers()
{
    m_header->resetDatePickers();
}

void DraftingPage::followShipper(const QString &name)
{
    m_header->setConsigneeShipper(name);
    const auto names = pick_lists::goodsNames(m_session.db(), m_session.profile().goodsPerShipper(), name);
    if (!names) {
        m_dialogs.error(this, names.error());
        return;
    }
    m_lines->setGoodsNames(*names);
}

} // namespace velquor
