#pragma once

#include <QStringList>
#include <QToolButton>

#include <functional>

class QTableView;

namespace velquor {

class RowListModel;

/// The narrow drop-down button beside a register filter box: pops up a list of rows and hands back the
/// first column of the row picked. The rows sit in a plain model (no widget per row), and a row
/// source, when set, fills it only when the list is first opened after invalidate().
class RowPickButton : public QToolButton
{
    Q_OBJECT
public:
    using RowSource = std::function<QList<QStringList>()>;

    explicit RowPickButton(QWidget *parent = nullptr);
    ~RowPickButton() override;
    /// Rows of the list; each row's first text is the value picked.
    void setRows(const QList<QStringList> &rows);
    /// Where the rows come from, read when the list opens and the rows are stale.
    void setRowSource(RowSource source);
    /// The rows are read from the source again at the next opening.
    void invalidate() { m_stale = true; }
    int rowCount() const;
    /// Picks row `row` as a click on it would.
    void pick(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void picked(const QString &value);

private:
    void showList();
    void fill();
    RowListModel *m_model;
    QTableView *m_list;
    RowSource m_source;
    bool m_stale = false;
};

} // namespace velquor
