#include "register/waybill_totals.h"

#include "data/sql.h"
#include "drafting/amount_in_capitals.h"
#include "util/number_format.h"
#include "util/text.h"

namespace velquor::waybill_register {

double lineAmount(const QVariant &chargeable, const QVariant &rate, const QVariant &discount)
{
    const double base = chargeable.toDouble() * rate.toDouble();
    return number::settle(discount.isNull() ? base : base * discount.toDouble() / 100);
}

Status recomputeTotals(const QSqlDatabase &db, const QString &number)
{
    auto lines =
        sql::scalar(db, QStringLiteral("SELECT TOTAL(金额) FROM shdsp WHERE 送货单号 = ?"), {number});
    if (!lines)
        return lines.status();
    const double freight = text::roundHalfEven(lines->toDouble(), 2);
    auto others = sql::scalar(
        db,
        QStringLiteral("SELECT IFNULL(其它费用, 0) + IFNULL(燃油附加费, 0) + IFNULL(地面运费, 0) + "
                       "IFNULL(其它1费用, 0) + IFNULL(其它2费用, 0) FROM shd WHERE 送货单号 = ?"),
        {number});
    if (!others)
        return others.status();
    if (others->isNull())
        return Status::success();
    const double total = text::roundHalfEven(others->toDouble() + freight, 2);
    return sql::exec(
        db, QStringLiteral("UPDATE shd SET 航空运费 = ?, 总金额 = ?, 大写金额 = ? WHERE 送货单号 = ?"),
        {freight, total, QString(QStringLiteral("人民币") + AmountInCapitals(total)), number});
}

} // namespace velquor::waybill_register
