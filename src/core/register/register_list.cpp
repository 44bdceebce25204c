#include "core/register/register_list.h"

#include "core/context/context.h"
#include "core/data/dialect.h"
#include "core/data/schema.h"
#include "core/data/sql.h"
#include "core/util/number_format.h"
#include "core/util/text.h"

namespace velquor {
namespace {

constexpr int pageSize = PagedRows::pageSize;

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
    : TableModel(columns(), parent), m_context(context),
      m_rows([this] { return m_context.db(); }, [this](const QString &message) { emit readFailed(message); })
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
    m_total = content->total;
    m_rows.open(pagedStatement(), content->rows, content->pages, content->whole);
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
            content.pages.append(PagedRows::Page());
        QVariantList row;
        row.reserve(width);
        for (int c = 0; c < width; ++c)
            row.append(query->value(c));
        content.total += row.value(totalColumn).toDouble();
        content.pages.last().append(row);
    }
    content.complete = true;
    content.whole = true;
    return content;
}

Result<RegisterList::Content> RegisterList::largeListContent() const
{
    // Many rows: the first screen in the statement's order, the count and footer from one aggregate.
    auto first = PagedRows::readByOffset(m_context.db(), pagedStatement(), 0);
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

PagedRows::Statement RegisterList::pagedStatement() const
{
    const QString key = dialect::rowId(QStringLiteral("shd"));
    // A waybill found by several goods lines is listed once per line.
    return {m_statement.select(selectedColumns()), m_statement.select(key),
            QStringLiteral("SELECT ") + key + QStringLiteral(", ") + selectedColumns() +
                QStringLiteral(" FROM shd WHERE ") + key + QStringLiteral(" IN (%1)"),
            m_statement.values, int(columns().size())};
}

QVariant RegisterList::value(int row, const QString &name) const
{
    const int column = columnIndex(name);
    return cell(row, column);
}

QString RegisterList::numberAt(int row) const
{
    return value(row, QStringLiteral("送货单号")).toString();
}

} // namespace velquor
