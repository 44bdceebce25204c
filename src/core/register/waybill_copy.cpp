/*
 * Replaces one shipper's draft goods lines in cust_sp with the goods lines of one waybill in
 * shdsp, inside a single write transaction. It checks that the waybill exists, then clears the
 * shipper's draft lines and inserts copies, committing only when every step succeeded.
 */
#include "core/register/waybill_copy.h"

#include "core/data/sql.h"
#include "core/data/transaction.h"
#include "core/drafting/dimensions.h"

namespace velquor::waybill_register {

Outcome copyGoodsToDraft(const QSqlDatabase &db, const QString &number, const QString &shipper)
{
    if (number.isEmpty() || shipper.isEmpty())
        return Outcome::nothing();
    WriteTransaction tx(db);
    if (Status st = tx.begin(); !st)
        return Outcome::failed(st.error());
    // A waybill without lines empties the draft; only a missing waybill leaves it alone.
    auto found = sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM shd WHERE 送货单号 = ?"), {number});
    if (!found)
        return Outcome::failed(found.error());
    if (found->toInt() == 0)
        return Outcome::nothing();
    if (Status st = dimensions::forgetDraftLinesOf(db, shipper); !st)
        return Outcome::failed(st.error());
    if (Status st = sql::exec(db, QStringLiteral("DELETE FROM cust_sp WHERE 客户名称 = ?"), {shipper}); !st)
        return Outcome::failed(st.error());
    // One list names both the insert targets and the selected source columns, so they match by
    // position. id is absent, so the copies get new ids, while ORDER BY id keeps the waybill's
    // line order.
    const QString copied = QStringLiteral(
        "商品编号, 名称, 规格型号, 产地, 单位, 数量, 售价, 金额, 备注, 类别, 折扣, 条码, 散数, "
        "散数单价, 其它1, 其它2, 其它3, 税率, 含税单价, 税额, 单位数量, 散数单位, 采购单号");
    const Status st =
        sql::exec(db,
                  QStringLiteral("INSERT INTO cust_sp (") + copied + QStringLiteral(", 客户名称) SELECT ") +
                      copied + QStringLiteral(", ? FROM shdsp WHERE 送货单号 = ? ORDER BY id"),
                  {shipper, number});
    if (!st)
        return Outcome::failed(st.error());
    return Outcome::of(tx.commit());
}

} // namespace velquor::waybill_register
