#pragma once

#include "print/grid_print.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>

class QTableView;

namespace velquor {

/// A grid as the user has arranged it: the columns left visible, in the order they were dragged
/// to, with their widths, and the rows resized by hand. Prints and exports follow it.
class ShownGrid : public QObject
{
    Q_OBJECT
public:
    /// Watches `view`; the rows resized by the user are forgotten when its model is reset.
    explicit ShownGrid(QTableView *view);

    /// The model columns shown, left to right.
    QList<int> columns() const;
    /// Their header titles, in the same order.
    QStringList titles() const;
    /// The grid as a print: shown columns, widths, titles, row heights, and `footer` under each
    /// column (empty where there is none).
    print::GridPrint print(const std::function<QString(int column)> &footer) const;

private:
    void watchModel();

    QTableView *m_view;
    QHash<int, double> m_rowHeights; ///< rows resized by the user
};

} // namespace velquor
