/*
 * Lists and edits the sp goods table as a grid model. open() stores the statement, clears the rows
 * and reads the first page; fetchMore reads further pages, each twice the last up to a cap,
 * continuing after a cursor holding the order value and key of the last row read. Edits stay in a
 * row's values and changed set until submitRow writes them, inserting a new row with the next 编号
 * in one transaction or updating an old one by key. Rows added in the session sit after m_fetched,
 * and pages read later are inserted before them.
 */
#include "core/goods/goods_list.h"

#include "core/context/context.h"
#include "core/data/dialect.h"
#include "core/data/schema.h"
#include "core/data/sql.h"
#include "core/data/transaction.h"
#include "core/util/number_format.h"
#include "core/util/text.h"

#include <QSqlQuery>

namespace velquor {
namespace {

using namespace Qt::Literals::StringLiterals;

// Cap on a page: 128 doubles to 256, 512 and so on up to 16384, then stays there.
constexpr int lastPage = 16384;

const QString kNumber = u"编号"_s;
const QString kCode = u"商品编号"_s;
const QString kMemo = u"备注"_s;
const QString kPicture = u"商品图标"_s;

QString key()
{
    // The sp row key expression, read as the first field of every query and used as the tie-break
    // in WHERE and ORDER BY.
    return dialect::rowId(u"sp"_s);
}

/// Every column read with a row, after its key: the list order, the grid's columns and the memo.
const QStringList &readColumns()
{
    // The key comes before these at query index 0, so entry c is query value c + 1 in readPage.
    static const QStringList all = [] {
        QStringList out{kNumber};
        for (const GridColumn &c : GoodsList::columns())
            out.append(c.field);
        out.append(kMemo);
        return out;
    }();
    return all;
}

bool isNumberColumn(const QString &field)
{
    const schema::ColumnType type = schema::requireColumn(u"sp"_s, field).type;
    // Real and Integer columns count as numbers; every other type keeps the typed text.
    return type == schema::ColumnType::Real || type == schema::ColumnType::Integer;
}

QString likeEscaped(const QString &column)
{
    // The backslash escape matches the one containsPattern inserts.
    return column + u" LIKE ? ESCAPE '\\'"_s;
}

} // namespace

QString containsPattern(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 4);
    // E.g. "5%_a" becomes "%5\%\_a%".
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    return u'%' + escaped + u'%';
}

const QList<GridColumn> &GoodsList::columns()
{
    using C = GridColumn;
    static const QList<GridColumn> all = {
        C::text(u"客户名称"_s, {}, 100),   C::text(u"商品编号"_s, u"商品编号/条码"_s, 130),
        C::text(u"名称"_s, {}, 160),       C::text(u"类别"_s, {}, 80),
        C::text(u"规格型号"_s, {}, 110),   C::text(u"单位"_s, {}, 50),
        C::number(u"单位数量"_s, {}, 80),  C::number(u"折扣"_s, u"折扣(%)"_s, 60),
        C::number(u"进价"_s, {}, 80),      C::number(u"售价"_s, {}, 80),
        C::number(u"含税单价"_s, {}, 100), C::number(u"库存"_s, {}, 80),
        C::number(u"库存下限"_s, {}, 80),  C::number(u"库存上限"_s, {}, 80),
        C::text(u"产地"_s, {}, 100),       C::text(u"拼音码"_s, {}, 60),
        C::text(u"五笔码"_s, {}, 60)};
    return all;
}

GoodsList::GoodsList(const Context &context, QObject *parent)
    : TableModel(columns(), parent), m_context(context)
{
}

Status GoodsList::showList(const QString &shipper)
{
    m_search = false;
    if (m_context.profile().goodsPerShipper())
        return open({u"客户名称 = ?"_s, {shipper}, kCode});
    return open({{}, {}, kCode});
}

Status GoodsList::search(const QString &text)
{
    m_search = true;
    const QString pattern = containsPattern(text);
    QStringList tests;
    QVariantList values;
    // The same pattern is bound once per column; readPage wraps the OR chain in parentheses so the
    // cursor conditions apply to all of it.
    for (const char *column : {"商品编号", "名称", "类别", "规格型号", "单位", "拼音码", "五笔码"}) {
        tests.append(likeEscaped(QString::fromUtf8(column)));
        values.append(pattern);
    }
    return open({tests.join(u" OR "_s), values, kNumber});
}

Status GoodsList::reload()
{
    // Goes through open(), which clears the rows, so unsubmitted edits and added rows are lost.
    return open(m_statement);
}

Status GoodsList::open(const Statement &statement)
{
    // Cursor cleared and page size reset, so reading restarts at the list's first row.
    m_statement = statement;
    m_open = true;
    beginResetModel();
    m_rows.clear();
    m_fetched = 0;
    m_cursor.reset();
    m_nextPage = firstPage;
    auto page = readPage(m_nextPage);
    // Fewer rows than asked, or a failed read, ends fetching; after a failure the list stays empty
    // and the failure is returned once the reset has ended.
    m_atEnd = !page || page->read < m_nextPage;
    if (page)
        m_rows = page->rows;
    m_fetched = int(m_rows.size());
    // E.g. after the first page of 128, the next page asks for 256.
    m_nextPage = std::min(m_nextPage * 2, lastPage);
    endResetModel();
    return page.status();
}

Result<GoodsList::Page> GoodsList::readPage(int limit)
{
    QStringList fields{key()};
    for (const QString &c : readColumns())
        fields.append(dialect::quoteIdentifier(c));
    const QString order = dialect::quoteIdentifier(m_statement.order);
    QStringList conditions;
    QVariantList values;
    if (!m_statement.where.isEmpty()) {
        conditions.append(u'(' + m_statement.where + u')');
        values = m_statement.values;
    }
    // By key: a page goes on after the last row read, whatever was added, edited or deleted since.
    if (m_cursor) {
        // With nulls sorted first, a null cursor order continues with later keys among the nulls,
        // then with every non-null row.
        if (m_cursor->order.isNull()) {
            conditions.append(u"((%1 IS NULL AND %2 > ?) OR %1 IS NOT NULL)"_s.arg(order, key()));
            values << m_cursor->key;
        } else {
            // Strictly after (order, key); e.g. cursor "A10", key 7: rows ordered above "A10", or
            // equal to it with a key above 7.
            conditions.append(u"(%1 >= ? AND (%1 > ? OR %2 > ?))"_s.arg(order, key()));
            values << m_cursor->order << m_cursor->order << m_cursor->key;
        }
    }
    QString statement = u"SELECT %1 FROM sp"_s.arg(fields.join(u", "_s));
    if (!conditions.isEmpty())
        statement += u" WHERE "_s + conditions.join(u" AND "_s);
    // The key makes the order total, so the cursor never skips or repeats a row.
    statement += u" ORDER BY %1 NULLS FIRST, %2 LIMIT ?"_s.arg(order, key());
    // The limit is bound last, after the where and cursor values, in placeholder order.
    values.append(limit);

    auto query = sql::run(m_context.db(), statement, values);
    if (!query)
        return query.status();
    // Rows added in this session are listed at the end already.
    QSet<qint64> added;
    // Rows from m_fetched on were added in this session; a quick-added or submitted one has a key
    // and could come back in a page, so it is skipped below.
    for (int r = m_fetched; r < m_rows.size(); ++r)
        added.insert(m_rows[r].key);
    const QStringList &columns = readColumns();
    // indexOf skips the key, so +1 gives the query index; e.g. 商品编号 at entry 2 is value 3.
    const int orderAt = int(columns.indexOf(m_statement.order)) + 1;
    Page page;
    while (query->next()) {
        // Skipped rows are counted too, so a page made only of added rows is not taken for the
        // end.
        ++page.read;
        const qint64 rowKey = query->value(0).toLongLong();
        // The cursor moves even over skipped rows, so the next page starts after them.
        m_cursor = Cursor{query->value(orderAt), rowKey};
        if (added.contains(rowKey))
            continue;
        Row row;
        row.key = rowKey;
        for (int c = 0; c < columns.size(); ++c)
            row.values.insert(columns[c], query->value(c + 1));
        page.rows.append(std::move(row));
    }
    return page;
}

bool GoodsList::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_open && !m_atEnd;
}

void GoodsList::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    auto page = readPage(m_nextPage);
    if (!page) {
        // A failed page stops fetching; rows already listed stay.
        m_atEnd = true;
        emit errorOccurred(page.error());
        return;
    }
    // A short page marks the end; a full page keeps fetching even when no rows follow, and the
    // next read then comes back empty.
    m_atEnd = page->read < m_nextPage;
    m_nextPage = std::min(m_nextPage * 2, lastPage);
    if (page->rows.isEmpty())
        return;
    // Rows read go before the rows added meanwhile, which stay last.
    const int count = int(page->rows.size());
    // Inserted at m_fetched, ahead of the rows added in this session.
    beginInsertRows({}, m_fetched, m_fetched + count - 1);
    for (int i = 0; i < count; ++i)
        m_rows.insert(m_fetched + i, std::move(page->rows[i]));
    m_fetched += count;
    endInsertRows();
}

QVariant GoodsList::cell(int row, int column) const
{
    return m_rows[row].values.value(columns()[column].field);
}

Qt::ItemFlags GoodsList::flags(const QModelIndex &index) const
{
    return TableModel::flags(index) | (index.isValid() ? Qt::ItemIsEditable : Qt::NoItemFlags);
}

bool GoodsList::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_rows.size())
        return false;
    // Grid edits go through setText for the same number parsing; a refusal emits errorOccurred and
    // returns false.
    const Status st = setText(index.row(), columns()[index.column()].field, value.toString());
    if (!st)
        emit errorOccurred(st.error());
    return st.ok();
}

QVariant GoodsList::value(int row, const QString &field) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].values.value(field) : QVariant();
}

QVariantMap GoodsList::goods(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].values : QVariantMap();
}

Status GoodsList::setText(int row, const QString &field, const QString &text)
{
    if (row < 0 || row >= m_rows.size())
        return Status::failure(u"没有这一行。"_s);
    QVariant stored = text;
    // Outside number columns the text is stored as typed, empty included.
    if (isNumberColumn(field)) {
        if (text::trimmed(text).isEmpty()) {
            stored = QVariant();
        } else {
            const auto number = text::parseNumber(text);
            if (!number)
                return Status::failure(text::notANumberMessage(text));
            stored = *number;
        }
    }
    Row &r = m_rows[row];
    const QVariant old = r.values.value(field);
    // Same nullness and same text means no change, so retyping a value leaves the row not pending.
    if (old.isNull() == stored.isNull() && old.toString() == stored.toString())
        return Status::success();
    r.values.insert(field, stored);
    r.changed.insert(field);
    // A signal for each grid column showing the field; 备注 has none, so setting it emits nothing.
    for (int c = 0; c < columns().size(); ++c)
        if (columns()[c].field == field)
            emit dataChanged(index(row, c), index(row, c), {Qt::DisplayRole, Qt::EditRole});
    return Status::success();
}

Result<QByteArray> GoodsList::picture(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return QByteArray();
    const Row &r = m_rows[row];
    // An unwritten new picture wins over the stored one, even when it is empty.
    if (r.picture)
        return *r.picture;
    if (r.key == 0)
        return QByteArray();
    auto stored = sql::scalar(m_context.db(), u"SELECT 商品图标 FROM sp WHERE %1 = ?"_s.arg(key()), {r.key});
    if (!stored)
        return stored.status();
    return stored->toByteArray();
}

void GoodsList::setPicture(int row, const QByteArray &png)
{
    if (row >= 0 && row < m_rows.size())
        m_rows[row].picture = png;
}

bool GoodsList::isPending(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return false;
    const Row &r = m_rows[row];
    // Pending: never written, or with changed fields, or with a new picture.
    return r.key == 0 || !r.changed.isEmpty() || r.picture.has_value();
}

bool GoodsList::hasPending() const
{
    for (int r = 0; r < m_rows.size(); ++r)
        if (isPending(r))
            return true;
    return false;
}

int GoodsList::addRow()
{
    const int at = int(m_rows.size());
    beginInsertRows({}, at, at);
    m_rows.append(Row{});
    endInsertRows();
    return at;
}

Result<qint64> GoodsList::nextNumber() const
{
    // MAX over an empty table is null, whose toLongLong is 0, so the first number is 1.
    auto highest = sql::scalar(m_context.db(), u"SELECT MAX(编号) FROM sp"_s);
    if (!highest)
        return highest.status();
    return highest->toLongLong() + 1;
}

Status GoodsList::submitRow(int row)
{
    if (!isPending(row))
        return Status::success();
    Row &r = m_rows[row];
    // A new row with nothing typed and no picture is removed from the list instead of written.
    if (r.key == 0 && r.changed.isEmpty() && !r.picture) {
        beginRemoveRows({}, row, row);
        m_rows.removeAt(row);
        endRemoveRows();
        return Status::success();
    }
    QStringList fields;
    QVariantList values;
    for (const QString &field : std::as_const(r.changed)) {
        fields.append(dialect::quoteIdentifier(field));
        const QVariant v = r.values.value(field);
        // A null text value is written as empty text; a null number stays null.
        values.append(v.isNull() && !isNumberColumn(field) ? QVariant(u""_s) : v);
    }
    if (r.picture) {
        fields.append(dialect::quoteIdentifier(kPicture));
        // An empty picture is written as a null byte array, clearing the stored one.
        values.append(r.picture->isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray))
                                           : QVariant(*r.picture));
    }
    if (r.key == 0) {
        // The number and the row go in together, so that two new rows never share a number.
        WriteTransaction tx(m_context.db());
        if (Status st = tx.begin(); !st)
            return st;
        // Read inside the transaction, so another new row cannot take the same number first.
        auto number = nextNumber();
        if (!number)
            return number.status();
        fields.append(dialect::quoteIdentifier(kNumber));
        values.append(*number);
        const QString marks = QStringList(fields.size(), u"?"_s).join(u", "_s);
        auto inserted =
            sql::insert(m_context.db(), u"INSERT INTO sp (%1) VALUES (%2)"_s.arg(fields.join(u", "_s), marks),
                        values, dialect::rowKeyColumn(u"sp"_s));
        if (!inserted)
            return inserted.status();
        const qint64 newKey = *inserted;
        if (Status st = tx.commit(); !st)
            return st;
        // Key and number go on the row only after the commit succeeds, so after a failure it is
        // still new and can be submitted again.
        r.key = newKey;
        r.values.insert(kNumber, *number);
    } else {
        QStringList sets;
        for (const QString &f : std::as_const(fields))
            sets.append(f + u" = ?"_s);
        // The key is bound last, for the WHERE placeholder.
        values.append(r.key);
        if (Status st = sql::exec(m_context.db(),
                                  u"UPDATE sp SET %1 WHERE %2 = ?"_s.arg(sets.join(u", "_s), key()), values);
            !st)
            return st;
    }
    // Cleared only after a successful write; a failure keeps the row pending.
    r.changed.clear();
    r.picture.reset();
    return Status::success();
}

Status GoodsList::submitAll()
{
    // Backwards, so that dropping an untouched new row does not move the rows still to come.
    for (int row = int(m_rows.size()) - 1; row >= 0; --row)
        if (Status st = submitRow(row); !st)
            return st;
    return Status::success();
}

Status GoodsList::removeRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return Status::success();
    // Deleted from the table first; if that fails the row stays listed.
    if (m_rows[row].key != 0)
        if (Status st =
                sql::exec(m_context.db(), u"DELETE FROM sp WHERE %1 = ?"_s.arg(key()), {m_rows[row].key});
            !st)
            return st;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    // Keeps m_fetched at the first row added in this session.
    if (row < m_fetched)
        --m_fetched;
    endRemoveRows();
    return Status::success();
}

Result<GoodsList::QuickAdd> GoodsList::quickAdd(const QString &code)
{
    const QString pattern = containsPattern(code);
    // The existence check and the insert share one transaction.
    WriteTransaction tx(m_context.db());
    if (Status st = tx.begin(); !st)
        return st;
    auto found = sql::scalar(m_context.db(),
                             u"SELECT 1 FROM sp WHERE %1 OR %2 OR %3 OR %4 LIMIT 1"_s.arg(
                                 likeEscaped(u"商品编号"_s), likeEscaped(u"名称"_s), likeEscaped(u"拼音码"_s),
                                 likeEscaped(u"五笔码"_s)),
                             {pattern, pattern, pattern, pattern});
    if (!found)
        return found.status();
    // SELECT 1 yields null when no row matched, so non-null means a match.
    if (!found->isNull())
        return QuickAdd::Exists;
    auto number = nextNumber();
    if (!number)
        return number.status();
    auto inserted = sql::insert(m_context.db(), u"INSERT INTO sp (编号, 商品编号) VALUES (?, ?)"_s,
                                {*number, code}, dialect::rowKeyColumn(u"sp"_s));
    if (!inserted)
        return inserted.status();
    const qint64 newKey = *inserted;
    if (Status st = tx.commit(); !st)
        return st;
    const int at = int(m_rows.size());
    beginInsertRows({}, at, at);
    Row row;
    row.key = newKey;
    // Only 编号 and the code are held; any other field reads as an invalid value until the list is
    // read again.
    row.values = {{kNumber, *number}, {kCode, code}};
    // Appended after the read rows like an added row; a later page that returns its key skips it.
    m_rows.append(std::move(row));
    endInsertRows();
    return QuickAdd::Added;
}

} // namespace velquor
