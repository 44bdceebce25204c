#pragma once

#include <QWidget>

class QCheckBox;
class QPushButton;
class QTableView;

namespace velquor {

class Dialogs;
class Session;

/// The drafting page "空运资料": header panel, goods grid, charges panel and the print toolbar.
class DraftingPage : public QWidget
{
    Q_OBJECT
public:
    DraftingPage(Session &session, Dialogs &dialogs, QWidget *parent = nullptr);

signals:
    /// "显示客户" was ticked or cleared.
    void showShippersToggled(bool visible);

private:
    QWidget *buildToolbar();

    Session &m_session;
    Dialogs &m_dialogs;
    QWidget *m_header = nullptr;
    QTableView *m_lines = nullptr;
    QWidget *m_charges = nullptr;
};

} // namespace velquor
