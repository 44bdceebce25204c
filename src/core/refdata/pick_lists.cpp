/*
 * Fills the drafting page's pick lists from the reference tables, one function per list. Each runs
 * its query through the sql helpers and then re-sorts the result with the name_order helpers.
 * Plain name lists go through names(), while destinations() and consignees() build structs from
 * the rows and sort them by their name field. A failed query returns its status with no sorting.
 */
#include "core/refdata/pick_lists.h"

#include "core/data/sql.h"
#include "core/util/name_order.h"

namespace velquor::pick_lists {
namespace {

/// Lists of names read in pinyin order, which SQL's code-point order is not.
Result<QStringList> names(const QSqlDatabase &db, const QString &statement, const QVariantList &values = {})
{
    auto list = sql::texts(db, statement, values);
    // The SQL ORDER BY only fixes the order the rows arrive in; this sort decides the final order.
    if (list)
        text::sortNames(*list);
    return list;
}

} // namespace

Result<QStringList> origins(const QSqlDatabase &db)
{
    return names(db, QStringLiteral("SELECT 始发站 FROM sfz ORDER BY 始发站"));
}

Result<QList<Destination>> destinations(const QSqlDatabase &db)
{
    auto query = sql::run(db, QStringLiteral("SELECT 目的站, 三字码 FROM mdz ORDER BY 目的站"));
    if (!query)
        return query.status();
    QList<Destination> out;
    // Column 0 is the name and column 1 the code, in the order of the SELECT list.
    while (query->next())
        out.append({query->value(0).toString(), query->value(1).toString()});
    text::sortByName(out, [](const Destination &d) { return d.name; });
    return out;
}

Result<QStringList> arrivals(const QSqlDatabase &db)
{
    return names(db, QStringLiteral("SELECT 到达站 FROM ddz ORDER BY 到达站"));
}

Result<QStringList> carriers(const QSqlDatabase &db)
{
    return names(db, QStringLiteral("SELECT 承运人 FROM cyr ORDER BY 承运人"));
}

Result<QStringList> flights(const QSqlDatabase &db)
{
    return names(db, QStringLiteral("SELECT 航班 FROM kyhb ORDER BY 航班"));
}

Result<QList<Consignee>> consignees(const QSqlDatabase &db, const QString &shipper)
{
    // Only consignees whose 托运人 equals `shipper` exactly are read, so each shipper sees just its
    // own list.
    auto query = sql::run(
        db, QStringLiteral("SELECT 收货人, 地址, 邮编, 电话号码 FROM shr WHERE 托运人 = ? ORDER BY 收货人"),
        {shipper});
    if (!query)
        return query.status();
    QList<Consignee> out;
    while (query->next())
        out.append({query->value(0).toString(), query->value(1).toString(), query->value(2).toString(),
                    query->value(3).toString()});
    text::sortByName(out, [](const Consignee &c) { return c.name; });
    return out;
}

Result<QStringList> paymentMethods(const QSqlDatabase &db)
{
    // Offers the distinct 收款方式 values already used in shd, sorted like the other names.
    auto list = sql::distinctTexts(db, QStringLiteral("shd"), QStringLiteral("收款方式"));
    if (list)
        text::sortNames(*list);
    return list;
}

Result<QStringList> placesOfIssue(const QSqlDatabase &db)
{
    auto list = sql::distinctTexts(db, QStringLiteral("shd"), QStringLiteral("填开地点"));
    if (list)
        text::sortNames(*list);
    return list;
}

Result<QStringList> goodsNames(const QSqlDatabase &db, bool perShipper, const QString &shipper)
{
    // When `perShipper` is false, `shipper` is ignored, and DISTINCT keeps a name shared by
    // several customers only once.
    if (perShipper)
        return names(db, QStringLiteral("SELECT DISTINCT 名称 FROM sp WHERE 客户名称 = ? ORDER BY 名称"),
                     {shipper});
    return names(db, QStringLiteral("SELECT DISTINCT 名称 FROM sp ORDER BY 名称"));
}

} // namespace velquor::pick_lists
