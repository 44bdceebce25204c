#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace velquor {

class Dialogs;
class Session;

/// The shipper panel (khpan): search box, shipper tree and the four shipper commands.
class ShipperPanel : public QWidget
{
    Q_OBJECT
public:
    ShipperPanel(Session &session, Dialogs &dialogs, QWidget *parent = nullptr);
    /// Builds the tree afresh from the data file.
    void reload();
    QTreeWidget *tree() const { return m_tree; }

private:
    Session &m_session;
    Dialogs &m_dialogs;
    QLineEdit *m_search = nullptr;
    QTreeWidget *m_tree = nullptr;
};

} // namespace velquor
