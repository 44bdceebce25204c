/*
 * Entry c drives view column c. Hidden columns keep their old width, and columns past the list are
 * left untouched.
 */
#include "app/widgets/grid_columns.h"

#include <QTableView>

namespace velquor {

void applyColumnTable(QTableView *view, const QList<GridColumn> &columns)
{
    for (int c = 0; c < columns.size(); ++c) {
        view->setColumnHidden(c, columns[c].hidden);
        if (!columns[c].hidden)
            view->setColumnWidth(c, columns[c].width);
    }
}

} // namespace velquor
