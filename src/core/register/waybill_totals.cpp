/*
 * Computes a goods line's 金额 and a waybill's 航空运费, 总金额 and 大写金额, and writes the totals back to the
 * shd row from its stored lines and charges.
 */
#include "core/register/waybill_totals.h"

#include "core/data/sql.h"
#include "core/drafting/amount_in_capitals.h"
#include "core/util/number_format.h"
#include "core/util/text.h"

namespace velquor::waybill_register {

double lineAmount(const QVariant &chargeable, const QVariant &rate, const QVariant &discount)
{
    const double base = chargeable.toDouble() * rate.toDouble();
    // Example: 数量 12.5 at 售价 8 gives 100, and with 折扣 85 it gives 85. A null discount leaves the
    // base as it is, while a discount of 0 gives 0.
    return number::settle(discount.isNull() ? base : base * discount.toDouble() / 100);
}

Totals computeTotals(double lineCharges, double otherCharges)
{
    Totals t;
    t.freight = text::roundHalfEven(lineCharges, 2);
    // 总金额 is built from the already rounded freight: freight 100 and other charges 30 give 130.
    t.total = text::roundHalfEven(otherCharges + t.freight, 2);
    t.capitals = QStringLiteral("人民币") + AmountInCapitals(t.total);
    return t;
}

Status recomputeTotals(const QSqlDatabase &db, const QString &number)
{
    auto lines = sql::scalar(
        db, QStringLiteral("SELECT COALESCE(SUM(金额), 0.0) FROM shdsp WHERE 送货单号 = ?"), {number});
    if (!lines)
        return lines.status();
    auto others = sql::scalar(
        db,
        QStringLiteral("SELECT COALESCE(其它费用, 0) + COALESCE(燃油附加费, 0) + COALESCE(地面运费, 0) + "
                       "COALESCE(其它1费用, 0) + COALESCE(其它2费用, 0) FROM shd WHERE 送货单号 = ?"),
        {number});
    if (!others)
        return others.status();
    // Each charge is wrapped in COALESCE, so the sum is null only when no shd row matched; nothing
    // is written then. No lines give a freight of 0.
    if (others->isNull())
        return Status::success();
    const Totals t = computeTotals(lines->toDouble(), others->toDouble());
    return sql::exec(
        db, QStringLiteral("UPDATE shd SET 航空运费 = ?, 总金额 = ?, 大写金额 = ? WHERE 送货单号 = ?"),
        {t.freight, t.total, t.capitals, number});
}

} // namespace velquor::waybill_register
