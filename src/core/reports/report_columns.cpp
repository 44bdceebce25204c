/*
 * Builds the fixed list of 50 report grid columns once and answers lookups on it: a field's
 * position, the kinds' display names and which columns each kind shows. buildColumns gives each
 * GridColumn a title override, a type taken from the shd and shdsp schema, a width and a sum
 * marker. reportColumns caches the result, and reportColumnIndex and visibleColumns both search
 * that cached list, so a field's position everywhere is its place in the list inside buildColumns.
 */
#include "core/reports/report_columns.h"

#include "core/data/schema.h"

#include <QHash>

namespace velquor::reports {
namespace {

QList<GridColumn> buildColumns()
{
    // A field missing here keeps its own name as its title. 金额 takes the caption 航空运费, which is
    // also the title of the field 航空运费, so two columns can share a header and only the field tells
    // them apart.
    const QHash<QString, QString> titles = {{QStringLiteral("送货单号"), QStringLiteral("打印单号")},
                                            {QStringLiteral("客户名称"), QStringLiteral("托运人")},
                                            {QStringLiteral("送货地址"), QStringLiteral("托运地址")},
                                            {QStringLiteral("联系电话"), QStringLiteral("托运电话")},
                                            {QStringLiteral("散数"), QStringLiteral("件数")},
                                            {QStringLiteral("单位数量"), QStringLiteral("毛重")},
                                            {QStringLiteral("单位"), QStringLiteral("运价种类")},
                                            {QStringLiteral("商品编号"), QStringLiteral("商品代号")},
                                            {QStringLiteral("数量"), QStringLiteral("计费重量")},
                                            {QStringLiteral("售价"), QStringLiteral("费率")},
                                            {QStringLiteral("金额"), QStringLiteral("航空运费")},
                                            {QStringLiteral("名称"), QStringLiteral("货物名称")}};
    // These four columns get a footer sum. sumColumns in the model and the SQL totals list the
    // same four fields in this same order.
    const QStringList sums = {QStringLiteral("散数"), QStringLiteral("单位数量"), QStringLiteral("数量"),
                              QStringLiteral("金额")};
    // A statement row holds columns of both the waybill and its goods lines.
    QHash<QString, schema::ColumnType> types;
    // Both tables go into one lookup; where a name exists in both, insert keeps the shdsp type
    // because that table is read second.
    for (const QString &table : {QStringLiteral("shd"), QStringLiteral("shdsp")})
        for (const schema::Column &c : schema::findTable(table)->columns)
            types.insert(c.name, c.type);

    QList<GridColumn> out;
    // The order of this list fixes every column index: reportColumnIndex, visibleColumns,
    // statementColumnsSql and the model's row layout all follow it, so inserting a name shifts
    // every later index.
    for (const char *name : {"日期",
                             "始发站",
                             "目的站",
                             "送货单号",
                             "客户名称",
                             "送货地址",
                             "托运人邮编",
                             "联系电话",
                             "总金额",
                             "状态",
                             "收款方式",
                             "收货人",
                             "收货地址",
                             "收货邮编",
                             "收货电话",
                             "结算注意事项",
                             "运价协议号",
                             "填开代理人",
                             "到达站1",
                             "第一承运人",
                             "到达站2",
                             "承运人2",
                             "到达站3",
                             "承运人3",
                             "航班1",
                             "日期1",
                             "航班2",
                             "日期2",
                             "运输声明价值",
                             "运输保险价值",
                             "储运注意事项及其它",
                             "预付",
                             "到付",
                             "其它费用",
                             "航空运费",
                             "燃油附加费",
                             "地面运费",
                             "其它1费用",
                             "其它2费用",
                             "填开日期",
                             "填开地点",
                             "散数",
                             "单位数量",
                             "单位",
                             "商品编号",
                             "数量",
                             "售价",
                             "月份",
                             "金额",
                             "名称"}) {
        const QString field = QString::fromUtf8(name);
        const QString title = titles.value(field, field);
        const int width = field == QStringLiteral("月份") ? 60 : field == QStringLiteral("名称") ? 300 : 100;
        GridColumn c;
        // A field with no schema column, such as the computed 月份, falls back to Text.
        switch (types.value(field, schema::ColumnType::Text)) {
        case schema::ColumnType::Real:
            c = GridColumn::number(field, title, width);
            break;
        case schema::ColumnType::Date:
            c = GridColumn::date(field, title, width);
            break;
        case schema::ColumnType::Bool:
            c = GridColumn::mark(field, title, width);
            break;
        default:
            c = GridColumn::text(field, title, width);
        }
        out.append(sums.contains(field) ? c.sum() : c);
    }
    return out;
}

} // namespace

const QList<GridColumn> &reportColumns()
{
    // Built on the first call and reused afterwards; the returned reference stays valid for the
    // rest of the program.
    static const QList<GridColumn> all = buildColumns();
    return all;
}

int reportColumnIndex(const QString &field)
{
    const QList<GridColumn> &all = reportColumns();
    // Linear search; the field names in the list are unique, so the first match is the only one.
    for (int i = 0; i < all.size(); ++i)
        if (all[i].field == field)
            return i;
    return -1;
}

QString kindName(ReportKind kind)
{
    switch (kind) {
    case ReportKind::Statement:
        return QStringLiteral("空运对账单");
    case ReportKind::ShipperMonth:
        return QStringLiteral("空运统计报表(客户、月份)");
    case ReportKind::Shipper:
        return QStringLiteral("空运统计报表(客户)");
    case ReportKind::Month:
        return QStringLiteral("空运统计报表(月份)");
    }
    // Reached only for a value outside the four enumerators.
    return {};
}

const QList<ReportKind> &allKinds()
{
    static const QList<ReportKind> kinds = {ReportKind::Statement, ReportKind::ShipperMonth,
                                            ReportKind::Shipper, ReportKind::Month};
    return kinds;
}

std::optional<ReportKind> kindFromName(const QString &name)
{
    // Any name that differs in even one character, such as an extra space or other brackets,
    // yields nullopt.
    for (ReportKind k : allKinds())
        if (kindName(k) == name)
            return k;
    return std::nullopt;
}

QList<bool> visibleColumns(ReportKind kind)
{
    const int count = int(reportColumns().size());
    // Every field looked up below is in the built list, so none of these lookups gives -1.
    const int month = reportColumnIndex(QStringLiteral("月份"));
    if (kind == ReportKind::Statement) {
        // Statement: the 49 other columns are shown and 月份 is hidden, since a statement row fills
        // it with empty text.
        QList<bool> out(count, true);
        out[month] = false;
        return out;
    }
    // Grouped kinds show only their key columns and 金额. Traced: ShipperMonth shows 客户名称, 月份 and
    // 金额; Shipper shows 客户名称 and 金额; Month shows 月份 and 金额.
    QList<bool> out(count, false);
    out[reportColumnIndex(QStringLiteral("金额"))] = true;
    if (kind != ReportKind::Month)
        out[reportColumnIndex(QStringLiteral("客户名称"))] = true;
    if (kind != ReportKind::Shipper)
        out[month] = true;
    return out;
}

} // namespace velquor::reports
