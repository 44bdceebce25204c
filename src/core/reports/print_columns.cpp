/*
 * Holds the fixed list of switchable columns of the statement report and loads and saves their
 * on/off flags in the table tjdylm. Each switch pairs a field, which is the tjdylm column and the
 * key of the report column, with a caption. read() and write() walk the list, and
 * ApplyPrintColumns() turns the saved flags into visibility for the report's columns.
 */
#include "core/reports/print_columns.h"

#include "core/data/dialect.h"
#include "core/data/sql.h"
#include "core/data/transaction.h"
#include "core/reports/report_columns.h"

namespace velquor::reports {
namespace {

QList<PrintColumnSwitch> buildSwitches()
{
    // Captions repeat (到达站, 承运人, 其它费用 and 航空运费 each appear more than once), so only the field
    // identifies a switch.
    const std::initializer_list<std::pair<const char *, const char *>> pairs = {
        // Dialog column 1
        {"日期", "日期"},
        {"始发站", "始发站"},
        {"目的站", "目的站"},
        {"送货单号", "打印单号"},
        {"客户名称", "托运人"},
        {"送货地址", "托运地址"},
        {"托运人邮编", "托运人邮编"},
        {"联系电话", "托运电话"},
        {"总金额", "总金额"},
        {"状态", "状态"},
        {"收款方式", "收款方式"},
        {"收货人", "收货人"},
        {"收货地址", "收货地址"},
        // Dialog column 2
        {"收货邮编", "收货邮编"},
        {"收货电话", "收货电话"},
        {"结算注意事项", "结算注意事项"},
        {"运价协议号", "运价协议号"},
        {"填开代理人", "填开代理人"},
        {"到达站1", "到达站"},
        {"第一承运人", "第一承运人"},
        {"到达站2", "到达站"},
        {"承运人2", "承运人"},
        {"到达站3", "到达站"},
        {"承运人3", "承运人"},
        {"航班1", "航班1"},
        {"日期1", "航班日期1"},
        // Dialog column 3
        {"航班2", "航班2"},
        {"日期2", "航班日期2"},
        {"运输声明价值", "运输声明价值"},
        {"运输保险价值", "运输保险价值"},
        {"储运注意事项及其它", "储运注意事项及其它"},
        {"预付", "预付"},
        {"到付", "到付"},
        {"其它费用", "其它费用"},
        {"航空运费", "航空运费"},
        {"燃油附加费", "燃油附加费"},
        {"地面运费", "地面运费"},
        {"其它1费用", "其它费用"},
        {"其它2费用", "其它费用"},
        // Dialog column 4
        {"填开日期", "填开日期"},
        {"填开地点", "填开地点"},
        {"散数", "件数"},
        {"单位数量", "毛重"},
        {"单位", "运价种类"},
        {"商品编号", "商品代号"},
        {"数量", "计费重量"},
        {"售价", "费率"},
        {"金额", "航空运费"},
        {"名称", "货物品名"}};
    QList<PrintColumnSwitch> out;
    for (const auto &[field, caption] : pairs)
        out.append({QString::fromUtf8(field), QString::fromUtf8(caption)});
    return out;
}

} // namespace

const QList<PrintColumnSwitch> &printColumnSwitches()
{
    // Built once and shared; its order fixes the column order of the INSERT in write().
    static const QList<PrintColumnSwitch> all = buildSwitches();
    return all;
}

Result<PrintColumns> PrintColumns::read(const QSqlDatabase &db)
{
    auto rows = sql::rows(db, QStringLiteral("SELECT * FROM tjdylm LIMIT 1"));
    if (!rows)
        return Result<PrintColumns>::failure(QStringLiteral("不能读取对账单打印栏目：") + rows.error());
    PrintColumns out;
    // With an empty table rows->value(0) is an empty map, so every switch is read from an empty
    // variant through sql::flag().
    const QVariantMap row = rows->value(0);
    for (const PrintColumnSwitch &s : printColumnSwitches())
        out.set(s.field, sql::flag(row.value(s.field)));
    return out;
}

Status PrintColumns::write(const QSqlDatabase &db) const
{
    // Each field is quoted through dialect::quoteIdentifier(), since it is used as a column name.
    QStringList names, assignments;
    QVariantList values;
    for (const PrintColumnSwitch &s : printColumnSwitches()) {
        names.append(dialect::quoteIdentifier(s.field));
        assignments.append(dialect::quoteIdentifier(s.field) + QStringLiteral(" = ?"));
        values.append(shows(s.field) ? 1 : 0);
    }
    WriteTransaction tx(db);
    Status st = tx.begin();
    // The row count is read inside the transaction, so the choice between UPDATE and INSERT sees
    // the table as it is when written.
    auto present = st ? sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM tjdylm")) : Result<QVariant>(st);
    if (present) {
        if (present->toInt() > 0) {
            // This UPDATE has no WHERE clause and sets every row of tjdylm.
            st = sql::exec(db, QStringLiteral("UPDATE tjdylm SET ") + assignments.join(QStringLiteral(", ")),
                           values);
        } else {
            // One placeholder per switch: the 49 switches give 49 marks.
            const QStringList marks(values.size(), QStringLiteral("?"));
            st = sql::exec(db,
                           QStringLiteral("INSERT INTO tjdylm (%1) VALUES (%2)")
                               .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                           values);
        }
    } else {
        st = present.status();
    }
    if (st)
        st = tx.commit();
    // Every failure, of begin, count, write or commit, gets the same prefix.
    if (!st)
        return Status::failure(QStringLiteral("不能保存对账单打印栏目：") + st.error());
    return Status::success();
}

QList<bool> ApplyPrintColumns(QList<bool> visible, const PrintColumns &settings)
{
    // The list is taken by value and returned changed; a switch with no report column (index below
    // 0) or one beyond the list leaves it untouched, and columns without a switch keep their
    // incoming visibility.
    for (const PrintColumnSwitch &s : printColumnSwitches()) {
        const int column = reportColumnIndex(s.field);
        if (column >= 0 && column < visible.size())
            visible[column] = settings.shows(s.field);
    }
    return visible;
}

} // namespace velquor::reports
