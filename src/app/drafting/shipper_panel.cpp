#include "drafting/shipper_panel.h"

#include "data/session.h"
#include "drafting/shipper_tree.h"
#include "shell/dialogs.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velquor {

ShipperPanel::ShipperPanel(Session &session, Dialogs &dialogs, QWidget *parent)
    : QWidget(parent), m_session(session), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("khpan"));
    setFixedWidth(225);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("Lnode"));
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("trv"));
    m_tree->setHeaderHidden(true);
    m_tree->setIndentation(19);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("查找托运人："), this));
    searchRow->addWidget(m_search, 1);
    layout->addLayout(searchRow);
    layout->addWidget(m_tree, 1);
}

void ShipperPanel::reload()
{
    m_tree->clear();
    auto nodes = shipper_tree::loadAll(m_session.db());
    if (!nodes) {
        m_dialogs.error(this, nodes.error());
        return;
    }
    QHash<qint64, QTreeWidgetItem *> items;
    for (const shipper_tree::Node &node : *nodes) {
        QTreeWidgetItem *parent = items.value(node.fatherId);
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
        item->setText(0, node.name);
        item->setData(0, Qt::UserRole, node.psid);
        items.insert(node.psid, item);
    }
}

} // namespace velquor
