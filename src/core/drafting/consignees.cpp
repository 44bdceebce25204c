#include "core/drafting/consignees.h"

#include "core/data/company_profile.h"
#include "core/data/sql.h"

namespace velquor {

Status AppendConsignee(const QSqlDatabase &db, const CompanyProfile &profile, const QString &shipperName,
                       const Consignee &consignee)
{
    if (!profile.appendConsignees())
        return Status::success();
    auto known =
        consignee.name.isEmpty()
            ? sql::scalar(db, QStringLiteral("SELECT 1 FROM shr LIMIT 1"))
            : sql::scalar(db, QStringLiteral("SELECT 1 FROM shr WHERE 收货人 = ? LIMIT 1"), {consignee.name});
    if (!known)
        return known.status();
    if (!known->isNull())
        return Status::success();
    return sql::exec(
        db, QStringLiteral("INSERT INTO shr (收货人, 地址, 邮编, 电话号码, 托运人) VALUES (?, ?, ?, ?, ?)"),
        {consignee.name, consignee.address, consignee.postcode, consignee.phone, shipperName});
}

} // namespace velquor
