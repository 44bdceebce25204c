#include "core/reports/report_statement.h"

#include "core/data/dialect.h"
#include "core/drafting/field_text.h"
#include "core/register/waybill_status.h"
#include "core/util/text.h"

namespace velquor::reports {
namespace {

const QString lineFields = QStringLiteral("散数 单位数量 单位 商品编号 数量 售价 金额 名称");

} // namespace

QString statementColumnsSql()
{
    const QStringList fromLines = lineFields.split(u' ');
    QStringList out;
    for (const GridColumn &c : reportColumns()) {
        if (c.field == QStringLiteral("月份"))
            out.append(QStringLiteral("'' AS 月份"));
        else
            out.append((fromLines.contains(c.field) ? QStringLiteral("shdsp.") : QStringLiteral("shd.")) +
                       c.field);
    }
    return out.join(QStringLiteral(", "));
}

namespace {

/// The grand totals of the grouped rows, taken by the same statement: every row carries them.
const QString grandTotals = QStringLiteral(
    "COALESCE(SUM(SUM(shdsp.散数)) OVER (), 0), COALESCE(SUM(SUM(shdsp.单位数量)) OVER (), 0), "
    "COALESCE(SUM(SUM(shdsp.数量)) OVER (), 0), COALESCE(SUM(SUM(shdsp.金额)) OVER (), 0)");

} // namespace

QString ReportStatement::from() const
{
    QString join;
    if (kind != ReportKind::Statement)
        join = QStringLiteral("LEFT JOIN"); // a waybill without lines still forms its group
    else if (lineWhere.isEmpty())
        join = dialect::innerJoinInOrder(engine); // walk the waybills in date order: the first screen at once
    else
        join = QStringLiteral("INNER JOIN"); // a goods name may be rare: start from its lines
    QString out = QStringLiteral("FROM shd ") + join +
                  QStringLiteral(" shdsp ON shd.送货单号 = shdsp.送货单号 WHERE ") + waybillWhere;
    if (!lineWhere.isEmpty())
        out += QStringLiteral(" AND ") + lineWhere;
    return out;
}

QVariantList ReportStatement::values() const
{
    return waybillValues + lineValues;
}

QString ReportStatement::rowsSql() const
{
    QString out;
    if (kind == ReportKind::Statement) {
        out = QStringLiteral("SELECT ") + statementColumnsSql() + u' ' + from();
    } else {
        const QString year = dialect::yearOf(engine, QStringLiteral("shd.日期"));
        const QString month = dialect::monthOf(engine, QStringLiteral("shd.日期"));
        out = QStringLiteral("SELECT %1, %2, %3, SUM(shdsp.散数), SUM(shdsp.单位数量), SUM(shdsp.数量), "
                             "SUM(shdsp.金额), %4 %5 GROUP BY %6")
                  .arg(kind == ReportKind::Month ? QStringLiteral("NULL") : QStringLiteral("shd.客户名称"),
                       kind == ReportKind::Shipper ? QStringLiteral("NULL") : year,
                       kind == ReportKind::Shipper ? QStringLiteral("NULL") : month, grandTotals, from(),
                       groupBy);
    }
    if (!orderBy.isEmpty())
        out += QStringLiteral(" ORDER BY ") + orderBy;
    return out;
}

QString ReportStatement::totalsSql() const
{
    // The lines of the chosen waybills, found by number (unique in shd): the same rows as the
    // join, without looking up a waybill for each of a million lines.
    QString out =
        QStringLiteral("SELECT COUNT(*), COALESCE(SUM(shdsp.散数), 0), COALESCE(SUM(shdsp.单位数量), 0), "
                       "COALESCE(SUM(shdsp.数量), 0), COALESCE(SUM(shdsp.金额), 0) FROM shdsp "
                       "WHERE shdsp.送货单号 IN (SELECT shd.送货单号 FROM shd WHERE ") +
        waybillWhere + u')';
    if (!lineWhere.isEmpty())
        out += QStringLiteral(" AND ") + lineWhere;
    return out;
}

QString missingInputMessage(ReportKind kind, const ReportInputs &inputs)
{
    const bool dates = !inputs.dateFrom.isEmpty() && !inputs.dateTo.isEmpty();
    switch (kind) {
    case ReportKind::Statement:
        return {};
    case ReportKind::ShipperMonth:
        return dates && !inputs.shipper.isEmpty() ? QString() : QStringLiteral("日期和托运人不能为空!");
    case ReportKind::Shipper:
        return inputs.shipper.isEmpty() ? QStringLiteral("客户不能为空!") : QString();
    case ReportKind::Month:
        return dates ? QString() : QStringLiteral("日期不能为空!");
    }
    return {};
}

Result<ReportStatement> reportStatement(ReportKind kind, const ReportInputs &inputs, dialect::Engine engine)
{
    ReportStatement st;
    st.kind = kind;
    st.engine = engine;
    // A waybill without a status word is not void: compared with <> alone it would drop out.
    st.waybillWhere = QStringLiteral("(shd.状态 IS NULL OR shd.状态 <> ?)");
    st.waybillValues.append(waybill_register::voided);

    const bool byDate = kind == ReportKind::Statement ? !inputs.dateFrom.isEmpty() && !inputs.dateTo.isEmpty()
                                                      : kind != ReportKind::Shipper;
    if (byDate) {
        const auto from = text::parseDate(inputs.dateFrom);
        if (!from)
            return Result<ReportStatement>::failure(field_text::notADateMessage(inputs.dateFrom));
        const auto to = text::parseDate(inputs.dateTo);
        if (!to)
            return Result<ReportStatement>::failure(field_text::notADateMessage(inputs.dateTo));
        // Both ends count: the upper bound is the start of the next day, so a stored time of day
        // on the last day is still inside.
        st.waybillWhere += QStringLiteral(" AND shd.日期 >= ? AND shd.日期 < ?");
        st.waybillValues << from->toString(Qt::ISODate) << to->addDays(1).toString(Qt::ISODate);
    }
    if (kind != ReportKind::Month && !inputs.shipper.isEmpty()) {
        st.waybillWhere += QStringLiteral(" AND shd.客户名称 LIKE ?");
        st.waybillValues.append(inputs.shipper);
    }
    if (kind == ReportKind::Statement && !inputs.goods.isEmpty()) {
        st.lineWhere = QStringLiteral("shdsp.名称 LIKE ?");
        st.lineValues.append(inputs.goods);
    }

    const QString year = dialect::yearOf(engine, QStringLiteral("shd.日期"));
    const QString month = dialect::monthOf(engine, QStringLiteral("shd.日期"));
    switch (kind) {
    case ReportKind::Statement:
        // The line key last, so that rows keep one order from page to page.
        st.orderBy = QStringLiteral("shd.日期, shd.客户名称, shd.送货单号, shdsp.id, ") +
                     dialect::rowId(QStringLiteral("shdsp"));
        break;
    case ReportKind::ShipperMonth:
        // By year and month: the month number alone would add January of two years together.
        st.groupBy = QStringLiteral("shd.客户名称, %1, %2").arg(year, month);
        st.orderBy = st.groupBy;
        break;
    case ReportKind::Shipper:
        st.groupBy = QStringLiteral("shd.客户名称");
        st.orderBy = st.groupBy;
        break;
    case ReportKind::Month:
        st.groupBy = QStringLiteral("%1, %2").arg(year, month);
        st.orderBy = st.groupBy;
        break;
    }
    return st;
}

} // namespace velquor::reports
