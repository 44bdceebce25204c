#include "app/register/row_pick_button.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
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
    m_list->installEventFilter(this);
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

bool RowPickButton::eventFilter(QObject *watched, QEvent *event)
{
    // The list keeps the keys it knows; Esc closes it as it closes any drop-down.
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        m_list->hide();
        return true;
    }
    return QToolButton::eventFilter(watched, event);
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
    const int rowHeight = m_list->verticalHeader()->defaultSectionSize();
    // Right-aligned under the button, so that it covers the box the button belongs to, but never
    // wider than the screen nor off it; above the button when there is no room below.
    const QRect screen = this->screen()->availableGeometry();
    const QSize size(qMin(qMax(listWidth + 20, 160), screen.width()),
                     qMin(rows * rowHeight + 4, screen.height()));
    const QPoint below = mapToGlobal(QPoint(width() - size.width(), height()));
    const int x = qBound(screen.left(), below.x(), screen.right() + 1 - size.width());
    int y = below.y();
    if (y + size.height() > screen.bottom() + 1)
        y = qMax(screen.top(), mapToGlobal(QPoint(0, 0)).y() - size.height());
    m_list->setGeometry(QRect(QPoint(x, y), size));
    if (!m_list->currentIndex().isValid() && m_list->rowCount() > 0)
        m_list->setCurrentCell(0, 0);
    m_list->show();
    m_list->setFocus();
}

} // namespace velquor
