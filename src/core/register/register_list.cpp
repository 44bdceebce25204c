/*
 * RegisterList is a table model over the waybill register that reads the rows it shows in pages of
 * 50 instead of loading the whole list. showAll, showShipper, showShipperLike, refresh and
 * sortByColumn all go through load, which resolves a RegisterStatement and fills the row count,
 * the 总金额 sum and the first pages. It uses one unordered pass when at most 300 rows match, and
 * otherwise the first page plus a COUNT/SUM aggregate. Later cells come through page: it holds up
 * to 12 pages, dropping the least recently used, and readPage fetches misses. readPage continues
 * after a remembered page's last order key, or counts an offset from whichever end of the list is
 * nearer. Each stored row holds the shown columns, then the statement's order-key values.
 */
#include "core/register/register_list.h"

#include "core/context/context.h"
#include "core/data/dialect.h"
#include "core/data/schema.h"
#include "core/data/sql.h"
#include "core/util/number_format.h"
#include "core/util/text.h"

#include <algorithm>

namespace velquor {
namespace {

constexpr int pageSize = 50;
// The bound applies when page reads a missing page; load itself may store up to six pages, the
// most a 300-row small list fills.
constexpr int pagesKept = 12;

// Types of shd's columns read from the schema once; a name the schema lacks is treated as text.
schema::ColumnType typeOf(const QString &column)
{
    static const QHash<QString, schema::ColumnType> types = [] {
        QHash<QString, schema::ColumnType> out;
        for (const schema::Column &c : schema::findTable(QStringLiteral("shd"))->columns)
            out.insert(c.name, c.type);
        return out;
    }();
    return types.value(column, schema::ColumnType::Text);
}

QList<GridColumn> buildColumns()
{
    const QHash<QString, QString> titles = {{QStringLiteral("送货单号"), QStringLiteral("打印单号")},
                                            {QStringLiteral("客户名称"), QStringLiteral("托运人")},
                                            {QStringLiteral("送货地址"), QStringLiteral("托运地址")},
                                            {QStringLiteral("联系电话"), QStringLiteral("托运电话")},
                                            {QStringLiteral("收款方式"), QStringLiteral("付款方式")}};
    const QHash<QString, int> widths = {{QStringLiteral("日期"), 86},       {QStringLiteral("送货单号"), 112},
                                        {QStringLiteral("状态"), 56},       {QStringLiteral("客户名称"), 110},
                                        {QStringLiteral("送货地址"), 150},  {QStringLiteral("联系电话"), 100},
                                        {QStringLiteral("托运人邮编"), 76}, {QStringLiteral("总金额"), 80},
                                        {QStringLiteral("收货地址"), 150},  {QStringLiteral("预付"), 50},
                                        {QStringLiteral("到付"), 50}};
    QList<GridColumn> out;
    for (const char *name : {"日期",
                             "送货单号",
                             "状态",
                             "客户名称",
                             "送货地址",
                             "联系电话",
                             "托运人邮编",
                             "总金额",
                             "其它费用",
                             "航空运费",
                             "燃油附加费",
                             "地面运费",
                             "其它1费用",
                             "其它2费用",
                             "收货人",
                             "收货地址",
                             "收货邮编",
                             "收货电话",
                             "收款方式",
                             "始发站",
                             "目的站",
                             "结算注意事项",
                             "运价协议号",
                             "填开代理人",
                             "到达站1",
                             "第一承运人",
                             "到达站2",
                             "承运人2",
                             "到达站3",
                             "承运人3",
                             "航班1",
                             "日期1",
                             "航班2",
                             "日期2",
                             "运输声明价值",
                             "运输保险价值",
                             "储运注意事项及其它",
                             "预付",
                             "到付",
                             "填开日期",
                             "填开地点",
                             "其它2费用名称"}) {
        const QString field = QString::fromUtf8(name);
        const QString title = titles.value(field, field);
        const int width = widths.value(field, 100);
        GridColumn column;
        // Integer and Text columns both fall to the default and are shown as text.
        switch (typeOf(field)) {
        case schema::ColumnType::Real:
            column = GridColumn::number(field, title, width);
            break;
        case schema::ColumnType::Date:
            column = GridColumn::date(field, title, width);
            break;
        case schema::ColumnType::Bool:
            column = GridColumn::flag(field, title, width);
            break;
        default:
            column = GridColumn::text(field, title, width);
        }
        // The footer shows the sum of 总金额 over the whole statement.
        out.append(field == QStringLiteral("总金额") ? column.sum() : column);
    }
    return out;
}

// Prefixed with shd. so the names stay unambiguous when the statement joins other tables; the
// order matches columns(), so value c of a row is column c.
QString selectedColumns()
{
    QStringList out;
    for (const GridColumn &c : RegisterList::columns())
        out.append(QStringLiteral("shd.") + c.field);
    return out.join(QStringLiteral(", "));
}

} // namespace

const QList<GridColumn> &RegisterList::columns()
{
    static const QList<GridColumn> all = buildColumns();
    return all;
}

RegisterList::RegisterList(const Context &context, QObject *parent)
    : TableModel(columns(), parent), m_context(context)
{
    // The statement is set but m_open stays false, so nothing is read until ensureOpen or a show
    // call.
    m_statement = register_statements::all();
}

Status RegisterList::ensureOpen()
{
    // Loads the full register only on first use; after that it keeps whatever list was last
    // opened.
    return m_open ? Status::success() : showAll();
}

Status RegisterList::showAll()
{
    return open(register_statements::all());
}

Status RegisterList::showShipper(const QString &name)
{
    return open(register_statements::ofShipper(name));
}

Status RegisterList::showShipperLike(const QString &text)
{
    return open(register_statements::ofShipperLike(text));
}

Status RegisterList::open(const RegisterStatement &statement)
{
    // A new list starts unsorted, and the first click on any column then sorts descending.
    m_sortColumn = -1;
    m_sortDescending = true;
    return load(statement);
}

Status RegisterList::refresh()
{
    return load(m_statement);
}

Status RegisterList::sortByColumn(int column)
{
    if (column < 0 || column >= columns().size())
        return Status::success();
    // Clicking the sorted column again flips its direction; another column starts descending. The
    // sort state changes only when the load succeeds.
    const bool descending = column == m_sortColumn ? !m_sortDescending : true;
    const Status st = load(register_statements::sortedBy(m_statement, columns()[column].field, descending));
    if (st) {
        m_sortColumn = column;
        m_sortDescending = descending;
    }
    return st;
}

Status RegisterList::load(const RegisterStatement &statement)
{
    auto resolved = register_statements::resolve(m_context.db(), statement);
    if (!resolved)
        return resolved.status();
    const RegisterStatement previous = m_statement;
    // smallListContent and largeListContent read m_statement, so the new one goes in first; on
    // failure the old one is restored so it still matches the rows shown.
    m_statement = *resolved;
    auto content = smallListContent();
    // A small-list pass that finds more than 300 rows returns a default Content, which is the
    // signal to switch to largeListContent.
    if (content && !content->complete)
        content = largeListContent();
    if (!content) {
        m_statement = previous;
        return content.status();
    }
    // Cached pages, remembered keys and the once-per-load failure report all belong to the old
    // statement and are cleared with it.
    beginResetModel();
    m_open = true;
    m_rows = content->rows;
    m_total = content->total;
    m_pages.clear();
    m_recent.clear();
    m_failureReported = false;
    m_lastKeys.clear();
    for (int i = 0; i < content->pages.size(); ++i) {
        m_pages.insert(i, content->pages[i]);
        m_recent.append(i);
        rememberLastKey(i, content->pages[i]);
    }
    endResetModel();
    emit reloaded();
    return Status::success();
}

QString RegisterList::keyColumns() const
{
    // Each row carries its order key after the shown columns, for the page that follows it.
    QStringList out;
    const QStringList keys = m_statement.orderKeys();
    // For keys x and y this gives "x AS k0, y AS k1", the aliases smallListContent orders by.
    for (int i = 0; i < keys.size(); ++i)
        out.append(keys[i] + QStringLiteral(" AS k%1").arg(i));
    return out.join(QStringLiteral(", "));
}

Result<RegisterList::Content> RegisterList::smallListContent() const
{
    // One unordered pass finds the rows when they are few (the usual case while typing a search):
    // cheaper than walking the whole register in number order to fill the first screen. It reads
    // only row keys and order keys, which the indexes of the conditions hold, so telling a long
    // list from a short one costs a few hundred index entries; the few rows are then read by key.
    const int fewRows = 300;
    const int keyCount = int(m_statement.orderKeys().size());
    const QString direction = m_statement.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    QStringList order;
    for (int i = 0; i < keyCount; ++i)
        order.append(QStringLiteral("k%1").arg(i) + direction);
    const QString rowKey = dialect::rowId(QStringLiteral("shd"));
    // Materialised, so that the database does not fold the pass into the ordered walk.
    auto found = sql::run(
        m_context.db(),
        QStringLiteral("WITH few AS %1 (SELECT %2 AS r, %3 %4 LIMIT ?) SELECT * FROM few ORDER BY %5")
            .arg(dialect::materialized(), rowKey, keyColumns(), m_statement.fromWhere(),
                 order.join(QStringLiteral(", "))),
        m_statement.values + QVariantList{fewRows + 1});
    if (!found)
        return found.status();
    QList<qint64> keys;
    QList<QVariantList> orderValues;
    while (found->next()) {
        // Reached only when a 301st row arrives, so at most 300 rows take this path.
        if (keys.size() == fewRows)
            return Content{};
        keys.append(found->value(0).toLongLong());
        QVariantList values;
        for (int i = 0; i < keyCount; ++i)
            values.append(found->value(i + 1));
        orderValues.append(values);
    }
    QHash<qint64, QVariantList> byKey;
    if (!keys.isEmpty()) {
        QVariantList values;
        for (qint64 k : keys)
            values.append(k);
        auto rows = sql::run(
            m_context.db(),
            QStringLiteral("SELECT %1, %2 FROM shd WHERE %1 IN (%3)")
                .arg(rowKey, selectedColumns(), QStringList(keys.size(), QStringLiteral("?")).join(u',')),
            values);
        if (!rows)
            return rows.status();
        const int width = int(columns().size());
        while (rows->next()) {
            QVariantList row;
            row.reserve(width + keyCount);
            for (int c = 0; c < width; ++c)
                row.append(rows->value(c + 1));
            byKey.insert(rows->value(0).toLongLong(), row);
        }
    }
    Content content;
    content.complete = true;
    content.rows = int(keys.size());
    const int totalColumn = columnIndex(QStringLiteral("总金额"));
    // A waybill found through several goods lines is listed once per line.
    for (int i = 0; i < keys.size(); ++i) {
        if (i % pageSize == 0)
            content.pages.append(Page());
        // A key whose row is not returned by the second query gets a row of nulls so positions
        // still match orderValues.
        QVariantList row = byKey.value(keys[i], QVariantList(columns().size()));
        // The order-key values go after the shown columns, as in pages read later, so
        // rememberLastKey finds them with mid(width).
        row += orderValues[i];
        // The sum counts each listed line, so a waybill listed twice adds its 总金额 twice.
        content.total += row.value(totalColumn).toDouble();
        content.pages.last().append(row);
    }
    return content;
}

Result<RegisterList::Content> RegisterList::largeListContent() const
{
    // Many rows: the first screen in the statement's order, the count and footer from one aggregate.
    auto first = readPage(0);
    if (!first)
        return first.status();
    auto query =
        sql::run(m_context.db(),
                 QStringLiteral("SELECT COUNT(*), COALESCE(SUM(shd.总金额), 0.0) ") + m_statement.fromWhere(),
                 m_statement.values);
    if (!query)
        return query.status();
    Content content;
    content.complete = true;
    // Only the first page is read now; the others come through page as the view reaches them.
    content.rows = query->next() ? query->value(0).toInt() : 0;
    content.total = content.rows > 0 ? query->value(1).toDouble() : 0;
    content.pages.append(*first);
    return content;
}

const RegisterList::Page *RegisterList::page(int index) const
{
    // A hit moves the index to the back of m_recent, whose front is always the least recently used
    // page.
    if (auto it = m_pages.constFind(index); it != m_pages.constEnd()) {
        m_recent.removeOne(index);
        m_recent.append(index);
        return &*it;
    }
    auto rows = readPage(index);
    if (!rows) {
        // Reported once per load, since a view may ask for the same failing page for many cells.
        if (!m_failureReported) {
            m_failureReported = true;
            emit const_cast<RegisterList *>(this)->readFailed(rows.error());
        }
        return nullptr;
    }
    // With 12 pages held, the front of m_recent is dropped before the new page is added.
    if (m_recent.size() >= pagesKept)
        m_pages.remove(m_recent.takeFirst());
    m_recent.append(index);
    rememberLastKey(index, *rows);
    return &*m_pages.insert(index, *rows);
}

Result<RegisterList::Page> RegisterList::readPage(int index) const
{
    if (index == 0)
        return readRows(m_statement.select(selectedColumns() + QStringLiteral(", ") + keyColumns()) +
                            QStringLiteral(" LIMIT ?"),
                        m_statement.values + QVariantList{pageSize});
    // From the nearest page read before this one: its last row's key starts the walk in the
    // index, so scrolling on costs one page and a dragged scroll bar only the rows it passes.
    // A page nearer the end than any page read before is counted from the end instead.
    auto known = m_lastKeys.lowerBound(index);
    const qint64 toEnd = m_rows - qint64(index + 1) * pageSize;
    // Resumes from that page only if the rows to skip are no more than the rows after the
    // requested page. With 1000 rows and page 3 remembered, page 5 skips 50 of 700 remaining and
    // uses its key; page 18 would skip 700 with 50 remaining, so readAt counts from the end.
    if (known != m_lastKeys.constBegin() && qint64(index - std::prev(known).key() - 1) * pageSize <= toEnd) {
        --known;
        auto rows = readAfter(*known, (index - known.key() - 1) * pageSize);
        // Short of a page before the end: rows without a key follow (they sort last); count to them.
        if (rows && (rows->size() == pageSize || qint64(index) * pageSize + rows->size() >= m_rows))
            return rows;
    }
    return readAt(index);
}

Result<RegisterList::Page> RegisterList::readAfter(const QVariantList &bounds, int skipped) const
{
    const QStringList keys = m_statement.orderKeys();
    for (const QVariant &key : bounds)
        if (key.isNull())
            return Page();
    const QString comparison = m_statement.descending ? QStringLiteral(" < ") : QStringLiteral(" > ");
    const QString marks = QStringList(keys.size(), QStringLiteral("?")).join(QStringLiteral(", "));
    // Several keys use a row-value comparison, so ties on the first key are broken by the next. In
    // descending order the next rows have smaller keys, hence the < comparison.
    const QString after =
        keys.size() == 1
            ? QString(keys[0] + comparison + marks)
            : QString(u'(' + keys.join(QStringLiteral(", ")) + u')' + comparison + u'(' + marks + u')');
    return readRows(m_statement.select(selectedColumns() + QStringLiteral(", ") + keyColumns(), after) +
                        QStringLiteral(" LIMIT ? OFFSET ?"),
                    m_statement.values + bounds + QVariantList{pageSize, skipped});
}

void RegisterList::rememberLastKey(int index, const Page &rows) const
{
    // Only full pages are remembered, so a continuation always starts from a row that ended a
    // whole page.
    if (rows.size() != pageSize)
        return;
    const int width = int(columns().size());
    m_lastKeys.insert(index, rows.last().mid(width));
}

Result<RegisterList::Page> RegisterList::readAt(int index) const
{
    // A page in the second half is counted from the end, in the reverse order, so no jump skips
    // more than half of the list.
    const qint64 first = qint64(index) * pageSize;
    // Reads from the end when fewer rows follow the page than precede it. With 1000 rows, page 18
    // (rows 900-949) reverses the order and skips 50 with a limit of 50. With 1010 rows, page 20
    // skips 0 with a limit of 10.
    const bool fromEnd = m_rows - first - pageSize < first;
    RegisterStatement order = m_statement;
    qint64 skip = first;
    int limit = pageSize;
    if (fromEnd) {
        order.descending = !order.descending;
        skip = qMax<qint64>(0, m_rows - first - pageSize);
        limit = int(qMin<qint64>(pageSize, m_rows - first));
    }
    // Limit then skip, the order of the LIMIT ? OFFSET ? placeholders.
    const QVariantList values = m_statement.values + QVariantList{limit, skip};
    const QString columnsAndKeys = selectedColumns() + QStringLiteral(", ") + keyColumns();
    Result<Page> rows = Page();
    if (m_statement.tables != QStringLiteral("shd")) {
        rows = readRows(order.select(columnsAndKeys) + QStringLiteral(" LIMIT ? OFFSET ?"), values);
    } else {
        // The rows skipped are counted in the index that serves the order and the conditions; only
        // the page's own rows are read whole.
        const QString key = dialect::rowId(QStringLiteral("shd"));
        RegisterStatement page = order;
        // The inner query finds only the page's row keys with the offset; the outer one reads
        // those rows whole.
        page.where = key + QStringLiteral(" IN (") + order.select(key) + QStringLiteral(" LIMIT ? OFFSET ?)");
        page.whereInOrder.clear();
        rows = readRows(page.select(columnsAndKeys), values);
    }
    if (rows && fromEnd)
        std::reverse(rows->begin(), rows->end());
    return rows;
}

Result<RegisterList::Page> RegisterList::readRows(const QString &statement, const QVariantList &values) const
{
    auto query = sql::run(m_context.db(), statement, values);
    if (!query)
        return query.status();
    Page rows;
    // Every query here selects the shown columns followed by the order keys, so each row keeps
    // both.
    const int width = int(columns().size() + m_statement.orderKeys().size());
    while (query->next()) {
        QVariantList row;
        row.reserve(width);
        for (int c = 0; c < width; ++c)
            row.append(query->value(c));
        rows.append(row);
    }
    return rows;
}

QVariant RegisterList::value(int row, const QString &name) const
{
    const int column = columnIndex(name);
    // Rows past m_rows give an empty value without reading a page.
    if (row < 0 || row >= m_rows)
        return {};
    return cell(row, column);
}

QVariant RegisterList::cell(int row, int column) const
{
    const Page *rows = page(row / pageSize);
    // A page that failed to read, or is shorter than the count expects, gives an empty value
    // instead of reading past its end.
    if (!rows || row % pageSize >= rows->size())
        return {};
    return rows->at(row % pageSize).at(column);
}

QString RegisterList::numberAt(int row) const
{
    return value(row, QStringLiteral("送货单号")).toString();
}

} // namespace velquor
