/*
 * Loads an issued waybill from the register. It reads the shd header, then the shdsp lines ordered
 * by id, attaches to each line the size description found under its id, and finally reads the
 * carrier air waybill number. Any failing step returns its status at once.
 */
#include "core/waybills/issued_waybill.h"

#include "core/data/sql.h"
#include "core/drafting/dimensions.h"
#include "core/waybills/awb_number.h"

namespace velquor {

Result<IssuedWaybill> IssuedWaybill::load(const QSqlDatabase &db, const QString &number)
{
    auto headers = sql::rows(db, QStringLiteral("SELECT * FROM shd WHERE 送货单号=?"), {number});
    if (!headers)
        return headers.status();
    // An unknown number is a failure, not an empty waybill.
    if (headers->isEmpty())
        return Result<IssuedWaybill>::failure(QStringLiteral("没有打印单号为“%1”的空运单。").arg(number));
    auto lines = sql::rows(db, QStringLiteral("SELECT * FROM shdsp WHERE 送货单号=? ORDER BY id"), {number});
    if (!lines)
        return lines.status();
    auto sizes = dimensions::describeWaybill(db, number);
    if (!sizes)
        return sizes.status();
    for (QVariantMap &line : *lines)
        line.insert(dimensions::describedKey, sizes->value(line.value(QStringLiteral("id")).toLongLong()));
    auto awb = awb_number::ofWaybill(db, number);
    if (!awb)
        return awb.status();
    // Only the first shd row is used when more than one matches the number.
    return IssuedWaybill{headers->first(), *lines, *awb};
}

} // namespace velquor
