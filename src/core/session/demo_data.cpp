/*
 * Fills an empty data file with a sample company: its profile, station, carrier and flight lists,
 * a goods catalogue, a tree of shippers with draft lines and consignees, and eight issued
 * waybills. Every write goes through one Writer. Writer keeps the first failure and turns every
 * later write into a no-op, so the steps run in a fixed order without checking each other. fill
 * wraps everything in one write transaction and commits only when the writer's status is still a
 * success.
 */
#include "core/session/demo_data.h"

#include "core/context/context.h"
#include "core/data/sql.h"
#include "core/data/transaction.h"
#include "core/drafting/charges.h"
#include "core/register/waybill_status.h"
#include "core/util/number_format.h"

namespace velquor::demo_data {
namespace {

// Carries the connection and the first failure, so the caller checks status once at the end
// instead of after every statement.
struct Writer
{
    QSqlDatabase db;
    // Starts as success and is set only by the first failing step; every method returns at once
    // after that.
    Status status = Status::success();

    void insert(const QString &statement, const QVariantList &args)
    {
        if (!status)
            return;
        // The failure message ends with the statement text, so the report shows which sample row
        // did not go in.
        if (auto q = sql::run(db, statement, args); !q)
            status = Status::failure(q.error() + u'\n' + statement);
    }
    qint64 insertShipper(const QString &statement, const QVariantList &args)
    {
        if (!status)
            return 0;
        // sql::insert hands back the new row's psid, which shipper() returns for use as the
        // fatherid of the children.
        auto key = sql::insert(db, statement, args, QStringLiteral("psid"));
        if (!key) {
            status = Status::failure(key.error() + u'\n' + statement);
            // Returns 0 here and when skipped. Children built on it are skipped too, because
            // status has already failed, so 0 never becomes a real parent.
            return 0;
        }
        return *key;
    }
    void many(const QString &statement, const QList<QVariantList> &rows)
    {
        for (const QVariantList &r : rows)
            insert(statement, r);
    }
};

void referenceLists(Writer &w)
{
    // There is no WHERE, so every row of 销货单位 is set; fill reloads this profile after commit.
    w.insert(QStringLiteral(
                 "UPDATE 销货单位 SET 中文名称 = ?, 英文名称 = ?, 中文简称 = ?, 公司地址 = ?, 公司电话 = ?, "
                 "联系人 = ?, 月天格式 = ?, 是否追加 = 1, 是否删除 = 0, 是否按客户 = 0"),
             {QStringLiteral("深圳市瑞翔航空货运代理有限公司"), QStringLiteral("Ruixiang Air Cargo Agency"),
              QStringLiteral("瑞翔货代"), QStringLiteral("深圳市宝安区机场南路88号"),
              QStringLiteral("0755-27770000"), QStringLiteral("陈小姐"), QStringLiteral("每天从1开始")});
    for (const char *s : {"深圳", "广州", "上海", "北京", "杭州"})
        w.insert(QStringLiteral("INSERT INTO sfz (始发站) VALUES (?)"), {QString::fromUtf8(s)});
    const QList<QVariantList> destinations = {{QStringLiteral("北京"), QStringLiteral("PEK")},
                                              {QStringLiteral("上海"), QStringLiteral("PVG")},
                                              {QStringLiteral("广州"), QStringLiteral("CAN")},
                                              {QStringLiteral("成都"), QStringLiteral("CTU")},
                                              {QStringLiteral("乌鲁木齐"), QStringLiteral("URC")},
                                              {QStringLiteral("哈尔滨"), QStringLiteral("HRB")},
                                              {QStringLiteral("昆明"), QStringLiteral("KMG")},
                                              {QStringLiteral("西安"), QStringLiteral("XIY")}};
    w.many(QStringLiteral("INSERT INTO mdz (目的站, 三字码) VALUES (?, ?)"), destinations);
    for (const char *s : {"北京", "上海", "成都", "西安", "郑州"})
        w.insert(QStringLiteral("INSERT INTO ddz (到达站) VALUES (?)"), {QString::fromUtf8(s)});
    for (const char *s :
         {"CZ 中国南方航空", "CA 中国国际航空", "MU 中国东方航空", "ZH 深圳航空", "HU 海南航空"})
        w.insert(QStringLiteral("INSERT INTO cyr (承运人) VALUES (?)"), {QString::fromUtf8(s)});
    // Flight codes are plain ASCII, hence fromLatin1; the Chinese names above need fromUtf8.
    for (const char *s : {"CZ3151", "CA1306", "MU5332", "ZH9101", "HU7705", "CZ6902"})
        w.insert(QStringLiteral("INSERT INTO kyhb (航班) VALUES (?)"), {QString::fromLatin1(s)});
}

void goods(Writer &w)
{
    // Values follow the INSERT's columns: 编号, 客户名称, 商品编号, 名称, 类别, 单位, 售价. Only item 5 names a
    // shipper; the others leave 客户名称 empty.
    const QList<QVariantList> rows = {
        {1, QString(), QStringLiteral("8471"), QStringLiteral("电子产品"), QStringLiteral("普货"),
         QStringLiteral("N"), 6.8},
        {2, QString(), QStringLiteral("6204"), QStringLiteral("服装"), QStringLiteral("普货"),
         QStringLiteral("N"), 5.5},
        {3, QString(), QStringLiteral("0306"), QStringLiteral("鲜活海产品"), QStringLiteral("鲜活"),
         QStringLiteral("Q"), 9.2},
        {4, QString(), QStringLiteral("4901"), QStringLiteral("印刷品"), QStringLiteral("普货"),
         QStringLiteral("N"), 4.6},
        {5, QStringLiteral("华强电子"), QStringLiteral("8542"), QStringLiteral("集成电路"),
         QStringLiteral("贵重"), QStringLiteral("C"), 12.5},
    };
    w.many(
        QStringLiteral(
            "INSERT INTO sp (编号, 客户名称, 商品编号, 名称, 类别, 单位, 售价) VALUES (?, ?, ?, ?, ?, ?, ?)"),
        rows);
}

qint64 shipper(Writer &w, qint64 father, const QString &name, const QString &address, const QString &phone)
{
    // The placeholders take parent, name, address and phone. Postcode, origin, first carrier,
    // agent, place, payment method, prepaid flag and the zeroed charges are the same for every
    // sample shipper. A root node passes father 0.
    return w.insertShipper(
        QStringLiteral(
            "INSERT INTO cust (fatherid, 客户名称, 送货地址, 联系电话, 托运人邮编, 始发站, 第一承运人, "
            "填开代理人, 填开地点, 收款方式, 预付, 其它费用, 航空运费, 燃油附加费, 地面运费, 其它1费用, "
            "其它2费用, 总金额) VALUES (?, ?, ?, ?, '518000', '深圳', 'CZ 中国南方航空', "
            "'瑞翔货代', '深圳', '现金', 1, 0, 0, 0, 0, 0, 0, 0)"),
        {father, name, address, phone});
}

void line(Writer &w, const QString &shipperName, double pieces, double gross, const QString &rateClass,
          const QString &code, double chargeable, double rate, const QString &goodsName)
{
    // 金额 is chargeable × rate settled through the general format, so 46 × 6.8 is stored as 312.8,
    // the figure the line shows. Lines reach their draft by shipper name, not by psid.
    w.insert(QStringLiteral(
                 "INSERT INTO cust_sp (客户名称, 散数, 单位数量, 单位, 商品编号, 数量, 售价, 金额, 名称) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {shipperName, pieces, gross, rateClass, code, chargeable, rate,
              number::settle(chargeable * rate), goodsName});
}

/// Each draft's 航空运费 follows its lines and 总金额 its six charges, as the drafting page keeps
/// them, so that a sample issued and printed at once shows a consistent form.
void draftTotals(Writer &w)
{
    if (!w.status)
        return;
    // Takes every cust row, group nodes included. A row with no lines sums to 0.0 through
    // COALESCE.
    auto drafts = sql::rows(w.db, QStringLiteral("SELECT * FROM cust"));
    if (!drafts) {
        w.status = drafts.status();
        return;
    }
    for (const QVariantMap &draft : *drafts) {
        const QString name = draft.value(QStringLiteral("客户名称")).toString();
        auto lines = sql::scalar(
            w.db, QStringLiteral("SELECT COALESCE(SUM(金额), 0.0) FROM cust_sp WHERE 客户名称 = ?"), {name});
        if (!lines) {
            w.status = lines.status();
            return;
        }
        // For 华强电子 the lines sum to 312.8 + 125 = 437.8 before weightCharge is applied.
        const double freight = charges::weightCharge(lines->toDouble());
        QStringList texts;
        // charges::total takes the charges as texts in chargeColumns order. 航空运费 uses the freight
        // just computed; the others use the stored values, which are all 0 for a sample shipper.
        for (const QString &column : charges::chargeColumns())
            texts.append(column == QStringLiteral("航空运费")
                             ? number::format(freight)
                             : number::format(draft.value(column).toDouble()));
        const auto total = charges::total(texts);
        if (!total) {
            w.status = total.status();
            return;
        }
        // Keyed by psid, so each draft row is updated on its own.
        w.insert(QStringLiteral("UPDATE cust SET 航空运费 = ?, 总金额 = ? WHERE psid = ?"),
                 {freight, *total, draft.value(QStringLiteral("psid"))});
    }
}

void shippersAndDrafts(Writer &w)
{
    // Builds the tree: 华南区 holds 深圳客户 (华强电子, 宝安服装厂) and 广州客户 (黄埔海鲜行); 华东区 holds 浦东印务; 散客 is a
    // childless root. Each parent is inserted before its children because they need its id.
    const qint64 south = shipper(w, 0, QStringLiteral("华南区"), QString(), QString());
    const qint64 shenzhen = shipper(w, south, QStringLiteral("深圳客户"), QString(), QString());
    shipper(w, shenzhen, QStringLiteral("华强电子"), QStringLiteral("深圳市福田区华强北路1号"),
            QStringLiteral("0755-83330001"));
    shipper(w, shenzhen, QStringLiteral("宝安服装厂"), QStringLiteral("深圳市宝安区西乡大道22号"),
            QStringLiteral("0755-27880022"));
    const qint64 guangzhou = shipper(w, south, QStringLiteral("广州客户"), QString(), QString());
    shipper(w, guangzhou, QStringLiteral("黄埔海鲜行"), QStringLiteral("广州市黄埔区港前路5号"),
            QStringLiteral("020-82220005"));
    const qint64 east = shipper(w, 0, QStringLiteral("华东区"), QString(), QString());
    shipper(w, east, QStringLiteral("浦东印务"), QStringLiteral("上海市浦东新区张江路100号"),
            QStringLiteral("021-50800100"));
    shipper(w, 0, QStringLiteral("散客"), QString(), QString());

    // Only 华强电子's draft gets a route, flight, consignee and handling note; its consignee matches
    // the first shr row.
    w.insert(
        QStringLiteral(
            "UPDATE cust SET 目的站 = '北京', 到达站1 = '北京', 到达站2 = 'PEK', 航班1 = 'CZ3151', "
            "收货人 = '北京中关村电子城', 收货地址 = '北京市海淀区中关村大街1号', 收货邮编 = '100080', "
            "收货电话 = '010-62550001', 储运注意事项及其它 = '易碎物品，小心轻放' WHERE 客户名称 = '华强电子'"),
        {});
    // Lines go in after the shippers and before draftTotals, which reads their sums. 浦东印务 gets no
    // line, so its sum is 0.
    line(w, QStringLiteral("华强电子"), 3, 45.5, QStringLiteral("N"), QStringLiteral("8471"), 46, 6.8,
         QStringLiteral("电子产品"));
    line(w, QStringLiteral("华强电子"), 1, 8, QStringLiteral("C"), QStringLiteral("8542"), 10, 12.5,
         QStringLiteral("集成电路"));
    line(w, QStringLiteral("宝安服装厂"), 12, 180, QStringLiteral("N"), QStringLiteral("6204"), 180, 5.5,
         QStringLiteral("服装"));
    line(w, QStringLiteral("黄埔海鲜行"), 6, 96, QStringLiteral("Q"), QStringLiteral("0306"), 100, 9.2,
         QStringLiteral("鲜活海产品"));
    w.many(QStringLiteral("INSERT INTO shr (收货人, 地址, 邮编, 电话号码, 托运人) VALUES (?, ?, ?, ?, ?)"),
           {{QStringLiteral("北京中关村电子城"), QStringLiteral("北京市海淀区中关村大街1号"),
             QStringLiteral("100080"), QStringLiteral("010-62550001"), QStringLiteral("华强电子")},
            {QStringLiteral("成都春熙商贸"), QStringLiteral("成都市锦江区春熙路8号"),
             QStringLiteral("610016"), QStringLiteral("028-86660008"), QStringLiteral("宝安服装厂")},
            {QStringLiteral("昆明滇池酒楼"), QStringLiteral("昆明市西山区滇池路20号"),
             QStringLiteral("650228"), QStringLiteral("0871-64300020"), QStringLiteral("黄埔海鲜行")}});
    // Must stay last, since it reads the lines and charges written above.
    draftTotals(w);
}

void issuedWaybills(Writer &w, const QDate &today)
{
    using namespace waybill_register;
    // Eight waybills, one per status, with printed used twice.
    const QStringList statuses = {unprinted, printed, signedBack, posted, paid, voided, outsourced, printed};
    const QStringList shippers = {QStringLiteral("华强电子"), QStringLiteral("宝安服装厂"),
                                  QStringLiteral("黄埔海鲜行"), QStringLiteral("浦东印务")};
    for (int i = 0; i < statuses.size(); ++i) {
        // Dates run from today − 8 for i = 0 to today − 1 for i = 7, one day apart, so the number
        // yyyyMMdd0001 never repeats.
        const QDate day = today.addDays(-(statuses.size() - i));
        const QString number = day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("0001");
        const QString who = shippers[i % shippers.size()];
        // Worked case: i = 2 gives weight 50 and freight 325, so 总金额 is 355 (325 + 20 fuel + 10
        // ground). Its shipper is 黄埔海鲜行 and its status signedBack.
        const double weight = 20 + 15 * i;
        const double freight = weight * 6.5;
        w.insert(
            QStringLiteral(
                "INSERT INTO shd (送货单号, 日期, 状态, 客户名称, 始发站, 目的站, 到达站1, 收货人, 航班1, 日期1, "
                "日期2, 预付, 到付, 其它费用, 航空运费, 燃油附加费, 地面运费, 其它1费用, 其它2费用, 总金额, "
                "收款方式, 填开日期, 填开地点) VALUES (?, ?, ?, ?, '深圳', '北京', '北京', '北京中关村电子城', "
                "'CZ3151', ?, ?, 1, 0, 0, ?, 20, 10, 0, 0, ?, '现金', ?, '深圳')"),
            {number, day.toString(Qt::ISODate), statuses[i], who, day.toString(Qt::ISODate),
             day.addDays(1).toString(Qt::ISODate), freight, freight + 30, day.toString(Qt::ISODate)});
        // Adds one goods line per waybill: 单位数量 is 2 less than the chargeable 数量, and 金额 equals
        // the freight.
        w.insert(
            QStringLiteral(
                "INSERT INTO shdsp (送货单号, id, 客户名称, 散数, 单位数量, 单位, 商品编号, 数量, 售价, 金额, 名称) "
                "VALUES (?, 1, ?, 2, ?, 'N', '8471', ?, 6.5, ?, '电子产品')"),
            {number, who, weight - 2, weight, freight});
    }
}

} // namespace

Status fill(Context &context)
{
    // The whole sample is one transaction; a failing step returns before commit, so nothing of a
    // partial sample is committed.
    WriteTransaction tx(context.db());
    if (Status st = tx.begin(); !st)
        return st;
    Writer w{context.db()};
    referenceLists(w);
    goods(w);
    shippersAndDrafts(w);
    issuedWaybills(w, context.today());
    if (!w.status)
        return w.status;
    if (Status st = tx.commit(); !st)
        return st;
    // Runs after commit, so the profile written by referenceLists is read back into the context.
    return context.reloadProfile();
}

Result<bool> isUnused(const Context &context)
{
    // Both counts come from one query; any shipper or waybill makes the sum nonzero.
    auto used = sql::scalar(
        context.db(), QStringLiteral("SELECT (SELECT count(*) FROM shd) + (SELECT count(*) FROM cust)"));
    if (!used)
        return used.status();
    return used->toLongLong() == 0;
}

} // namespace velquor::demo_data
