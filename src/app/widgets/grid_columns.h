#pragma once

#include "core/model/table_model.h"

class QTableView;

namespace velquor {

/// Gives the view's columns the widths of the model's column table and hides its hidden ones.
void applyColumnTable(QTableView *view, const QList<GridColumn> &columns);

} // namespace velquor
