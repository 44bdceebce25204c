#include "core/waybills/issued_waybill.h"

#include "core/data/sql.h"

namespace velquor {

Result<IssuedWaybill> IssuedWaybill::load(const QSqlDatabase &db, const QString &number)
{
    auto headers = sql::rows(db, QStringLiteral("SELECT * FROM shd WHERE 送货单号=?"), {number});
    if (!headers)
        return headers.status();
    if (headers->isEmpty())
        return Result<IssuedWaybill>::failure(QStringLiteral("没有打印单号为“%1”的空运单。").arg(number));
    auto lines = sql::rows(db, QStringLiteral("SELECT * FROM shdsp WHERE 送货单号=? ORDER BY id"), {number});
    if (!lines)
        return lines.status();
    return IssuedWaybill{headers->first(), *lines};
}

} // namespace velquor
