#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

namespace velquor {

/// One column of a grid: the field it shows, its title, its width in pixels, the alignment of its
/// cells and whether the footer sums it. A model's column table is the one place its grid's
/// columns are declared; views take widths and hidden columns from it (app/widgets/grid_columns.h).
struct GridColumn
{
    /// How a stored value is shown: numbers in general format, dates in the short date format,
    /// flags as a check box, marks as the text "√" when set (read-only grids that are printed
    /// and exported as text).
    enum class Kind
    {
        Text,
        Number,
        Date,
        Flag,
        Mark
    };

    QString field;
    QString title;
    int width = 80;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool summed = false;
    Kind kind = Kind::Text;
    bool hidden = false;

    static GridColumn text(QString field, QString title, int width);
    /// Right-aligned.
    static GridColumn number(QString field, QString title, int width);
    static GridColumn date(QString field, QString title, int width);
    static GridColumn flag(QString field, QString title, int width);
    static GridColumn mark(QString field, QString title, int width);
    /// The footer shows this column's sum.
    GridColumn sum() const;
    /// Read with the row but not shown.
    GridColumn hide() const;
};

/// Base of the grids' models. The column table gives columnCount, headerData and the display,
/// edit, check and alignment roles of data(); a model gives its rows and the stored value of a
/// cell, and adds editing (flags, setData) where it allows any.
class TableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    const QList<GridColumn> &columnTable() const { return m_columns; }
    /// The position of `field` in `columns`; a field that is not there is a programming error and
    /// stops the program at once, instead of reading null.
    static int columnIn(const QList<GridColumn> &columns, const QString &field);
    int columnOf(const QString &field) const { return columnIn(m_columns, field); }

    /// What a cell of `column` shows for `stored`.
    static QVariant displayValue(const GridColumn &column, const QVariant &stored);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    TableModel(const QList<GridColumn> &columns, QObject *parent);

    virtual int rows() const = 0;
    /// The stored value of `column` in `row` (both in range).
    virtual QVariant cell(int row, int column) const = 0;
    /// What an editor starts from; the shown value unless a model says otherwise.
    virtual QVariant editValue(int row, int column) const;

private:
    const QList<GridColumn> &m_columns;
};

} // namespace velquor
