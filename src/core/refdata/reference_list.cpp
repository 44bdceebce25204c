/*
 * Describes the five editable reference lists and keeps one of them in memory for an editable
 * grid. buildKinds() fixes each list's table, ordering column and grid columns once, and
 * findReferenceListKind() looks one up by table name. A ReferenceList reads its whole table in
 * reload() and keeps edits in its rows, with setData() marking changed rows dirty. submitRow() or
 * submitAll() write them back, keyed by the table's hidden row key. removeRow() deletes in the
 * table first and only then drops the row from the model.
 */
#include "core/refdata/reference_list.h"

#include "core/context/context.h"
#include "core/data/dialect.h"
#include "core/data/sql.h"
#include "core/util/name_order.h"

namespace velquor {
namespace {

QList<ReferenceListKind> buildKinds()
{
    auto u = [](const char *s) { return QString::fromUtf8(s); };
    // Titles are the column names.
    auto C = [&](const char *name, int width) { return GridColumn::text(u(name), {}, width); };
    return {
        {QStringLiteral("sfz"), u("始发站"), {C("始发站", 200)}},
        {QStringLiteral("mdz"), u("目的站"), {C("目的站", 200), C("三字码", 150)}},
        {QStringLiteral("ddz"), u("到达站"), {C("到达站", 200)}},
        {QStringLiteral("kyhb"), u("航班"), {C("航班", 200)}},
        // Consignees are listed by the shipper they belong to.
        {QStringLiteral("shr"),
         u("托运人"),
         {C("收货人", 150), C("地址", 200), C("邮编", 100), C("电话号码", 100), C("托运人", 150)}},
    };
}

} // namespace

const QList<ReferenceListKind> &referenceListKinds()
{
    // Built once, so the pointers returned by findReferenceListKind() and the references kept by
    // ReferenceList stay valid while the program runs.
    static const QList<ReferenceListKind> all = buildKinds();
    return all;
}

const ReferenceListKind *findReferenceListKind(const QString &table)
{
    for (const ReferenceListKind &k : referenceListKinds())
        if (k.table.compare(table, Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

ReferenceList::ReferenceList(const Context &context, const ReferenceListKind &kind, QObject *parent)
    : TableModel(kind.columns, parent), m_context(context), m_kind(kind)
{
}

Status ReferenceList::reload()
{
    const QString table = dialect::quoteIdentifier(m_kind.table);
    QStringList fields;
    for (const auto &c : m_kind.columns)
        fields.append(dialect::quoteIdentifier(c.field));
    const QString key = dialect::rowId(table);
    auto query = sql::run(m_context.db(),
                          QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %4, %1")
                              .arg(key, fields.join(u", "), table, dialect::quoteIdentifier(m_kind.order)));
    if (!query)
        return query.status();
    QList<Row> rows;
    while (query->next()) {
        Row row;
        row.key = query->value(0).toLongLong();
        for (qsizetype i = 0; i < m_kind.columns.size(); ++i)
            row.values.insert(m_kind.columns[i].field, query->value(int(i) + 1));
        rows.append(std::move(row));
    }
    // Names read in pinyin order; equal names stay in the order they were added.
    text::sortByName(rows, [this](const Row &r) { return r.values.value(m_kind.order).toString(); });
    // A full reset, since every row is replaced, pending ones included.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    return Status::success();
}

QVariant ReferenceList::cell(int row, int column) const
{
    return m_rows[row].values.value(m_kind.columns[column].field);
}

QVariant ReferenceList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return TableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ReferenceList::flags(const QModelIndex &index) const
{
    return TableModel::flags(index) | (index.isValid() ? Qt::ItemIsEditable : Qt::NoItemFlags);
}

bool ReferenceList::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_rows.size() ||
        index.column() >= m_kind.columns.size())
        return false;
    Row &row = m_rows[index.row()];
    const QString &field = m_kind.columns[index.column()].field;
    const QString typed = value.toString();
    // Typing the same text again leaves the row clean, so it is not written later.
    if (row.values.value(field).toString() == typed)
        return true;
    // Stored as text, whatever type the editor passes.
    row.values.insert(field, typed);
    row.dirty = true;
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

QString ReferenceList::text(int row, const QString &field) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].values.value(field).toString() : QString();
}

bool ReferenceList::isPending(int row) const
{
    // A freshly added row counts as pending before anything is typed into it, so hasPending()
    // stays true until that row is submitted or removed.
    return row >= 0 && row < m_rows.size() && (m_rows[row].key == 0 || m_rows[row].dirty);
}

bool ReferenceList::hasPending() const
{
    for (int r = 0; r < m_rows.size(); ++r)
        if (isPending(r))
            return true;
    return false;
}

int ReferenceList::addRow()
{
    // Appended at the end, not at its sorted place; the next reload() moves it there.
    const int at = int(m_rows.size());
    beginInsertRows({}, at, at);
    m_rows.append(Row{});
    endInsertRows();
    return at;
}

Status ReferenceList::submitRow(int row)
{
    // An index out of range is not an error; nothing happens.
    if (row < 0 || row >= m_rows.size())
        return Status::success();
    Row &r = m_rows[row];
    if (!r.dirty) {
        // Dropping moves every later row up by one index.
        if (r.key == 0)
            dropRow(row);
        return Status::success();
    }
    const QString table = dialect::quoteIdentifier(m_kind.table);
    QStringList fields, marks;
    QVariantList args;
    // Every column is written, not only the ones that changed.
    for (const auto &c : m_kind.columns) {
        fields.append(dialect::quoteIdentifier(c.field));
        // A column nothing was typed into holds an empty text, as an imported empty cell does.
        const QVariant v = r.values.value(c.field);
        args.append(v.isNull() ? QStringLiteral("") : v.toString());
    }
    if (r.key == 0) {
        for (qsizetype i = 0; i < fields.size(); ++i)
            marks.append(QStringLiteral("?"));
        auto key = sql::insert(m_context.db(),
                               QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(table, fields.join(u", "), marks.join(u", ")),
                               args, dialect::rowKeyColumn(table));
        // On a failed insert the row keeps key 0 and stays dirty, so it can be submitted again.
        if (!key)
            return key.status();
        r.key = *key;
    } else {
        QStringList sets;
        for (const QString &f : fields)
            sets.append(f + QStringLiteral(" = ?"));
        args.append(r.key);
        if (Status st = sql::exec(m_context.db(),
                                  QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                      .arg(table, sets.join(u", "), dialect::rowId(table)),
                                  args);
            !st)
            return st;
    }
    r.dirty = false;
    return Status::success();
}

Status ReferenceList::submitAll()
{
    // Backwards, so that dropping an untouched new row does not move the rows still to come.
    for (int row = int(m_rows.size()) - 1; row >= 0; --row)
        if (Status st = submitRow(row); !st)
            return st;
    return Status::success();
}

Status ReferenceList::removeRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return Status::success();
    // If the DELETE fails, the row stays in the model, as it does in the table.
    if (m_rows[row].key != 0) {
        const QString table = dialect::quoteIdentifier(m_kind.table);
        if (Status st =
                sql::exec(m_context.db(),
                          QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, dialect::rowId(table)),
                          {m_rows[row].key});
            !st)
            return st;
    }
    dropRow(row);
    return Status::success();
}

void ReferenceList::dropRow(int row)
{
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

} // namespace velquor
