/*
 * A drop-down button that shows rows of texts in a popup table and emits the first-column text of
 * the chosen row. Rows come either straight from setRows or lazily from a row source. setRowSource
 * marks the rows stale, and fill reads the source only on the next showList, pick or rowCount. The
 * popup sizes itself to its columns and up to twelve rows and places itself on screen near the
 * button.
 */
#include "app/register/row_pick_button.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QTableView>

namespace velquor {

/// Rows of texts for a read-only list.
class RowListModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(const QList<QStringList> &rows)
    {
        beginResetModel();
        m_rows = rows;
        // The column count comes from the first row, and an empty list still has one column.
        // Shorter rows show empty texts.
        m_columns = rows.isEmpty() ? 1 : int(rows.first().size());
        endResetModel();
    }
    // Out-of-range rows or columns give an empty string.
    QString text(int row, int column) const { return m_rows.value(row).value(column); }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_columns;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return text(index.row(), index.column());
    }

private:
    QList<QStringList> m_rows;
    int m_columns = 1;
};

RowPickButton::RowPickButton(QWidget *parent)
    : QToolButton(parent), m_model(new RowListModel(this)), m_list(new QTableView(this))
{
    setArrowType(Qt::DownArrow);
    setFocusPolicy(Qt::ClickFocus);
    setFixedWidth(20);
    m_list->setModel(m_model);
    // As a Qt::Popup window the list floats over other widgets and closes on a click outside it.
    m_list->setWindowFlags(Qt::Popup);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->horizontalHeader()->hide();
    m_list->verticalHeader()->hide();
    // Fixed row heights: a list of thousands of shippers lays out without measuring each row.
    m_list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_list->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_list->setShowGrid(false);
    m_list->setWordWrap(false);
    // The filter is needed for Esc; see eventFilter.
    m_list->installEventFilter(this);
    connect(this, &QToolButton::clicked, this, &RowPickButton::showList);
    connect(m_list, &QTableView::clicked, this, [this](const QModelIndex &index) { pick(index.row()); });
    connect(m_list, &QTableView::activated, this, [this](const QModelIndex &index) { pick(index.row()); });
}

RowPickButton::~RowPickButton() = default;

void RowPickButton::setRows(const QList<QStringList> &rows)
{
    m_model->setRows(rows);
    // Widths from the first rows only: measuring every one of a long list costs more than it shows.
    QFontMetrics metrics = fontMetrics();
    for (int c = 0; c < m_model->columnCount(); ++c) {
        // Each column is at least 40 wide, with 12 of padding over its widest text among the first
        // 200 rows.
        int width = 40;
        for (int r = 0; r < qMin(m_model->rowCount(), 200); ++r)
            width = qMax(width, metrics.horizontalAdvance(m_model->text(r, c)) + 12);
        m_list->setColumnWidth(c, width);
    }
}

void RowPickButton::setRowSource(RowSource source)
{
    m_source = std::move(source);
    // The new source is read on the next fill, not here.
    m_stale = true;
}

void RowPickButton::fill()
{
    if (m_stale && m_source) {
        // The flag is cleared before the source runs, so each staleness leads to exactly one read,
        // even when that read fails and returns no rows.
        m_stale = false;
        setRows(m_source());
    }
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
    // Counting fills the list first, which changes the cached rows; hence the const_cast.
    const_cast<RowPickButton *>(this)->fill();
    return m_model->rowCount();
}

void RowPickButton::pick(int row)
{
    fill();
    m_list->hide();
    // Rows outside the model emit nothing but still close the list.
    if (row >= 0 && row < m_model->rowCount())
        emit picked(m_model->text(row, 0));
}

void RowPickButton::showList()
{
    fill();
    int listWidth = 4;
    for (int c = 0; c < m_model->columnCount(); ++c)
        listWidth += m_list->columnWidth(c);
    // Example: 30 rows give a height of 12 rows plus 4; an empty list still gets one row's height.
    const int rows = qBound(1, m_model->rowCount(), 12);
    const int rowHeight = m_list->verticalHeader()->defaultSectionSize();
    // Right-aligned under the button, so that it covers the box the button belongs to, but never
    // wider than the screen nor off it; above the button when there is no room below.
    const QRect screen = this->screen()->availableGeometry();
    // The width is at least 160 and the list's column widths plus 20, capped at the screen width.
    const QSize size(qMin(qMax(listWidth + 20, 160), screen.width()),
                     qMin(rows * rowHeight + 4, screen.height()));
    const QPoint below = mapToGlobal(QPoint(width() - size.width(), height()));
    const int x = qBound(screen.left(), below.x(), screen.right() + 1 - size.width());
    int y = below.y();
    // Example: when the list would run past the bottom of the screen, it is placed with its bottom
    // at the button's top, but never above the screen's top.
    if (y + size.height() > screen.bottom() + 1)
        y = qMax(screen.top(), mapToGlobal(QPoint(0, 0)).y() - size.height());
    m_list->setGeometry(QRect(QPoint(x, y), size));
    // The first row becomes current so that the arrow keys and Return work at once.
    if (!m_list->currentIndex().isValid() && m_model->rowCount() > 0)
        m_list->setCurrentIndex(m_model->index(0, 0));
    m_list->show();
    m_list->setFocus();
}

} // namespace velquor
