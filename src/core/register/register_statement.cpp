#include "core/register/register_statement.h"

#include "core/data/dialect.h"
#include "core/util/text.h"

namespace velquor {
namespace {

QString contains(const QString &text)
{
    return u'%' + text + u'%';
}

const QString newestFirst = QStringLiteral("shd.日期 DESC, shd.送货单号 DESC");
const QString highestNumberFirst = QStringLiteral("shd.送货单号 DESC");

} // namespace

QString RegisterStatement::select(const QString &columns) const
{
    QString out = QStringLiteral("SELECT ") + columns + u' ' + from;
    if (!orderBy.isEmpty())
        out += QStringLiteral(" ORDER BY ") + orderBy;
    return out;
}

RegisterFilter ApplyRegisterFilter(const RegisterFilterBoxes &boxes)
{
    RegisterFilter out;
    RegisterStatement &st = out.statement;
    const QString free = contains(boxes.freeText);
    st.from = QStringLiteral("FROM shd WHERE (shd.日期 LIKE ? OR shd.送货单号 LIKE ? OR shd.客户名称 LIKE ? "
                             "OR shd.状态 LIKE ? OR shd.联系电话 LIKE ?");
    st.values = {free, free, free, free, free};
    // Dates are stored as ISO text; a whole date typed in the short format also finds its print date.
    if (const auto typedDate = text::parseDate(boxes.freeText)) {
        st.from += QStringLiteral(" OR shd.日期 LIKE ?");
        st.values.append(contains(typedDate->toString(Qt::ISODate)));
    }
    st.from += u')';

    if (!boxes.dateFrom.isEmpty() && !boxes.dateTo.isEmpty()) {
        const auto from = text::parseDate(boxes.dateFrom);
        const auto to = text::parseDate(boxes.dateTo);
        out.badDateFrom = !from;
        out.badDateTo = !to;
        if (from && to) {
            // The upper bound is exclusive on the next day, so a stored time of day still counts.
            st.from += QStringLiteral(" AND shd.日期2 >= ? AND shd.日期2 < ?");
            st.values << from->toString(Qt::ISODate) << to->addDays(1).toString(Qt::ISODate);
        } else {
            st.from += QStringLiteral(" AND 0 = 1");
        }
    }
    const QList<QPair<QString, QString>> boxFilters = {{QStringLiteral("shd.客户名称"), boxes.shipper},
                                                       {QStringLiteral("shd.状态"), boxes.status},
                                                       {QStringLiteral("shd.收款方式"), boxes.payment}};
    for (const auto &[column, value] : boxFilters) {
        if (value.isEmpty())
            continue;
        st.from += QStringLiteral(" AND ") + column + QStringLiteral(" LIKE ?");
        st.values.append(contains(value));
    }
    st.orderBy = highestNumberFirst;
    return out;
}

namespace {

/// The distinct values of an indexed shdsp column that match a LIKE pattern. The values are few
/// (goods codes and names repeat across lines), so they are walked with one index seek each
/// instead of testing the pattern on every one of a million lines.
QString matchingGoodsValues(const QString &column)
{
    return QStringLiteral("(WITH RECURSIVE d(x) AS (SELECT min(%1) FROM shdsp UNION ALL "
                          "SELECT (SELECT min(%1) FROM shdsp WHERE %1 > d.x) FROM d WHERE d.x IS NOT NULL) "
                          "SELECT x FROM d WHERE x LIKE ?)")
        .arg(column);
}

} // namespace

RegisterStatement SearchRegisterByGoods(const QString &text)
{
    return {QStringLiteral(
                "FROM shd INNER JOIN shdsp ON shd.送货单号 = shdsp.送货单号 WHERE (shdsp.商品编号 IN ") +
                matchingGoodsValues(QStringLiteral("商品编号")) + QStringLiteral(" OR shdsp.名称 IN ") +
                matchingGoodsValues(QStringLiteral("名称")) + u')',
            {contains(text), contains(text)},
            highestNumberFirst};
}

namespace register_statements {

RegisterStatement all()
{
    return {QStringLiteral("FROM shd"), {}, newestFirst};
}

RegisterStatement ofShipper(const QString &name)
{
    return {QStringLiteral("FROM shd WHERE shd.客户名称 = ?"), {name}, newestFirst};
}

RegisterStatement ofShipperLike(const QString &text)
{
    return {QStringLiteral("FROM shd WHERE shd.客户名称 LIKE ?"), {contains(text)}, newestFirst};
}

RegisterStatement sortedBy(RegisterStatement statement, const QString &column, bool descending)
{
    const QString direction = descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    statement.orderBy = QStringLiteral("shd.") + dialect::quoteIdentifier(column) + direction;
    if (column != QStringLiteral("送货单号"))
        statement.orderBy += QStringLiteral(", shd.送货单号") + direction;
    return statement;
}

} // namespace register_statements
} // namespace velquor
