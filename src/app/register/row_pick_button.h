#pragma once

#include <QStringList>
#include <QToolButton>

class QTableWidget;

namespace velquor {

/// The narrow drop-down button beside a register filter box: pops up a list of rows and hands back the
/// first column of the row picked.
class RowPickButton : public QToolButton
{
    Q_OBJECT
public:
    explicit RowPickButton(QWidget *parent = nullptr);
    /// Rows of the list; each row's first text is the value picked.
    void setRows(const QList<QStringList> &rows);
    int rowCount() const;
    /// Picks row `row` as a click on it would.
    void pick(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void picked(const QString &value);

private:
    void showList();
    QTableWidget *m_list;
};

} // namespace velquor
