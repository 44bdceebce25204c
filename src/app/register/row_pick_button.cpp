#include "register/row_pick_button.h"

#include <QHeaderView>
#include <QTableWidget>

namespace velquor {

RowPickButton::RowPickButton(QWidget *parent) : QToolButton(parent), m_list(new QTableWidget(this))
{
    setArrowType(Qt::DownArrow);
    setFocusPolicy(Qt::ClickFocus);
    setFixedWidth(20);
    m_list->setWindowFlags(Qt::Popup);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->horizontalHeader()->hide();
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_list->setShowGrid(false);
    connect(this, &QToolButton::clicked, this, &RowPickButton::showList);
    connect(m_list, &QTableWidget::cellClicked, this, [this](int row, int) { pick(row); });
    connect(m_list, &QTableWidget::cellActivated, this, [this](int row, int) { pick(row); });
}

void RowPickButton::setRows(const QList<QStringList> &rows)
{
    m_list->clear();
    m_list->setRowCount(int(rows.size()));
    m_list->setColumnCount(rows.isEmpty() ? 1 : int(rows.first().size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            m_list->setItem(r, c, new QTableWidgetItem(rows[r][c]));
    m_list->resizeColumnsToContents();
}

int RowPickButton::rowCount() const
{
    return m_list->rowCount();
}

void RowPickButton::pick(int row)
{
    m_list->hide();
    if (const QTableWidgetItem *item = m_list->item(row, 0))
        emit picked(item->text());
}

void RowPickButton::showList()
{
    int listWidth = 4;
    for (int c = 0; c < m_list->columnCount(); ++c)
        listWidth += m_list->columnWidth(c);
    const int rows = qBound(1, m_list->rowCount(), 12);
    const QSize size(qMax(listWidth + 20, 160), rows * m_list->verticalHeader()->defaultSectionSize() + 4);
    // Right-aligned under the button, so that it covers the box the button belongs to.
    m_list->setGeometry(QRect(mapToGlobal(QPoint(width() - size.width(), height())), size));
    m_list->show();
    m_list->setFocus();
}

} // namespace velquor
