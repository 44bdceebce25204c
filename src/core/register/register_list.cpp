#include "core/register/register_list.h"

#include "core/context/context.h"
#include "core/data/dialect.h"
#include "core/data/schema.h"
#include "core/data/sql.h"
#include "core/util/number_format.h"
#include "core/util/text.h"

namespace velquor {
namespace {

constexpr int pageSize = 100;
constexpr int pagesKept = 12;
/// Pages from this one on are read by row key: an offset that deep costs a scan of its own.
constexpr int firstKeyedPage = 10;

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
    m_statement = register_statements::all();
}

Status RegisterList::ensureOpen()
{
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
    const RegisterStatement previous = m_statement;
    m_statement = statement;
    auto content = smallListContent();
    if (content && !content->complete)
        content = largeListContent();
    if (!content) {
        m_statement = previous;
        return content.status();
    }
    beginResetModel();
    m_open = true;
    m_rows = content->rows;
    m_total = content->total;
    m_pages.clear();
    m_recent.clear();
    m_keys.clear();
    m_keysRead = false;
    m_failureReported = false;
    for (int i = 0; i < content->pages.size(); ++i) {
        m_pages.insert(i, content->pages[i]);
        m_recent.append(i);
    }
    endResetModel();
    emit reloaded();
    return Status::success();
}

Result<RegisterList::Content> RegisterList::smallListContent() const
{
    // One unordered pass finds the rows when they are few (the usual case while typing a search):
    // cheaper than walking the whole register in number order to fill the first screen. The few
    // rows are then put in the statement's order.
    const int fewRows = 3 * pageSize;
    QVariantList values = m_statement.values;
    values << fewRows + 1;
    // Materialised, so that the database does not fold the pass into the ordered walk.
    QString statement = QStringLiteral("WITH few AS %1 (SELECT shd.* %2 LIMIT ?) SELECT %3 FROM few AS shd")
                            .arg(dialect::materialized(), m_statement.from, selectedColumns());
    if (!m_statement.orderBy.isEmpty())
        statement += QStringLiteral(" ORDER BY ") + m_statement.orderBy;
    auto query = sql::run(m_context.db(), statement, values);
    if (!query)
        return query.status();
    Content content;
    const int width = int(columns().size());
    const int totalColumn = columnIndex(QStringLiteral("总金额"));
    while (query->next()) {
        if (++content.rows > fewRows)
            return Content{};
        if (content.pages.isEmpty() || content.pages.last().size() == pageSize)
            content.pages.append(Page());
        QVariantList row;
        row.reserve(width);
        for (int c = 0; c < width; ++c)
            row.append(query->value(c));
        content.total += row.value(totalColumn).toDouble();
        content.pages.last().append(row);
    }
    content.complete = true;
    return content;
}

Result<RegisterList::Content> RegisterList::largeListContent() const
{
    // Many rows: the first screen in the statement's order, the count and footer from one aggregate.
    auto first = readByOffset(0);
    if (!first)
        return first.status();
    auto query =
        sql::run(m_context.db(), QStringLiteral("SELECT COUNT(*), TOTAL(shd.总金额) ") + m_statement.from,
                 m_statement.values);
    if (!query)
        return query.status();
    Content content;
    content.complete = true;
    content.rows = query->next() ? query->value(0).toInt() : 0;
    content.total = content.rows > 0 ? query->value(1).toDouble() : 0;
    content.pages.append(*first);
    return content;
}

const RegisterList::Page *RegisterList::page(int index) const
{
    if (auto it = m_pages.constFind(index); it != m_pages.constEnd()) {
        m_recent.removeOne(index);
        m_recent.append(index);
        return &*it;
    }
    auto rows = index < firstKeyedPage ? readByOffset(index) : readByKey(index);
    if (!rows) {
        if (!m_failureReported) {
            m_failureReported = true;
            emit const_cast<RegisterList *>(this)->readFailed(rows.error());
        }
        return nullptr;
    }
    if (m_recent.size() >= pagesKept)
        m_pages.remove(m_recent.takeFirst());
    m_recent.append(index);
    return &*m_pages.insert(index, *rows);
}

Result<RegisterList::Page> RegisterList::readByOffset(int index) const
{
    QVariantList values = m_statement.values;
    values << pageSize << qint64(index) * pageSize;
    auto query = sql::run(
        m_context.db(), m_statement.select(selectedColumns()) + QStringLiteral(" LIMIT ? OFFSET ?"), values);
    if (!query)
        return query.status();
    Page rows;
    const int width = int(columns().size());
    while (query->next()) {
        QVariantList row;
        row.reserve(width);
        for (int c = 0; c < width; ++c)
            row.append(query->value(c));
        rows.append(row);
    }
    return rows;
}

Result<RegisterList::Page> RegisterList::readByKey(int index) const
{
    const QString key = dialect::rowId(QStringLiteral("shd"));
    if (!m_keysRead) {
        auto query = sql::run(m_context.db(), m_statement.select(key), m_statement.values);
        if (!query)
            return query.status();
        while (query->next())
            m_keys.append(query->value(0).toLongLong());
        m_keysRead = true;
    }
    const QList<qint64> wanted = m_keys.mid(qsizetype(index) * pageSize, pageSize);
    if (wanted.isEmpty())
        return Page();
    QVariantList values;
    for (qint64 k : wanted)
        values.append(k);
    QStringList marks(wanted.size(), QStringLiteral("?"));
    auto query = sql::run(m_context.db(),
                          QStringLiteral("SELECT ") + key + QStringLiteral(", ") + selectedColumns() +
                              QStringLiteral(" FROM shd WHERE ") + key + QStringLiteral(" IN (") +
                              marks.join(QStringLiteral(", ")) + u')',
                          values);
    if (!query)
        return query.status();
    const int width = int(columns().size());
    QHash<qint64, QVariantList> byKey;
    while (query->next()) {
        QVariantList row;
        row.reserve(width);
        for (int c = 0; c < width; ++c)
            row.append(query->value(c + 1));
        byKey.insert(query->value(0).toLongLong(), row);
    }
    // A waybill found by several goods lines is listed once per line; one deleted meanwhile shows empty.
    Page rows;
    for (qint64 k : wanted)
        rows.append(byKey.value(k, QVariantList(width)));
    return rows;
}

QVariant RegisterList::value(int row, const QString &name) const
{
    const int column = columnIndex(name);
    if (row < 0 || row >= m_rows)
        return {};
    return cell(row, column);
}

QVariant RegisterList::cell(int row, int column) const
{
    const Page *rows = page(row / pageSize);
    if (!rows || row % pageSize >= rows->size())
        return {};
    return rows->at(row % pageSize).at(column);
}

QString RegisterList::numberAt(int row) const
{
    return value(row, QStringLiteral("送货单号")).toString();
}

} // namespace velquor
