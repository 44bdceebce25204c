#include "core/register/register_statement.h"

#include "core/data/dialect.h"
#include "core/data/sql.h"
#include "core/data/text_index.h"
#include "core/util/text.h"

#include <algorithm>

namespace velquor {
namespace {

QString contains(const QString &text)
{
    return u'%' + text + u'%';
}

/// The free text in the carrier's air waybill number, with or without its dash. Reading every
/// waybill, the matching numbers are collected once; checking the index's few candidates, each
/// looks up its own.
const QString awbTerm =
    QStringLiteral("shd.送货单号 IN (SELECT 送货单号 FROM awb_no WHERE 航空运单号 LIKE ? OR "
                   "replace(航空运单号, '-', '') LIKE ?)");
/// On a server the number is compared as plain text, which its trigram indexes answer; case does
/// not matter to digits and dashes.
const QString awbServerTerm =
    QStringLiteral("shd.送货单号 IN (SELECT 送货单号 FROM awb_no WHERE 航空运单号::text LIKE ? OR "
                   "replace(航空运单号::text, '-', '') LIKE ? )");
const QString awbTermPerRow =
    QStringLiteral("EXISTS (SELECT 1 FROM awb_no WHERE awb_no.送货单号 = shd.送货单号 AND "
                   "(awb_no.航空运单号 LIKE ? OR replace(awb_no.航空运单号, '-', '') LIKE ?))");

/// Beyond this many candidates from the text index, one pass over the covering index of the
/// searched columns costs less than fetching each candidate's row.
constexpr int maxIndexedCandidates = 20000;
/// Up to this many distinct goods codes and names, the goods search seeks each in its index.
constexpr int maxGoodsValues = 200;

/// The distinct values of an indexed column that match a LIKE pattern. The values are few (goods
/// codes and names, statuses, payment methods repeat across rows), so they are walked with one
/// index seek each instead of testing the pattern on every row.
QString matchingValues(const QString &table, const QString &column)
{
    return QStringLiteral("WITH RECURSIVE d(x) AS (SELECT min(%2) FROM %1 UNION ALL "
                          "SELECT (SELECT min(%2) FROM %1 WHERE %2 > d.x) FROM d WHERE d.x IS NOT NULL) "
                          "SELECT x FROM d WHERE x LIKE ?")
        .arg(table, column);
}

QString matchingGoodsValues(const QString &column)
{
    return matchingValues(QStringLiteral("shdsp"), column);
}

QString placeholders(qsizetype count)
{
    return QStringList(count, QStringLiteral("?")).join(QStringLiteral(", "));
}

Result<RegisterStatement> throughTextIndex(const QSqlDatabase &db, RegisterStatement st)
{
    const QString query = st.textQuery, awbQuery = st.awbQuery;
    st.textQuery.clear();
    st.awbQuery.clear();
    const QString count =
        QStringLiteral("(SELECT COUNT(*) FROM (SELECT 1 FROM %1 WHERE %1 MATCH ? LIMIT ?))");
    QString total = count.arg(text_index::table);
    QVariantList values = {query, maxIndexedCandidates + 1};
    if (!awbQuery.isEmpty()) {
        total += u'+' + count.arg(text_index::awbTable);
        values << awbQuery << maxIndexedCandidates + 1;
    }
    auto candidates = sql::scalar(db, QStringLiteral("SELECT ") + total, values);
    // Without a usable index the plain statement still finds the same rows.
    if (candidates && candidates->toInt() <= maxIndexedCandidates) {
        st.where = st.indexedWhere;
        st.whereInOrder = st.indexedWhereInOrder;
        st.values = st.indexedValues;
    }
    st.indexedWhere.clear();
    st.indexedWhereInOrder.clear();
    st.indexedValues.clear();
    return st;
}

Result<RegisterStatement> throughGoodsIndexes(const QSqlDatabase &db, RegisterStatement st)
{
    const QString pattern = contains(st.goodsText);
    st.goodsText.clear();
    auto codes = sql::texts(db, matchingGoodsValues(QStringLiteral("商品编号")), {pattern});
    if (!codes)
        return codes.status();
    auto names = sql::texts(db, matchingGoodsValues(QStringLiteral("名称")), {pattern});
    if (!names)
        return names.status();
    if (codes->size() + names->size() > maxGoodsValues)
        return st;
    QStringList terms;
    QVariantList values;
    for (const auto &[column, matches] : {std::pair{QStringLiteral("shdsp.商品编号"), &*codes},
                                          std::pair{QStringLiteral("shdsp.名称"), &*names}}) {
        if (matches->isEmpty())
            continue;
        terms.append(column + QStringLiteral(" IN (") + placeholders(matches->size()) + u')');
        for (const QString &m : *matches)
            values.append(m);
    }
    // The lines first, found by their indexes; each leads to its waybill by number.
    st.tables = QStringLiteral("shdsp %1 shd ON shd.送货单号 = shdsp.送货单号")
                    .arg(dialect::innerJoinInOrder(dialect::engineOf(db)));
    st.where = terms.isEmpty() ? QStringLiteral("0 = 1") : u'(' + terms.join(QStringLiteral(" OR ")) + u')';
    st.values = values;
    return st;
}

} // namespace

QString RegisterStatement::orderBy() const
{
    const QString direction = descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    QStringList terms;
    for (const QString &key : orderKeys())
        terms.append(key + direction);
    return terms.join(QStringLiteral(", "));
}

QString RegisterStatement::fromWhere(const QString &extra, bool inOrder) const
{
    QString out = QStringLiteral("FROM ") + tables;
    QStringList conditions;
    if (const QString &own = inOrder && !whereInOrder.isEmpty() ? whereInOrder : where; !own.isEmpty())
        conditions.append(own);
    if (!extra.isEmpty())
        conditions.append(extra);
    if (!conditions.isEmpty())
        out += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    return out;
}

QString RegisterStatement::select(const QString &columns, const QString &extra) const
{
    return QStringLiteral("SELECT ") + columns + u' ' + fromWhere(extra, true) +
           QStringLiteral(" ORDER BY ") + orderBy();
}

RegisterFilter ApplyRegisterFilter(const RegisterFilterBoxes &boxes)
{
    RegisterFilter out;
    QStringList conditions;
    QStringList conditionsInOrder;
    QStringList serverConditions;
    QVariantList values;
    const auto like = [&](QStringList &terms, QStringList &serverTerms, const QString &column) {
        terms.append(dialect::likePattern(dialect::Engine::SQLite, column));
        serverTerms.append(dialect::likePattern(dialect::Engine::PostgreSQL, column));
    };
    std::optional<QString> textQuery;
    std::optional<QString> awbQuery;
    // An empty free text matches every waybill: no condition at all, rather than five LIKEs per row.
    if (!boxes.freeText.isEmpty()) {
        const QString free = contains(boxes.freeText);
        QStringList terms;
        QStringList serverTerms;
        for (const QString &column : text_index::columns()) {
            like(terms, serverTerms, QStringLiteral("shd.") + column);
            values.append(free);
        }
        textQuery = text_index::candidatesQuery(boxes.freeText);
        // The carrier's air waybill number lives beside the waybill, typed with the dash or without.
        // It is looked for in a text of digits, dashes and wildcards with a run of three characters
        // (as its index needs): one or two digits would be found in nearly every number.
        awbQuery = text_index::candidatesQuery(boxes.freeText);
        if (!std::all_of(boxes.freeText.cbegin(), boxes.freeText.cend(), [](QChar c) {
                return (c >= u'0' && c <= u'9') || c == u'-' || c == u'%' || c == u'_';
            }))
            awbQuery.reset();
        if (awbQuery) {
            terms.append(awbTerm);
            serverTerms.append(awbServerTerm);
            values << free << free;
        }
        // Dates are stored as ISO text; a whole date typed in the short format also finds its print date.
        if (const auto typedDate = text::parseDate(boxes.freeText)) {
            const QString iso = typedDate->toString(Qt::ISODate);
            like(terms, serverTerms, QStringLiteral("shd.日期"));
            values.append(contains(iso));
            const auto dateQuery = text_index::candidatesQuery(iso, QStringLiteral("日期"));
            textQuery = textQuery && dateQuery
                            ? std::optional(u'(' + *textQuery + QStringLiteral(") OR ") + *dateQuery)
                            : std::nullopt;
        }
        conditions.append(u'(' + terms.join(QStringLiteral(" OR ")) + u')');
        serverConditions.append(u'(' + serverTerms.join(QStringLiteral(" OR ")) + u')');
    }

    if (!boxes.dateFrom.isEmpty() && !boxes.dateTo.isEmpty()) {
        const auto from = text::parseDate(boxes.dateFrom);
        const auto to = text::parseDate(boxes.dateTo);
        out.badDateFrom = !from;
        out.badDateTo = !to;
        if (from && to) {
            // The upper bound is exclusive on the next day, so a stored time of day still counts.
            conditions.append(QStringLiteral("shd.日期2 >= ? AND shd.日期2 < ?"));
            values << from->toString(Qt::ISODate) << to->addDays(1).toString(Qt::ISODate);
        } else {
            conditions.append(QStringLiteral("0 = 1"));
        }
        serverConditions.append(conditions.last());
    }
    // The shipper box as a substring of the name; the status and payment boxes through the few
    // distinct values that contain their text, which their indexes then find with the amounts.
    if (!boxes.shipper.isEmpty()) {
        like(conditions, serverConditions, QStringLiteral("shd.客户名称"));
        values.append(contains(boxes.shipper));
        if (const auto shipperQuery = text_index::candidatesQuery(boxes.shipper, QStringLiteral("客户名称")))
            textQuery =
                textQuery ? u'(' + *textQuery + QStringLiteral(") AND ") + *shipperQuery : *shipperQuery;
    }
    for (const auto &[column, value] : {std::pair{QStringLiteral("状态"), boxes.status},
                                        std::pair{QStringLiteral("收款方式"), boxes.payment}}) {
        if (value.isEmpty())
            continue;
        const QString in = QStringLiteral(" IN (") + matchingValues(QStringLiteral("shd"), column) + u')';
        conditions.append(QStringLiteral("shd.") + column + in);
        serverConditions.append(conditions.last());
        // "+" keeps the column's index out of the ordered reads.
        conditionsInOrder.append(
            dialect::unindexed(dialect::Engine::SQLite, QStringLiteral("shd.") + column) + in);
        values.append(contains(value));
    }
    RegisterStatement &st = out.statement;
    st.where = conditions.join(QStringLiteral(" AND "));
    if (!conditionsInOrder.isEmpty())
        st.whereInOrder =
            QStringList(conditions.mid(0, conditions.size() - conditionsInOrder.size()) + conditionsInOrder)
                .join(QStringLiteral(" AND "));
    // Reads in the list's order stop after a page: there each row looks up its own air waybill
    // number, where a count or a sum over every row collects the matching numbers first.
    if (st.where.contains(awbTerm))
        st.whereInOrder =
            QString(st.whereInOrder.isEmpty() ? st.where : st.whereInOrder).replace(awbTerm, awbTermPerRow);
    st.values = values;
    st.serverWhere = serverConditions.join(QStringLiteral(" AND "));
    if (textQuery) {
        st.textQuery = *textQuery;
        QString candidates =
            QStringLiteral("shd.rowid IN (SELECT rowid FROM %1 WHERE %1 MATCH ?)").arg(text_index::table);
        QVariantList queries = {*textQuery};
        if (awbQuery) {
            // Waybills whose number the other index finds are candidates as well.
            st.awbQuery = *awbQuery;
            candidates = QStringLiteral("(%1 OR shd.送货单号 IN (SELECT 送货单号 FROM awb_no WHERE %3 IN "
                                        "(SELECT rowid FROM %2 WHERE %2 MATCH ?)))")
                             .arg(candidates, text_index::awbTable, dialect::rowId(QStringLiteral("awb_no")));
            queries.append(*awbQuery);
        }
        candidates += QStringLiteral(" AND ");
        st.indexedWhere = candidates + QString(st.where).replace(awbTerm, awbTermPerRow);
        st.indexedWhereInOrder = st.whereInOrder.isEmpty() ? QString() : candidates + st.whereInOrder;
        st.indexedValues = queries + values;
    }
    return out;
}

RegisterStatement SearchRegisterByGoods(const QString &text)
{
    RegisterStatement st;
    st.tables = QStringLiteral("shd INNER JOIN shdsp ON shd.送货单号 = shdsp.送货单号");
    st.where = QStringLiteral("(shdsp.商品编号 IN (") + matchingGoodsValues(QStringLiteral("商品编号")) +
               QStringLiteral(") OR shdsp.名称 IN (") + matchingGoodsValues(QStringLiteral("名称")) +
               QStringLiteral("))");
    st.values = {contains(text), contains(text)};
    // A waybill is listed once per matching line: the line tells the copies apart.
    st.uniqueKeys = {QStringLiteral("shd.送货单号"), dialect::rowId(QStringLiteral("shdsp"))};
    st.goodsText = text;
    return st;
}

namespace register_statements {

RegisterStatement all()
{
    RegisterStatement st;
    st.leadingKeys = {QStringLiteral("shd.日期")};
    return st;
}

RegisterStatement ofShipper(const QString &name)
{
    RegisterStatement st = all();
    st.where = QStringLiteral("shd.客户名称 = ?");
    st.values = {name};
    return st;
}

RegisterStatement ofShipperLike(const QString &text)
{
    RegisterStatement st = all();
    st.where = dialect::likePattern(dialect::Engine::SQLite, QStringLiteral("shd.客户名称"));
    st.serverWhere = dialect::likePattern(dialect::Engine::PostgreSQL, QStringLiteral("shd.客户名称"));
    st.values = {contains(text)};
    return st;
}

RegisterStatement sortedBy(RegisterStatement statement, const QString &column, bool descending)
{
    statement.descending = descending;
    statement.leadingKeys.clear();
    if (column != QStringLiteral("送货单号"))
        statement.leadingKeys = {QStringLiteral("shd.") + dialect::quoteIdentifier(column)};
    return statement;
}

Result<RegisterStatement> resolve(const QSqlDatabase &db, RegisterStatement statement)
{
    // PostgreSQL's planner finds the trigram and goods indexes by itself; the hints and the
    // second route through SQLite's text index do not apply there.
    if (dialect::engineOf(db) == dialect::Engine::PostgreSQL) {
        if (!statement.serverWhere.isEmpty())
            statement.where = statement.serverWhere;
        statement.serverWhere.clear();
        statement.whereInOrder.clear();
        statement.textQuery.clear();
        statement.indexedWhere.clear();
        statement.indexedWhereInOrder.clear();
        statement.indexedValues.clear();
    }
    if (!statement.textQuery.isEmpty())
        return throughTextIndex(db, std::move(statement));
    if (!statement.goodsText.isEmpty())
        return throughGoodsIndexes(db, std::move(statement));
    return statement;
}

} // namespace register_statements
} // namespace velquor
