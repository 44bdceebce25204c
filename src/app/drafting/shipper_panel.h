#pragma once

#include <QWidget>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace velquor {

class Dialogs;
class Session;
class ShipperTreeView;

/// The shipper panel (khpan): search box, shipper tree and the four shipper commands. Selecting a
/// shipper loads its draft header and lines; a click also narrows the other lists to it.
class ShipperPanel : public QWidget
{
    Q_OBJECT
public:
    ShipperPanel(Session &session, Dialogs &dialogs, QWidget *parent = nullptr);

    /// Builds the tree afresh from the data file and selects its first leaf.
    void reload();
    QTreeWidget *tree() const;
    qint64 selectedPsid() const;

    void addSibling(); ///< "&A新建客户"
    void addChild();   ///< "&N下级客户"
    void rename();     ///< "&C客户改名"
    void remove();     ///< "&L删除客户"
    /// Moves `dragged` under `target`, as a drop does; false when the drop is refused.
    bool moveUnder(QTreeWidgetItem *dragged, QTreeWidgetItem *target);
    /// The search box's rule, run on every change of its text.
    void search(const QString &text);
    /// A click on the selected shipper.
    void clickSelected();

signals:
    /// A click on the tree, or a shipper just created: the register and the consignee list follow
    /// this shipper.
    void shipperClicked(const QString &name);
    /// The search narrowed the lists to the shippers whose names contain `text`.
    void searched(const QString &text);

private:
    void onCurrentChanged(QTreeWidgetItem *current);
    QTreeWidgetItem *addShipper(QTreeWidgetItem *parent, const QString &caption, const QString &prompt);
    void selectFirstLeaf();
    void reportError(const QString &message);

    Session &m_session;
    Dialogs &m_dialogs;
    QLineEdit *m_search = nullptr;
    ShipperTreeView *m_tree = nullptr;
};

} // namespace velquor
