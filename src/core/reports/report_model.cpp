#include "core/reports/report_model.h"

#include "core/data/dialect.h"
#include "core/data/schema.h"
#include "core/data/sql.h"
#include "core/util/number_format.h"
#include "core/util/text.h"

namespace velquor::reports {
namespace {

constexpr int pageSize = 100;
constexpr int pagesKept = 12;
/// Pages from this one on are read by row key: an offset that deep costs a walk of its own.
constexpr int firstKeyedPage = 10;

int columnCountOf()
{
    return int(reportColumns().size());
}

QList<int> sumColumns()
{
    return {reportColumnIndex(QStringLiteral("散数")), reportColumnIndex(QStringLiteral("单位数量")),
            reportColumnIndex(QStringLiteral("数量")), reportColumnIndex(QStringLiteral("金额"))};
}

/// "2024年1月"; empty for a waybill without a date.
QVariant monthLabel(const QVariant &year, const QVariant &month)
{
    if (year.isNull() || month.isNull())
        return QString();
    return QStringLiteral("%1年%2月").arg(year.toInt()).arg(month.toInt());
}

schema::ColumnType typeOf(const QString &field)
{
    static const QHash<QString, schema::ColumnType> types = [] {
        QHash<QString, schema::ColumnType> out;
        for (const char *table : {"shd", "shdsp"})
            for (const schema::Column &c : schema::findTable(QString::fromLatin1(table))->columns)
                out.insert(c.name, c.type);
        return out;
    }();
    return types.value(field, schema::ColumnType::Text);
}

QString displayText(const QString &field, const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (typeOf(field)) {
    case schema::ColumnType::Date: {
        const auto date = text::parseDate(value.toString());
        return date ? text::formatShortDate(*date) : value.toString();
    }
    case schema::ColumnType::Real:
    case schema::ColumnType::Integer:
        return number::format(value);
    case schema::ColumnType::Bool:
        return sql::flag(value) ? QStringLiteral("√") : QString();
    default:
        return value.toString();
    }
}

} // namespace

ReportModel::ReportModel(QObject *parent) : QAbstractTableModel(parent)
{
    // Before any run: the month column hidden, the others shown (the print settings come later).
    m_visible = visibleColumns(ReportKind::Statement);
}

QSqlDatabase ReportModel::db() const
{
    return QSqlDatabase::database(m_connection, false);
}

Status ReportModel::RunReport(const QSqlDatabase &db, ReportKind kind, const ReportInputs &inputs,
                              const PrintColumns &printColumns)
{
    if (const QString missing = missingInputMessage(kind, inputs); !missing.isEmpty())
        return Status::failure(missing);
    auto statement = reportStatement(kind, inputs, dialect::engineOf(db));
    auto content = statement ? (kind == ReportKind::Statement ? readStatement(db, *statement)
                                                              : readGroups(db, *statement))
                             : Result<Content>(statement.status());
    if (!content) {
        clear();
        return content.status();
    }
    beginResetModel();
    m_connection = db.connectionName();
    m_statement = *statement;
    m_open = true;
    m_paged = kind == ReportKind::Statement;
    m_rows = content->rows;
    m_sums = content->sums;
    m_pages = content->pages;
    m_recent = m_pages.keys();
    m_keys.clear();
    m_keysRead = false;
    m_failureReported = false;
    endResetModel();

    QList<bool> visible = visibleColumns(kind);
    if (kind == ReportKind::Statement)
        visible = ApplyPrintColumns(visible, printColumns);
    setColumnVisibility(visible);
    return Status::success();
}

void ReportModel::clear()
{
    beginResetModel();
    m_open = false;
    m_rows = 0;
    m_sums.clear();
    m_pages.clear();
    m_recent.clear();
    m_keys.clear();
    m_keysRead = false;
    endResetModel();
}

Result<ReportModel::Content> ReportModel::readStatement(const QSqlDatabase &db,
                                                        const ReportStatement &st) const
{
    Content content;
    auto totals = sql::run(db, st.totalsSql(), st.values());
    if (!totals)
        return totals.status();
    if (totals->next()) {
        content.rows = totals->value(0).toInt();
        for (int i = 1; i <= 4; ++i)
            content.sums.append(totals->value(i).toDouble());
    }
    QVariantList values = st.values();
    values << pageSize << 0;
    auto query = sql::run(db, st.rowsSql() + QStringLiteral(" LIMIT ? OFFSET ?"), values);
    if (!query)
        return query.status();
    Page first;
    while (query->next()) {
        Row row;
        row.reserve(columnCountOf());
        for (int c = 0; c < columnCountOf(); ++c)
            row.append(query->value(c));
        first.append(row);
    }
    content.pages.insert(0, first);
    return content;
}

Result<ReportModel::Content> ReportModel::readGroups(const QSqlDatabase &db, const ReportStatement &st) const
{
    auto query = sql::run(db, st.rowsSql(), st.values());
    if (!query)
        return query.status();
    Content content;
    content.sums = {0, 0, 0, 0};
    const int shipper = reportColumnIndex(QStringLiteral("客户名称"));
    const int month = reportColumnIndex(QStringLiteral("月份"));
    const QList<int> summed = sumColumns();
    Page all;
    while (query->next()) {
        Row row(columnCountOf());
        if (st.kind != ReportKind::Month)
            row[shipper] = query->value(0);
        if (st.kind != ReportKind::Shipper)
            row[month] = monthLabel(query->value(1), query->value(2));
        for (int i = 0; i < 4; ++i)
            row[summed[i]] = query->value(3 + i);
        if (all.isEmpty())
            for (int i = 0; i < 4; ++i)
                content.sums[i] = query->value(7 + i).toDouble();
        all.append(row);
    }
    content.rows = int(all.size());
    // Few rows: kept as one page however long it is.
    content.pages.insert(0, all);
    return content;
}

Result<ReportModel::Page> ReportModel::readByOffset(int index) const
{
    QVariantList values = m_statement.values();
    values << pageSize << qint64(index) * pageSize;
    auto query = sql::run(db(), m_statement.rowsSql() + QStringLiteral(" LIMIT ? OFFSET ?"), values);
    if (!query)
        return query.status();
    Page rows;
    while (query->next()) {
        Row row;
        row.reserve(columnCountOf());
        for (int c = 0; c < columnCountOf(); ++c)
            row.append(query->value(c));
        rows.append(row);
    }
    return rows;
}

Result<ReportModel::Page> ReportModel::readByKey(int index) const
{
    const QString key = dialect::rowId(QStringLiteral("shdsp"));
    if (!m_keysRead) {
        auto query = sql::run(db(),
                              QStringLiteral("SELECT ") + key + u' ' + m_statement.from() +
                                  QStringLiteral(" ORDER BY ") + m_statement.orderBy,
                              m_statement.values());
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
    const QStringList marks(wanted.size(), QStringLiteral("?"));
    // Only the row keys select here: the lines were chosen by the statement already.
    const QString select =
        QStringLiteral("SELECT ") + key + QStringLiteral(", ") + statementColumnsSql() +
        QStringLiteral(" FROM shd INNER JOIN shdsp ON shd.送货单号 = shdsp.送货单号 WHERE ") + key +
        QStringLiteral(" IN (") + marks.join(QStringLiteral(", ")) + u')';
    auto query = sql::run(db(), select, values);
    if (!query)
        return query.status();
    QHash<qint64, Row> byKey;
    while (query->next()) {
        Row row;
        row.reserve(columnCountOf());
        for (int c = 0; c < columnCountOf(); ++c)
            row.append(query->value(c + 1));
        byKey.insert(query->value(0).toLongLong(), row);
    }
    // A line deleted since the run shows empty rather than shifting the rows after it.
    Page rows;
    for (qint64 k : wanted)
        rows.append(byKey.value(k, Row(columnCountOf())));
    return rows;
}

const ReportModel::Page *ReportModel::page(int index) const
{
    if (auto it = m_pages.constFind(index); it != m_pages.constEnd()) {
        m_recent.removeOne(index);
        m_recent.append(index);
        return &*it;
    }
    if (!m_paged)
        return nullptr;
    auto rows = index < firstKeyedPage ? readByOffset(index) : readByKey(index);
    if (!rows) {
        if (!m_failureReported) {
            m_failureReported = true;
            emit const_cast<ReportModel *>(this)->readFailed(rows.error());
        }
        return nullptr;
    }
    if (m_recent.size() >= pagesKept)
        m_pages.remove(m_recent.takeFirst());
    m_recent.append(index);
    return &*m_pages.insert(index, *rows);
}

QVariant ReportModel::value(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= columnCountOf())
        return {};
    const int index = m_paged ? row / pageSize : 0;
    const int offset = m_paged ? row % pageSize : row;
    const Page *rows = page(index);
    if (!rows || offset >= rows->size())
        return {};
    return rows->at(offset).value(column);
}

void ReportModel::setColumnVisibility(const QList<bool> &visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    emit columnVisibilityChanged();
}

QVariant ReportModel::footerSum(int column) const
{
    const int i = int(sumColumns().indexOf(column));
    if (!m_open || i < 0 || i >= m_sums.size())
        return {};
    return m_sums[i];
}

QString ReportModel::footerText(int column) const
{
    const QVariant sum = footerSum(column);
    return sum.isNull() ? QString() : number::format(number::settle(sum.toDouble(), number::Style::Money));
}

QList<ReportModel::Bar> ReportModel::chartBars() const
{
    if (!m_open || !isMonthly(m_statement.kind))
        return {};
    const int month = reportColumnIndex(QStringLiteral("月份"));
    const int amount = reportColumnIndex(QStringLiteral("金额"));
    QList<Bar> out;
    for (int r = 0; r < m_rows; ++r)
        out.append({value(r, month).toString(), value(r, amount).toDouble()});
    return out;
}

int ReportModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int ReportModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columnCountOf();
}

QVariant ReportModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const ReportColumn &column = reportColumns()[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        return displayText(column.field, value(index.row(), index.column()));
    case Qt::EditRole:
        return value(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return int(column.alignment);
    default:
        return {};
    }
}

QVariant ReportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCountOf())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return reportColumns()[section].title;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

} // namespace velquor::reports
