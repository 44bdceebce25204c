#pragma once

#include "core/model/table_model.h"
#include "core/util/result.h"

#include <QList>
#include <QVariantMap>

namespace velquor {

class Context;

/// One of the small lists behind the draft's pick-lists (origins, destinations, arrivals, flights,
/// consignees): its table, the column it is ordered by and the grid's columns (titled by their
/// names) with their widths.
struct ReferenceListKind
{
    QString table;
    QString order;
    QList<GridColumn> columns;
};

/// sfz, mdz, ddz, kyhb and shr.
const QList<ReferenceListKind> &referenceListKinds();
const ReferenceListKind *findReferenceListKind(const QString &table);

/// A reference list edited in place: rows are held in memory, a changed or new row is written by
/// submitRow() (the grid calls it when the current row changes) or submitAll(); deleting a row
/// deletes it from the table at once. Rows carry the table's hidden row key, since these tables
/// have no key column of their own and names may repeat.
class ReferenceList : public TableModel
{
    Q_OBJECT
public:
    /// `kind` is one of referenceListKinds().
    ReferenceList(const Context &context, const ReferenceListKind &kind, QObject *parent = nullptr);

    const ReferenceListKind &kind() const { return m_kind; }
    /// Re-reads the table in list order (names in pinyin order); pending changes are dropped.
    [[nodiscard]] Status reload();

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    QString text(int row, const QString &field) const;
    /// A row not yet written, or one with changes not yet written.
    bool isPending(int row) const;
    bool hasPending() const;

    /// Appends an empty row (written once something is typed into it); returns its index.
    int addRow();
    /// Writes the row when it has changes. A new row nothing was typed into is dropped instead.
    [[nodiscard]] Status submitRow(int row);
    /// Writes every pending row.
    [[nodiscard]] Status submitAll();
    /// Deletes the row from the table at once; a row not yet written is only dropped.
    [[nodiscard]] Status removeRow(int row);

protected:
    int rows() const override { return int(m_rows.size()); }
    QVariant cell(int row, int column) const override;

private:
    struct Row
    {
        qint64 key = 0; ///< 0 until written
        QVariantMap values;
        bool dirty = false;
    };
    void dropRow(int row);

    const Context &m_context;
    const ReferenceListKind &m_kind;
    QList<Row> m_rows;
};

} // namespace velquor
