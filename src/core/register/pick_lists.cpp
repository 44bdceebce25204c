/*
 * Supplies the register's filter lists: a fixed set of status words and the shippers that have
 * waybills. shippersWithWaybills takes the distinct shipper names in shd and pairs each with a
 * delivery address looked up in cust, matching names without regard to letter case. The list is
 * sorted by name.
 */
#include "core/register/pick_lists.h"

#include "core/data/sql.h"
#include "core/util/name_order.h"

namespace velquor::waybill_register {

const QStringList &statusWords()
{
    static const QStringList words = {QStringLiteral("未打印"), QStringLiteral("已打印"),
                                      QStringLiteral("已签回"), QStringLiteral("已过账"),
                                      QStringLiteral("已收款"), QStringLiteral("已作废"),
                                      QStringLiteral("外发单")};
    return words;
}

Result<QList<ShipperEntry>> shippersWithWaybills(const QSqlDatabase &db)
{
    auto names = sql::distinctTexts(db, QStringLiteral("shd"), QStringLiteral("客户名称"));
    if (!names)
        return names.status();
    auto query = sql::run(db, QStringLiteral("SELECT 客户名称, 送货地址 FROM cust WHERE 客户名称 <> ''"));
    if (!query)
        return query.status();
    QHash<QString, QString> addresses;
    while (query->next())
        addresses.insert(query->value(0).toString().toLower(), query->value(1).toString());
    QList<ShipperEntry> out;
    out.reserve(names->size());
    for (const QString &name : *names)
        out.append({name, addresses.value(name.toLower())});
    text::sortByName(out, [](const ShipperEntry &s) { return s.name; });
    return out;
}

} // namespace velquor::waybill_register
