/*
 * Finds the waybill template by its fixed file name in the data folder, loads it and rejects it
 * unless it holds every object in waybillObjectNames. prepare() then writes the filled values into
 * it and builds a PrintPage carrying the folder's printer calibrations, returning the first
 * failure along the way. sampleValues() sends a made-up header row and five goods lines through
 * FillWaybillForm, so a preview shows the same formatting a real fill gets.
 */
#include "print/waybill_template.h"

#include "print/template_file.h"
#include "print/waybill_fill.h"

#include <QDir>

namespace velquor::print::waybill_template {
namespace {

// The keys are the goods-grid column names that FillWaybillForm reads; the freight is chargeable
// weight times rate, e.g. 46 × 12.5 = 575.
QVariantMap sampleLine(const char *goods, double pieces, double weight, double chargeable, double rate)
{
    return {{QStringLiteral("散数"), pieces},
            {QStringLiteral("单位数量"), weight},
            {QStringLiteral("单位"), QStringLiteral("N")},
            {QStringLiteral("商品编号"), QStringLiteral("0008")},
            {QStringLiteral("数量"), chargeable},
            {QStringLiteral("售价"), rate},
            {QStringLiteral("金额"), chargeable * rate},
            {QStringLiteral("名称"), QString::fromUtf8(goods)}};
}

} // namespace

QString name()
{
    return QStringLiteral("空运提单格式(套打)");
}

QString path(const QString &dataDir)
{
    return QDir(dataDir).filePath(name() + QStringLiteral(".json"));
}

Result<Template> load(const QString &dataDir)
{
    auto tmpl = loadTemplate(path(dataDir));
    if (!tmpl)
        return tmpl;
    // A template that loads but lacks any waybill object is refused here, so later filling never
    // meets a missing object.
    if (Status st = checkObjects(*tmpl, waybillObjectNames()); !st)
        return st;
    return tmpl;
}

Result<PrintPage> prepare(const QString &dataDir, const QMap<QString, QString> &values)
{
    auto tmpl = load(dataDir);
    if (!tmpl)
        return tmpl.status();
    // Values are written into the template before the page is prepared; a failure returns before
    // the calibrations are read.
    if (Status st = applyValues(*tmpl, values); !st)
        return st;
    auto calibrations = PrinterCalibrations::load(dataDir);
    if (!calibrations)
        return calibrations.status();
    auto page = PrintPage::prepare(*tmpl);
    // Calibrations are attached only to a page that was prepared; a failed result is returned as
    // it is.
    if (page)
        page->setCalibrations(*calibrations);
    return page;
}

QMap<QString, QString> sampleValues()
{
    // The keys are the column names of a cust or shd row, as FillWaybillForm expects in a real
    // header.
    const QVariantMap header{
        {QStringLiteral("始发站"), QStringLiteral("上海浦东")},
        {QStringLiteral("目的站"), QStringLiteral("乌鲁木齐")},
        {QStringLiteral("客户名称"), QStringLiteral("上海华东精密仪器有限公司")},
        {QStringLiteral("送货地址"), QStringLiteral("上海市浦东新区张江路1188号3号楼")},
        {QStringLiteral("托运人邮编"), QStringLiteral("201203")},
        {QStringLiteral("联系电话"), QStringLiteral("021-58880000")},
        {QStringLiteral("收货人"), QStringLiteral("新疆天山医疗设备有限公司")},
        {QStringLiteral("收货地址"), QStringLiteral("乌鲁木齐市新市区北京南路368号")},
        {QStringLiteral("收货邮编"), QStringLiteral("830011")},
        {QStringLiteral("收货电话"), QStringLiteral("0991-3660000")},
        {QStringLiteral("结算注意事项"), QStringLiteral("月结\n客户编号 HD-018")},
        {QStringLiteral("运价协议号"), QStringLiteral("XY2024-035")},
        {QStringLiteral("填开代理人"), QStringLiteral("上海迅达航空货运代理有限公司")},
        {QStringLiteral("到达站1"), QStringLiteral("URC")},
        {QStringLiteral("第一承运人"), QStringLiteral("南方航空")},
        {QStringLiteral("到达站2"), QStringLiteral("KHG")},
        {QStringLiteral("承运人2"), QStringLiteral("南方航空")},
        {QStringLiteral("到达站3"), QString()},
        {QStringLiteral("承运人3"), QString()},
        {QStringLiteral("航班1"), QStringLiteral("CZ6886")},
        {QStringLiteral("日期1"), QStringLiteral("2024-05-02")},
        {QStringLiteral("航班2"), QStringLiteral("CZ6821")},
        {QStringLiteral("日期2"), QStringLiteral("2024-05-03")},
        {QStringLiteral("运输声明价值"), QStringLiteral("NVD")},
        {QStringLiteral("运输保险价值"), QStringLiteral("XXX")},
        {QStringLiteral("储运注意事项及其它"), QStringLiteral("精密仪器，小心轻放，请勿倒置")},
        {QStringLiteral("预付"), 1},
        {QStringLiteral("到付"), 0},
        {QStringLiteral("其它费用"), 20},
        {QStringLiteral("航空运费"), 1737.5},
        {QStringLiteral("燃油附加费"), 120},
        {QStringLiteral("地面运费"), 60},
        {QStringLiteral("其它1费用"), 15},
        {QStringLiteral("其它2费用名称"), QStringLiteral("保险费")},
        {QStringLiteral("其它2费用"), 30},
        {QStringLiteral("总金额"), 1982.5},
        {QStringLiteral("收款方式"), QStringLiteral("现金")},
        {QStringLiteral("填开日期"), QStringLiteral("2024-05-01")},
        {QStringLiteral("填开地点"), QStringLiteral("上海")},
    };
    // Exactly five lines, one per form row, so the preview fills every goods row and needs no
    // continuation page.
    const QList<QVariantMap> lines{
        sampleLine("医疗仪器配件", 3, 45.5, 46, 12.5),   sampleLine("电子元件", 2, 18, 18, 12.5),
        sampleLine("精密量具（木箱）", 1, 32, 32, 12.5), sampleLine("说明书及资料", 1, 3.2, 4, 12.5),
        sampleLine("仪器外壳", 4, 38.8, 39, 12.5),
    };
    // The totals come to 11 pieces, 137.5 kg, and freight of (46 + 18 + 32 + 4 + 39) × 12.5 =
    // 1737.5, the same figure the header gives for 航空运费.
    return FillWaybillForm(header, lines, waybillTotals(lines));
}

} // namespace velquor::print::waybill_template
