#include "core/register/pick_lists.h"

#include "core/data/sql.h"
#include "core/refdata/pick_lists.h"
#include "core/util/name_order.h"

namespace velquor::waybill_register {
namespace {

Result<QStringList> distinct(const QSqlDatabase &db, const QString &column)
{
    auto list =
        sql::texts(db, QStringLiteral("SELECT DISTINCT %1 FROM shd WHERE %1 <> '' ORDER BY %1").arg(column));
    if (list)
        text::sortNames(*list);
    return list;
}

} // namespace

Result<PickLists> readPickLists(const QSqlDatabase &db)
{
    PickLists lists;
    auto shippers =
        sql::run(db, QStringLiteral("SELECT DISTINCT 客户名称, 送货地址 FROM shd WHERE 客户名称 <> '' "
                                    "ORDER BY 客户名称"));
    if (!shippers)
        return shippers.status();
    while (shippers->next())
        lists.shippers.append({shippers->value(0).toString(), shippers->value(1).toString()});
    text::sortByName(lists.shippers, [](const auto &s) { return s.name; });
    auto statuses = distinct(db, QStringLiteral("状态"));
    if (!statuses)
        return statuses.status();
    auto payments = pick_lists::paymentMethods(db);
    if (!payments)
        return payments.status();
    lists.statuses = *statuses;
    lists.payments = *payments;
    return lists;
}

} // namespace velquor::waybill_register
