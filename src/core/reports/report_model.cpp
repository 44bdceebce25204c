/*
 * Runs one of the four report kinds and serves its rows, footer sums, chart bars and column
 * visibility to views. RunReport checks the inputs and builds the SQL through reportStatement. It
 * then reads either the statement's totals and first page or every grouped row, and only after
 * that swaps the new content into the model inside a reset. The PagedRows member holds the rows
 * and, for a statement, fetches later pages over the connection named in m_connection. Sums live
 * in m_sums in sumColumns order, and footerSum maps a grid column to that position.
 */
#include "core/reports/report_model.h"

#include "core/data/dialect.h"
#include "core/data/sql.h"
#include "core/util/number_format.h"

namespace velquor::reports {
namespace {

int columnCountOf()
{
    return int(reportColumns().size());
}

QList<int> sumColumns()
{
    // Positions in this list index Content::sums and m_sums, and they match the four summed SQL
    // expressions in order.
    return {reportColumnIndex(QStringLiteral("散数")), reportColumnIndex(QStringLiteral("单位数量")),
            reportColumnIndex(QStringLiteral("数量")), reportColumnIndex(QStringLiteral("金额"))};
}

/// "2024年1月"; empty for a waybill without a date.
QVariant monthLabel(const QVariant &year, const QVariant &month)
{
    // A waybill without a date groups under a null year and month, so it gets an empty label
    // rather than a label built from zeros.
    if (year.isNull() || month.isNull())
        return QString();
    return QStringLiteral("%1年%2月").arg(year.toInt()).arg(month.toInt());
}

/// How the goods lines of a statement are read page by page.
PagedRows::Statement pagedStatement(const ReportStatement &st)
{
    const QString key = dialect::rowId(QStringLiteral("shdsp"));
    // Hands PagedRows five parts. The first is the full row query. The second lists the shdsp row
    // keys of the same filtered lines in the same order. The third reads the key plus the 50
    // columns for a set of keys, with %1 left for that set. The last two are the bound values and
    // the column count. The by-key query has no filter of its own, because its keys come from the
    // filtered key list.
    return {st.rowsSql(),
            QStringLiteral("SELECT ") + key + u' ' + st.from() + QStringLiteral(" ORDER BY ") + st.orderBy,
            QStringLiteral("SELECT ") + key + QStringLiteral(", ") + statementColumnsSql() +
                QStringLiteral(" FROM shd INNER JOIN shdsp ON shd.送货单号 = shdsp.送货单号 WHERE ") + key +
                QStringLiteral(" IN (%1)"),
            st.values(), columnCountOf()};
}

} // namespace

ReportModel::ReportModel(QObject *parent)
    : TableModel(reportColumns(), parent),
      m_rows([this] { return QSqlDatabase::database(m_connection, false); },
             [this](const QString &message) { emit readFailed(message); })
{
    // Before any run: the month column hidden, the others shown (the print settings come later).
    m_visible = visibleColumns(ReportKind::Statement);
}

Status ReportModel::RunReport(const QSqlDatabase &db, ReportKind kind, const ReportInputs &inputs,
                              const PrintColumns &printColumns)
{
    // Refused before anything changes, so the model still shows the previous result.
    if (const QString missing = missingInputMessage(kind, inputs); !missing.isEmpty())
        return Status::failure(missing);
    auto statement = reportStatement(kind, inputs, dialect::engineOf(db));
    // Both reads finish before the reset below, so views keep the old rows until the new ones are
    // ready.
    auto content = statement ? (kind == ReportKind::Statement ? readStatement(db, *statement)
                                                              : readGroups(db, *statement))
                             : Result<Content>(statement.status());
    if (!content) {
        // A date that does not parse, or a failing query, leaves the model empty rather than
        // showing stale rows.
        clear();
        return content.status();
    }
    beginResetModel();
    m_connection = db.connectionName();
    m_statement = *statement;
    m_open = true;
    m_sums = content->sums;
    m_rows.open(pagedStatement(*statement), content->rows, content->pages, content->whole);
    endResetModel();

    // Visibility is applied after the reset; the print settings affect only the statement kind.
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
    m_sums.clear();
    m_rows.clear();
    endResetModel();
}

Result<ReportModel::Content> ReportModel::readStatement(const QSqlDatabase &db,
                                                        const ReportStatement &st) const
{
    Content content;
    auto totals = sql::run(db, st.totalsSql(), st.values());
    if (!totals)
        return totals.status();
    // If the totals query returns no row, rows stays 0 and sums stays empty, so footerSum returns
    // null for every column.
    if (totals->next()) {
        content.rows = totals->value(0).toInt();
        for (int i = 1; i <= 4; ++i)
            content.sums.append(totals->value(i).toDouble());
    }
    // Only the first page is read now. whole stays false, so later pages come through m_rows on
    // demand.
    auto first = PagedRows::readByOffset(db, pagedStatement(st), 0);
    if (!first)
        return first.status();
    content.pages.append(*first);
    return content;
}

Result<ReportModel::Content> ReportModel::readGroups(const QSqlDatabase &db, const ReportStatement &st) const
{
    auto query = sql::run(db, st.rowsSql(), st.values());
    if (!query)
        return query.status();
    Content content;
    // Preset to zeros, so a grouped run with no rows shows 0 in its footers.
    content.sums = {0, 0, 0, 0};
    const int shipper = reportColumnIndex(QStringLiteral("客户名称"));
    const int month = reportColumnIndex(QStringLiteral("月份"));
    const QList<int> summed = sumColumns();
    while (query->next()) {
        // A new page starts whenever the last one has reached PagedRows::pageSize.
        if (content.pages.isEmpty() || content.pages.last().size() == PagedRows::pageSize)
            content.pages.append(PagedRows::Page());
        PagedRows::Row row(columnCountOf());
        // Result columns are 0 shipper, 1 year, 2 month, 3 to 6 the group sums and 7 to 10 the
        // grand totals; a column the kind selects as NULL is not copied.
        if (st.kind != ReportKind::Month)
            row[shipper] = query->value(0);
        if (st.kind != ReportKind::Shipper)
            row[month] = monthLabel(query->value(1), query->value(2));
        for (int i = 0; i < 4; ++i)
            row[summed[i]] = query->value(3 + i);
        // The post-increment counts every row and is true only for the first one, which is enough
        // because every row carries the same grand totals.
        if (content.rows++ == 0)
            for (int i = 0; i < 4; ++i)
                content.sums[i] = query->value(7 + i).toDouble();
        content.pages.last().append(row);
    }
    // Few rows: all kept, however many.
    content.whole = true;
    return content;
}

QVariant ReportModel::value(int row, int column) const
{
    return m_rows.value(row, column);
}

void ReportModel::setColumnVisibility(const QList<bool> &visible)
{
    // Skipping an equal list avoids a needless columnVisibilityChanged.
    if (visible == m_visible)
        return;
    m_visible = visible;
    emit columnVisibilityChanged();
}

QVariant ReportModel::footerSum(int column) const
{
    // indexOf gives -1 for a column that is not summed. For the 金额 column it gives 3, so the
    // footer is m_sums[3].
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
    // The monthly kinds are grouped and read whole, so every row is already in memory.
    for (int r = 0; r < m_rows.rowCount(); ++r)
        out.append({value(r, month).toString(), value(r, amount).toDouble()});
    return out;
}

QVariant ReportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Centres the titles of the 50 grid columns; every other request goes to TableModel.
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole && section >= 0 &&
        section < columnCountOf())
        return int(Qt::AlignCenter);
    return TableModel::headerData(section, orientation, role);
}

} // namespace velquor::reports
