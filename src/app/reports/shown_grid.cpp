/*
 * ShownGrid follows a QTableView so that prints and exports match the grid as arranged on screen.
 * It records each row height the user changes through the vertical header's sectionResized signal,
 * and drops those heights when the model is reset. columns() walks the horizontal header in visual
 * order and keeps the visible logical columns, and both titles() and print() iterate that same
 * list, so all three agree on column order. print() fills a print::GridPrint with each shown
 * column's title, width, first-row alignment and footer, and adds the default height, the recorded
 * row heights, the header height and the horizontal DPI.
 */
#include "app/reports/shown_grid.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>

namespace velquor {

ShownGrid::ShownGrid(QTableView *view) : QObject(view), m_view(view)
{
    // Recording resizes as they happen keeps a print of a million rows from asking the header
    // for every row's height.
    connect(view->verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int, int size) { m_rowHeights.insert(row, size); });
    watchModel();
}

void ShownGrid::watchModel()
{
    // Only the model present when the object is built gets watched; if there is no model, nothing
    // is connected.
    if (QAbstractItemModel *model = m_view->model())
        connect(model, &QAbstractItemModel::modelReset, this, [this] { m_rowHeights.clear(); });
}

QList<int> ShownGrid::columns() const
{
    const QHeaderView *header = m_view->horizontalHeader();
    QList<int> out;
    for (int visual = 0; visual < header->count(); ++visual) {
        // This maps the on-screen position to the model column: if column 3 was dragged to the
        // front, visual 0 gives logical 3, so the list starts with 3.
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            out.append(logical);
    }
    return out;
}

QStringList ShownGrid::titles() const
{
    QStringList out;
    const QAbstractItemModel *model = m_view->model();
    for (int c : columns())
        out.append(model->headerData(c, Qt::Horizontal).toString());
    return out;
}

print::GridPrint ShownGrid::print(const std::function<QString(int)> &footer) const
{
    print::GridPrint grid;
    QAbstractItemModel *model = m_view->model();
    grid.model = model;
    const QHeaderView *header = m_view->horizontalHeader();
    for (int c : columns()) {
        Qt::Alignment cellAlign = Qt::AlignLeft | Qt::AlignVCenter;
        // The alignment is read from row 0 of each column; an empty model or a column with no
        // alignment role keeps left and vertically centred.
        if (model->rowCount() > 0)
            if (const QVariant a = model->index(0, c).data(Qt::TextAlignmentRole); a.isValid())
                cellAlign = Qt::Alignment(a.toInt());
        grid.columns.append({c, model->headerData(c, Qt::Horizontal).toString(),
                             double(header->sectionSize(c)), cellAlign, footer ? footer(c) : QString()});
    }
    const QHeaderView *rows = m_view->verticalHeader();
    grid.rowHeight = rows->defaultSectionSize();
    for (auto it = m_rowHeights.constBegin(); it != m_rowHeights.constEnd(); ++it)
        if (it.key() < model->rowCount())
            grid.rowHeights.insert(it.key(), it.value());
    // The taller of the header's actual height and its size hint is used.
    grid.titleHeight = qMax(header->height(), header->sizeHint().height());
    grid.pixelsPerInch = m_view->logicalDpiX();
    return grid;
}

} // namespace velquor
