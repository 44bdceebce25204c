/*
 * Implements the Qt table-model side shared by the grids. Counts, headers and the display, edit,
 * check-state and alignment roles all come from a GridColumn table, while subclasses supply rows()
 * and cell(). The GridColumn factories build a column of each kind, and sum() and hide() return
 * changed copies so they chain onto a factory call. displayValue() turns a stored value into its
 * shown form and is also the default edit value.
 */
#include "core/model/table_model.h"

#include "core/util/number_format.h"
#include "core/util/text.h"

namespace velquor {

// Text is the default kind, with left alignment; the other factories start from it.
GridColumn GridColumn::text(QString field, QString title, int width)
{
    GridColumn c;
    c.field = std::move(field);
    c.title = std::move(title);
    c.width = width;
    return c;
}

GridColumn GridColumn::number(QString field, QString title, int width)
{
    GridColumn c = text(std::move(field), std::move(title), width);
    c.kind = Kind::Number;
    c.alignment = Qt::AlignRight;
    return c;
}

GridColumn GridColumn::date(QString field, QString title, int width)
{
    GridColumn c = text(std::move(field), std::move(title), width);
    c.kind = Kind::Date;
    return c;
}

GridColumn GridColumn::flag(QString field, QString title, int width)
{
    GridColumn c = text(std::move(field), std::move(title), width);
    c.kind = Kind::Flag;
    return c;
}

GridColumn GridColumn::mark(QString field, QString title, int width)
{
    GridColumn c = text(std::move(field), std::move(title), width);
    c.kind = Kind::Mark;
    return c;
}

GridColumn GridColumn::sum() const
{
    // Returns a copy, so a column table can be written as GridColumn::number(...).sum().
    GridColumn c = *this;
    c.summed = true;
    return c;
}

GridColumn GridColumn::hide() const
{
    GridColumn c = *this;
    c.hidden = true;
    return c;
}

TableModel::TableModel(const QList<GridColumn> &columns, QObject *parent)
    : QAbstractTableModel(parent), m_columns(columns)
{
}

int TableModel::columnIn(const QList<GridColumn> &columns, const QString &field)
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].field == field)
            return i;
    // qFatal does not return, so a missing field never yields an index.
    qFatal("No grid column named %s", qUtf8Printable(field));
}

QVariant TableModel::displayValue(const GridColumn &column, const QVariant &stored)
{
    // Null and invalid values show nothing, whatever the kind.
    if (stored.isNull() || !stored.isValid())
        return {};
    switch (column.kind) {
    case GridColumn::Kind::Number:
        return number::format(stored);
    case GridColumn::Kind::Date: {
        const auto date = text::parseDate(stored.toString());
        // A date that does not parse is shown as stored.
        return date ? text::formatShortDate(*date) : stored.toString();
    }
    case GridColumn::Kind::Flag:
        // Flags show no text; data() gives their check state instead.
        return {};
    case GridColumn::Kind::Mark:
        // Any nonzero integer sets the mark.
        return stored.toInt() != 0 ? QStringLiteral("√") : QString();
    case GridColumn::Kind::Text:
        break;
    }
    return stored.toString();
}

int TableModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : rows();
}

int TableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TableModel::editValue(int row, int column) const
{
    return displayValue(m_columns[column], cell(row, column));
}

QVariant TableModel::data(const QModelIndex &index, int role) const
{
    // The row is checked against rows() as it is now, and out-of-range indexes give no data.
    if (!index.isValid() || index.row() >= rows() || index.column() >= m_columns.size())
        return {};
    const GridColumn &column = m_columns[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        return displayValue(column, cell(index.row(), index.column()));
    case Qt::EditRole:
        return editValue(index.row(), index.column());
    case Qt::CheckStateRole:
        // Only flag columns have a check state.
        if (column.kind != GridColumn::Kind::Flag)
            return {};
        return cell(index.row(), index.column()).toInt() != 0 ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        // Horizontal alignment comes from the column, always combined with vertical centering.
        return int(column.alignment | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn &column = m_columns[section];
    // An untitled column is headed by its field name.
    return column.title.isEmpty() ? column.field : column.title;
}

} // namespace velquor
