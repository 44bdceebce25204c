/*
 * Shows the shipper hierarchy as a tree whose items carry each shipper's psid in Qt::UserRole, and
 * keeps the session's draft header and lines in step with the selected item. A selection change
 * loads the header by psid, then the draft lines by that header's shipper name. The add, rename,
 * delete and drag-move commands call shipper_tree on the session database first and change the
 * tree items only after it succeeds. Typing in the search box selects the first matching name and
 * then loads the lines that match the trimmed text.
 */
#include "app/drafting/shipper_panel.h"

#include "app/dialogs/dialogs.h"
#include "app/widgets/typing_pause.h"
#include "core/drafting/draft_header.h"
#include "core/drafting/draft_lines.h"
#include "core/drafting/shipper_tree.h"
#include "core/session/session.h"
#include "core/util/text.h"

#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace velquor {

namespace {

// A null item gives 0; addShipper passes that as the father id for a shipper added at the top
// level.
qint64 psidOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, Qt::UserRole).toLongLong() : 0;
}

// Walks up from target through its parents, so this is true when node is target itself or any
// ancestor of it. A node can therefore never be dropped onto itself or into its own subtree.
bool isSelfOrBelow(const QTreeWidgetItem *node, const QTreeWidgetItem *target)
{
    for (const QTreeWidgetItem *p = target; p; p = p->parent())
        if (p == node)
            return true;
    return false;
}

} // namespace

/// The tree with the drop rules: only from itself, onto a node that is neither the dragged one
/// nor below it; the move itself is left to the panel.
class ShipperTreeView : public QTreeWidget
{
public:
    ShipperTreeView(ShipperPanel *panel, QWidget *parent) : QTreeWidget(parent), m_panel(panel) {}

protected:
    void dragMoveEvent(QDragMoveEvent *event) override
    {
        // Drags from other widgets and drops over empty space are refused.
        QTreeWidgetItem *target = itemAt(event->position().toPoint());
        if (event->source() == this && target && !isSelfOrBelow(currentItem(), target))
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void dropEvent(QDropEvent *event) override
    {
        QTreeWidgetItem *target = itemAt(event->position().toPoint());
        // Accepting with IgnoreAction, without calling the base handler, keeps the view from
        // moving or removing the row itself; moveUnder moves it only once the database has
        // accepted the move.
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
        if (event->source() == this && target)
            m_panel->moveUnder(currentItem(), target);
    }

private:
    ShipperPanel *m_panel;
};

ShipperPanel::ShipperPanel(Session &session, Dialogs &dialogs, QWidget *parent)
    : QWidget(parent), m_session(session), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("khpan"));
    setFixedWidth(225);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("Lnode"));
    m_tree = new ShipperTreeView(this, this);
    m_tree->setObjectName(QStringLiteral("trv"));
    m_tree->setHeaderHidden(true);
    m_tree->setIndentation(19);
    m_tree->setDragEnabled(true);
    m_tree->setAcceptDrops(true);
    m_tree->setDragDropMode(QAbstractItemView::InternalMove);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("查找托运人："), this));
    searchRow->addWidget(m_search, 1);
    layout->addLayout(searchRow);
    layout->addWidget(m_tree, 1);
    auto *buttons = new QGridLayout;
    // Each entry is the object name, caption and slot of one button. The loop puts entry i at row
    // i / 2, column i % 2, so rename (i = 2) lands at row 1, column 0.
    const QList<std::tuple<const char *, QString, void (ShipperPanel::*)()>> commands = {
        {"BitBtn5", QStringLiteral("&A新建客户"), &ShipperPanel::addSibling},
        {"BitBtn6", QStringLiteral("&N下级客户"), &ShipperPanel::addChild},
        {"BitBtn8", QStringLiteral("&C客户改名"), &ShipperPanel::rename},
        {"BitBtn9", QStringLiteral("&L删除客户"), &ShipperPanel::remove}};
    for (int i = 0; i < commands.size(); ++i) {
        const auto &[name, caption, slot] = commands[i];
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b, i / 2, i % 2);
    }
    layout->addLayout(buttons);

    // Every selection change loads that shipper's draft, while a click also emits shipperClicked.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &ShipperPanel::onCurrentChanged);
    connect(m_tree, &QTreeWidget::itemClicked, this, &ShipperPanel::clickSelected);
    new TypingPause(m_search, [this] { search(m_search->text()); });
}

QTreeWidget *ShipperPanel::tree() const
{
    return m_tree;
}

qint64 ShipperPanel::selectedPsid() const
{
    return psidOf(m_tree->currentItem());
}

void ShipperPanel::reportError(const QString &message)
{
    m_dialogs.error(this, message);
}

void ShipperPanel::reload()
{
    // Blocking signals keeps clear() and the rebuild from loading a draft for each passing
    // selection; selectFirstLeaf then loads the draft once.
    const QSignalBlocker block(m_tree);
    m_tree->clear();
    auto nodes = shipper_tree::loadAll(m_session.db());
    if (!nodes) {
        reportError(nodes.error());
        return;
    }
    QHash<qint64, QTreeWidgetItem *> items;
    for (const shipper_tree::Node &node : *nodes) {
        // A father must come before its children in loadAll's order. Any node whose father is not
        // yet in the hash gets a null parent and becomes a top-level item.
        QTreeWidgetItem *parent = items.value(node.fatherId);
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
        item->setText(0, node.name);
        item->setData(0, Qt::UserRole, node.psid);
        items.insert(node.psid, item);
    }
    m_tree->expandAll();
    selectFirstLeaf();
}

void ShipperPanel::selectFirstLeaf()
{
    // Follows the first child down to a leaf, so for A > B > C it selects C.
    QTreeWidgetItem *item = m_tree->topLevelItem(0);
    while (item && item->childCount() > 0)
        item = item->child(0);
    if (item)
        m_tree->setCurrentItem(item);
    // Called directly because reload blocks the tree's signals. On an empty tree it loads with
    // psid 0.
    onCurrentChanged(item);
    m_tree->setFocus();
}

void ShipperPanel::onCurrentChanged(QTreeWidgetItem *current)
{
    DraftHeader &header = m_session.draftHeader();
    // The header is loaded first because the lines are keyed by its shipper name; if the header
    // fails, the lines are left as they were.
    if (Status st = header.load(psidOf(current)); !st) {
        reportError(st.error());
        return;
    }
    if (Status st = m_session.draftLines().load(header.shipperName()); !st)
        reportError(st.error());
}

void ShipperPanel::clickSelected()
{
    // Reloads even when the item was already current, so clicking it again refreshes the draft.
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!item)
        return;
    onCurrentChanged(item);
    emit shipperClicked(m_session.draftHeader().shipperName());
}

QTreeWidgetItem *ShipperPanel::addShipper(QTreeWidgetItem *parent, const QString &caption,
                                          const QString &prompt)
{
    const auto answer = m_dialogs.input(this, caption, prompt);
    if (!answer)
        return nullptr;
    const QString name = shipper_tree::normaliseName(*answer);
    // A cancelled dialog or a name that normalises to empty adds nothing and shows nothing.
    if (name.isEmpty())
        return nullptr;
    const auto psid = shipper_tree::addShipper(m_session.db(), psidOf(parent), name);
    if (!psid) {
        reportError(psid.error());
        return nullptr;
    }
    // The item is created only after the database has given it a psid.
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
    item->setText(0, name);
    item->setData(0, Qt::UserRole, *psid);
    // The tree's signals are not blocked here, so this loads the new shipper's header and the
    // emitted name is already the new one.
    m_tree->setCurrentItem(item);
    // The new shipper is selected as by a click, so the register and consignee list follow it.
    emit shipperClicked(m_session.draftHeader().shipperName());
    return item;
}

void ShipperPanel::addSibling()
{
    QTreeWidgetItem *current = m_tree->currentItem();
    // With no selection, or with a top-level selection, the new shipper is added at the top level.
    addShipper(current ? current->parent() : nullptr, QStringLiteral("新增同级客户"),
               QStringLiteral("请输入同级客户名称："));
}

void ShipperPanel::addChild()
{
    QTreeWidgetItem *parent = m_tree->currentItem();
    if (addShipper(parent, QStringLiteral("新增下级客户"), QStringLiteral("请输入下级客户名称：")) && parent)
        parent->setExpanded(true);
}

void ShipperPanel::rename()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!item)
        return;
    const auto answer =
        m_dialogs.input(this, QStringLiteral("修改客户名称"), QStringLiteral("请输入新的客户名称： "));
    if (!answer)
        return;
    const QString name = shipper_tree::normaliseName(*answer);
    if (name.isEmpty())
        return;
    // Pending header edits are posted before the rename; afterwards the header and lines are
    // reloaded for the renamed item.
    if (Status st = m_session.draftHeader().post(); !st) {
        reportError(st.error());
        return;
    }
    if (Status st = shipper_tree::renameShipper(m_session.db(), psidOf(item), name); !st) {
        reportError(st.error());
        return;
    }
    item->setText(0, name);
    onCurrentChanged(item);
}

void ShipperPanel::remove()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!item ||
        !m_dialogs.question(this, QStringLiteral("是否删除客户及下级客户？"), QStringLiteral("提示")))
        return;
    const Status st = shipper_tree::deleteShipper(m_session.db(), psidOf(item));
    if (!st) {
        // The two known refusals are shown as a plain notice, and any other failure as an error.
        const bool refusal =
            st.error() == shipper_tree::hasChildrenMessage || st.error() == shipper_tree::hasLinesMessage;
        if (refusal)
            m_dialogs.message(this, st.error(), QStringLiteral("提示信息"));
        else
            reportError(st.error());
        return;
    }
    delete item; // the tree moves its selection, which loads that shipper's draft
    // When the last item is gone, the draft is loaded with psid 0.
    if (!m_tree->currentItem())
        onCurrentChanged(nullptr);
}

bool ShipperPanel::moveUnder(QTreeWidgetItem *dragged, QTreeWidgetItem *target)
{
    // Checked again here because moveUnder can also be reached outside the drop handler.
    if (!dragged || !target || isSelfOrBelow(dragged, target))
        return false;
    if (Status st = shipper_tree::moveShipper(m_session.db(), psidOf(dragged), psidOf(target)); !st) {
        reportError(st.error());
        return false;
    }
    // Signals stay blocked while the item is taken out and put back, so the passing selections
    // load nothing; the target's draft is loaded explicitly at the end.
    const QSignalBlocker block(m_tree);
    QTreeWidgetItem *oldParent = dragged->parent();
    if (oldParent)
        oldParent->removeChild(dragged);
    else
        m_tree->takeTopLevelItem(m_tree->indexOfTopLevelItem(dragged));
    // The moved shipper becomes the target's first child.
    target->insertChild(0, dragged);
    target->setExpanded(true);
    m_tree->setCurrentItem(target);
    onCurrentChanged(target);
    return true;
}

void ShipperPanel::search(const QString &text)
{
    QStringList names;
    QList<QTreeWidgetItem *> items;
    // The iterator visits every item, parents before their children, and names and items share
    // each index so that match maps back to its item.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        names.append((*it)->text(0));
        items.append(*it);
    }
    const int match = shipper_tree::findFirst(names, text);
    if (match < 0)
        return;
    // The focus stays in the search box so that the next character can be typed.
    m_tree->setCurrentItem(items[match]);
    const QString pattern = text::trimmed(text);
    if (Status st = m_session.draftLines().loadLike(pattern); !st)
        reportError(st.error());
    emit searched(pattern);
}

} // namespace velquor
