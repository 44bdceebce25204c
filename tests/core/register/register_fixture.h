/*
 * Helpers that write rows straight into the shd waybill table and the shdsp goods-line table
 * through execOrFail, so tests can build register data without going through the code under test.
 */
#pragma once

#include "support/temp_session.h"

#include <QVariantMap>

namespace velquor::testing {

/// Writes one issued waybill; `fields` override the defaults (shd column -> value).
inline void addWaybill(const QSqlDatabase &db, const QString &number, const QVariantMap &fields = {})
{
    // The defaults give every column a value and set all charges to zero, so a test names only the
    // fields that tell its rows apart.
    QVariantMap row = {{"送货单号", number},     {"日期", "2024-05-01"}, {"状态", "未打印"},
                       {"客户名称", "华强电子"}, {"其它费用", 0},        {"航空运费", 0},
                       {"燃油附加费", 0},        {"地面运费", 0},        {"其它1费用", 0},
                       {"其它2费用", 0},         {"总金额", 0},          {"收款方式", "现金"}};
    // An override replaces the default under the same key, and a key that has no default adds
    // another column to the insert.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        row.insert(it.key(), it.value());
    // There is one placeholder per column. keys() and values() of one QVariantMap come in the same
    // key order, so column names and bound values line up.
    QStringList marks(row.size(), "?");
    execOrFail(db, "INSERT INTO shd (" + row.keys().join(", ") + ") VALUES (" + marks.join(", ") + ")",
               row.values());
}

/// Writes one goods line of a waybill.
inline void addLine(const QSqlDatabase &db, const QString &number, int id, const QString &code,
                    const QString &name, double amount = 0)
{
    // Quantity is fixed at 1 and both price and amount bind `amount`, so a line's amount always
    // equals its price.
    execOrFail(db,
               "INSERT INTO shdsp (送货单号, id, 商品编号, 名称, 数量, 售价, 金额, 客户名称) VALUES (?, ?, "
               "?, ?, 1, ?, ?, '华强电子')",
               {number, id, code, name, amount, amount});
}

} // namespace velquor::testing
