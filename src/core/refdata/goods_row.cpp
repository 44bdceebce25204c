/*
 * Looks up one sp row by goods code, taking the lowest 编号 when several match. A query failure
 * passes its status on, and no match is a failure naming the code.
 */
#include "core/refdata/goods_row.h"

#include "core/data/sql.h"

namespace velquor {

Result<QVariantMap> goodsRowByCode(const QSqlDatabase &db, const QString &code)
{
    auto rows =
        sql::rows(db, QStringLiteral("SELECT * FROM sp WHERE 商品编号=? ORDER BY 编号 LIMIT 1"), {code});
    if (!rows)
        return rows.status();
    if (rows->isEmpty())
        return Result<QVariantMap>::failure(QStringLiteral("商品资料中没有商品编号为“%1”的商品。").arg(code));
    return rows->first();
}

} // namespace velquor
