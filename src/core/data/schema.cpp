/*
 * Describes every table of the data file as lists of named, typed columns and turns them into the
 * CREATE and upgrade statements for either engine. The lists are built once into function-local
 * statics, and lookups hand out references and pointers into them that stay valid for the rest of
 * the run. createStatements produces a whole new file: the version-1 tables and indexes, then
 * every upgrade step up to currentVersion. upgradeStatements gives a single step, which the
 * migration code runs one version at a time. The shared header and goods-line column lists are
 * spliced into both the draft tables and the issued tables, so those tables keep matching column
 * sets.
 */
#include "core/data/schema.h"

#include "core/data/dialect.h"
#include "core/data/text_index.h"

#include <algorithm>

namespace velquor::schema {
namespace {

using T = ColumnType;

// Gives every name in the list the same type, Text unless one is passed; the names are read as
// UTF-8 because the column names are Chinese.
QList<Column> texts(std::initializer_list<const char *> names, ColumnType type = T::Text)
{
    QList<Column> out;
    for (const char *n : names)
        out.append({QString::fromUtf8(n), type});
    return out;
}

Column col(const char *name, ColumnType type)
{
    return {QString::fromUtf8(name), type};
}

// Yields 39 columns in a fixed order: 20 text, 8 mixed, 5 real and 6 mixed. cust and shd both
// append this list, and headerColumns() builds it again separately.
QList<Column> buildHeaderColumns()
{
    return texts({"始发站", "目的站", "客户名称", "送货地址", "托运人邮编", "联系电话", "收货人", "收货地址",
                  "收货邮编", "收货电话"}) +
           texts({"结算注意事项", "运价协议号"}, T::LongText) +
           texts(
               {"填开代理人", "到达站1", "第一承运人", "到达站2", "承运人2", "到达站3", "承运人3", "航班1"}) +
           QList<Column>{col("日期1", T::Date),        col("航班2", T::Text),
                         col("日期2", T::Date),        col("运输声明价值", T::Text),
                         col("运输保险价值", T::Text), col("储运注意事项及其它", T::LongText),
                         col("预付", T::Bool),         col("到付", T::Bool)} +
           texts({"其它费用", "航空运费", "燃油附加费", "地面运费", "其它1费用"}, T::Real) +
           QList<Column>{col("其它2费用名称", T::Text), col("其它2费用", T::Real), col("总金额", T::Real),
                         col("收款方式", T::Text),      col("填开日期", T::Date),  col("填开地点", T::Text)};
}

// Yields 24 columns, which cust_sp and shdsp append after their own keys.
QList<Column> buildGoodsLineColumns()
{
    return QList<Column>{col("散数", T::Real),     col("单位数量", T::Real), col("单位", T::Text),
                         col("商品编号", T::Text), col("数量", T::Real),     col("售价", T::Real),
                         col("金额", T::Real),     col("名称", T::Text),     col("规格型号", T::Text),
                         col("散数单价", T::Real), col("折扣", T::Real),     col("税率", T::Real),
                         col("含税单价", T::Real), col("税额", T::Real)} +
           texts({"产地", "类别", "备注", "条码", "散数单位", "采购单号", "其它1", "其它2"}) +
           QList<Column>{col("其它3", T::Real), col("客户名称", T::Text)};
}

// Yields the 12 text columns and then two columns for each of the 17 names: a Bool flag with the
// name itself and a Text column with "s" appended. For "名称", that gives 名称 (Bool) and 名称s (Text),
// so the list has 12 + 34 = 46 columns.
QList<Column> setlmColumns()
{
    QList<Column> out = texts({"客户编号", "发货方式", "送货车牌", "收款方式", "送货地址", "联系电话", "手机",
                               "联系人", "开单人员", "业务员", "订单号码", "客户备注"});
    for (const char *flag :
         {"采购单号", "商品编号", "名称", "规格型号", "单位", "数量", "售价", "散数", "散数单价", "折扣",
          "税率", "含税单价", "税额", "金额", "产地", "类别", "备注"}) {
        out.append(col(flag, T::Bool));
        out.append({QString::fromUtf8(flag) + u's', T::Text});
    }
    return out;
}

// Used for the four legacy settings tables, each of which has its own AutoId key and one long text
// value.
QList<Column> legacySettingsColumns()
{
    return {col("id", T::AutoId), col("设置", T::LongText)};
}

// The order of this list is the creation order of createStatements and tables(). Only cust,
// cust_sp, title, detail, purD and the settings tables have an AutoId column; the others get the
// engine's row key column when they are created.
QList<Table> buildTables()
{
    const QList<Column> header = buildHeaderColumns();
    const QList<Column> goods = buildGoodsLineColumns();
    return {
        {QStringLiteral("cust"), QList<Column>{col("psid", T::AutoId), col("fatherid", T::Integer)} + header},
        {QStringLiteral("cust_sp"), QList<Column>{col("id", T::AutoId), col("psid", T::Integer)} + goods},
        {QStringLiteral("shd"),
         QList<Column>{col("送货单号", T::Text), col("日期", T::Date), col("状态", T::Text)} + header +
             texts({"签回人员", "签回时间", "大写金额", "开单人员", "业务员", "送货车牌", "发货方式"})},
        {QStringLiteral("shdsp"), QList<Column>{col("送货单号", T::Text), col("id", T::Integer)} + goods},
        {QStringLiteral("djno"),
         {col("送货单日期", T::Text), col("送货单号", T::Integer), col("进仓单号", T::Integer),
          col("进仓单日期", T::Text)}},
        {QStringLiteral("sfz"), texts({"始发站"})},
        {QStringLiteral("mdz"), texts({"目的站", "三字码"})},
        {QStringLiteral("ddz"), texts({"到达站"})},
        {QStringLiteral("cyr"), texts({"承运人"})},
        {QStringLiteral("kyhb"), texts({"航班"})},
        {QStringLiteral("shr"), texts({"收货人", "地址", "邮编", "电话号码", "托运人"})},
        {QStringLiteral("sp"),
         QList<Column>{col("编号", T::Integer)} +
             texts({"客户名称", "商品编号", "名称", "类别", "规格型号", "单位"}) +
             texts({"单位数量", "折扣", "进价", "售价", "含税单价", "库存", "库存下限", "库存上限"},
                   T::Real) +
             texts({"产地", "拼音码", "五笔码"}) +
             QList<Column>{col("备注", T::LongText), col("商品图标", T::Blob)}},
        {QStringLiteral("销货单位"),
         texts({"中文名称", "英文名称", "中文简称", "公司地址", "公司电话", "公司传真", "公司网址",
                "公司邮箱", "手机", "经营范围", "联系人"}) +
             QList<Column>{col("公司图标", T::Blob)} + texts({"月天格式", "自定格式", "默认格式"}) +
             texts({"是否打印标志", "不显示单价", "是否追加", "标准主题", "是否按客户", "是否删除"},
                   T::Bool) +
             texts({"单位名称", "纳税人识别号", "地址电话", "开户行及帐号"})},
        {QStringLiteral("bbmc"), texts({"报表名称"})},
        {QStringLiteral("usertable"),
         texts({"用户", "密码", "职务", "权限"}) + QList<Column>{col("提示", T::Bool)}},
        {QStringLiteral("bktime"), texts({"bk_time", "bk_path"})},
        {QStringLiteral("setlm"), setlmColumns()},
        {QStringLiteral("tjdylm"), texts({"日期",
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
                                          "金额",
                                          "名称"},
                                         T::Bool)},
        // Tables of the legacy trading and invoicing modules: kept so that older files and start-up agree.
        {QStringLiteral("title"),
         QList<Column>{col("cid", T::AutoId), col("是否收款", T::Bool), col("开票日期", T::Date),
                       col("发票号码", T::Integer)} +
             texts({"购货单位名称", "购货纳税人识别号", "购货单位地址", "购货单位银行", "销货单位名称",
                    "销货纳税人识别号", "销货单位地址", "销货单位银行"}) +
             QList<Column>{col("小写金额", T::Real), col("大写金额", T::Text)}},
        {QStringLiteral("detail"), QList<Column>{col("id", T::AutoId), col("cid", T::Integer)} +
                                       texts({"货物应税名称", "规格型号", "单位"}) +
                                       texts({"数量", "单价", "金额", "税率", "税额"}, T::Real) +
                                       texts({"其它1", "其它2", "其它3"}) +
                                       texts({"其它4", "其它5", "其它6"}, T::Real)},
        {QStringLiteral("fpset1"), legacySettingsColumns()},
        {QStringLiteral("fpset2"), legacySettingsColumns()},
        {QStringLiteral("fpset3"), legacySettingsColumns()},
        {QStringLiteral("fpdz"), legacySettingsColumns()},
        {QStringLiteral("purM"), QList<Column>{col("单据编号", T::Text), col("日期", T::Date)} +
                                     texts({"供应商", "仓库名称", "工号", "状态"})},
        {QStringLiteral("purD"),
         QList<Column>{col("ID", T::AutoId)} + texts({"单据编号", "商品编号", "名称", "单位"}) +
             texts({"数量", "进价", "折扣", "金额"}, T::Real) + texts({"规格型号", "类别", "产地", "备注"})},
        {QStringLiteral("购货单位"), texts({"单位名称", "纳税人识别号", "地址电话", "开户行及帐号"})},
        {QStringLiteral("zp"),
         QList<Column>{col("编号", T::Integer)} +
             texts({"银行名称", "付款行名称", "出票人帐号", "收款人", "用途", "单位主管", "会计", "币别",
                    "存根银行", "附加信息1", "附加信息2", "附加信息3"}) +
             QList<Column>{col("金额小写", T::Real)} +
             texts({"金额大写", "日期年大", "日期月大", "日期日大", "日期年小", "日期月小", "日期日小"})},
        {QStringLiteral("qry1"), {col("cid", T::Integer), col("hcom", T::Text), col("tje", T::Real)}},
        {QStringLiteral("qry3"), {col("cid", T::Integer), col("hcom", T::Text), col("tje", T::Real)}},
    };
}

// Quotes the name, because most names are Chinese and some, such as 销货单位, are also table names.
QString columnDefinition(dialect::Engine engine, const Column &c)
{
    return dialect::quoteIdentifier(c.name) + u' ' + dialect::columnTypeSql(engine, c.type);
}

/// CREATE TABLE for a table added after the first version, with its key.
QString createWithKey(dialect::Engine engine, const SideTable &t)
{
    // Every column first, then the table-level key.
    QStringList defs;
    for (const Column &c : t.table.columns)
        defs.append(columnDefinition(engine, c));
    // The key text goes in as written, without quoting; for shdsp_size it gives "PRIMARY KEY
    // (送货单号, id, 序号)".
    defs.append(QStringLiteral("PRIMARY KEY (%1)").arg(t.key));
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(dialect::quoteIdentifier(t.table.name), defs.join(u", "));
}

QList<SideTable> buildSideTables()
{
    // Shared by both size tables, and 序号 numbers the sizes of one line, so that one line can hold
    // several size rows under its key.
    const QList<Column> size = {col("序号", T::Integer), col("件数", T::Real), col("长", T::Real),
                                col("宽", T::Real), col("高", T::Real)};
    return {
        // The carrier's air waybill number of an issued waybill, and of a shipper's draft (cust row).
        {{QStringLiteral("awb_no"), {col("送货单号", T::Text), col("航空运单号", T::Text)}},
         QStringLiteral("送货单号")},
        {{QStringLiteral("cust_awb_no"), {col("psid", T::Integer), col("航空运单号", T::Text)}},
         QStringLiteral("psid")},
        // The sizes of a draft line (cust_sp.id) and of an issued line (shdsp 送货单号 + id).
        {{QStringLiteral("cust_sp_size"), QList<Column>{col("id", T::Integer)} + size},
         QStringLiteral("id, 序号")},
        {{QStringLiteral("shdsp_size"),
          QList<Column>{col("送货单号", T::Text), col("id", T::Integer)} + size},
         QStringLiteral("送货单号, id, 序号")},
        // The volume-weight divisor of a carrier (第一承运人); carriers not listed use the default.
        {{QStringLiteral("carrier_divisor"), {col("承运人", T::Text), col("除数", T::Real)}},
         QStringLiteral("承运人")},
    };
}

/// Values that belong to a waybill or a goods line but have no column in the tables shared with
/// older files and other programs: they live beside them, keyed like the row they extend.
QStringList sideTableStatements(dialect::Engine engine)
{
    // Runs in sideTables() order, which is the order of buildSideTables.
    QStringList out;
    for (const SideTable &t : sideTables())
        out.append(createWithKey(engine, t));
    return out;
}

} // namespace

const QList<SideTable> &sideTables()
{
    // Built on first call; C++ makes the initialisation of a function-local static happen once,
    // even when several threads make the first call at the same time.
    static const QList<SideTable> all = buildSideTables();
    return all;
}

const QList<Table> &tables()
{
    // References into this list, and findTable's pointers, stay valid until the program exits.
    static const QList<Table> all = buildTables();
    return all;
}

const Table *findTable(const QString &name)
{
    // A linear scan that ignores letter case, so "SHD" finds shd; returns null when no table
    // matches.
    for (const Table &t : tables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

const Column &requireColumn(const QString &table, const QString &column)
{
    if (const Table *t = findTable(table))
        for (const Column &c : t->columns)
            if (c.name == column)
                return c;
    // The table name matches regardless of case, but the column name must match exactly. A miss on
    // either one ends the program here and never returns.
    qFatal("The schema has no column %s.%s", qUtf8Printable(table), qUtf8Printable(column));
}

const QList<Column> &headerColumns()
{
    // Holds the same content as the copy inside buildTables, but as a separate static list.
    static const QList<Column> columns = buildHeaderColumns();
    return columns;
}

const QList<Column> &goodsLineColumns()
{
    static const QList<Column> columns = buildGoodsLineColumns();
    return columns;
}

QStringList columnNames(const QList<Column> &columns)
{
    QStringList out;
    for (const Column &c : columns)
        out.append(c.name);
    return out;
}

QStringList requiredTables()
{
    // Only six of the tables, the ones this program needs; the legacy tables are left out on
    // purpose.
    return {QStringLiteral("cust"),  QStringLiteral("cust_sp"), QStringLiteral("shd"),
            QStringLiteral("shdsp"), QStringLiteral("djno"),    QStringLiteral("usertable")};
}

QStringList createStatements(dialect::Engine engine)
{
    QStringList out;
    if (engine == dialect::Engine::PostgreSQL)
        out << QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext")
            << QStringLiteral("CREATE TABLE velquor_schema (version integer NOT NULL)");
    for (const Table &t : tables()) {
        QStringList defs;
        // A table with its own AutoId column needs no extra key.
        const bool hasId = std::any_of(t.columns.begin(), t.columns.end(),
                                       [](const Column &c) { return c.type == T::AutoId; });
        // The row key column goes first, before the schema's own columns, and only when the engine
        // supplies one.
        if (const QString key = dialect::rowKeyColumnSql(engine); !hasId && !key.isEmpty())
            defs.append(key);
        for (const Column &c : t.columns)
            defs.append(columnDefinition(engine, c));
        out.append(
            QStringLiteral("CREATE TABLE %1 (%2)").arg(dialect::quoteIdentifier(t.name), defs.join(u", ")));
    }
    // These indexes belong to version 1; later indexes come from the upgrade steps below.
    out << QStringLiteral("CREATE UNIQUE INDEX shd_number ON shd(送货单号)")
        << QStringLiteral("CREATE INDEX shd_date_number ON shd(日期, 送货单号)")
        // The register's free-text filter reads these columns of every waybill in number order.
        << QStringLiteral(
               "CREATE INDEX shd_register ON shd(送货单号, 日期, 状态, 客户名称, 联系电话, 收款方式, 日期2, "
               "总金额)")
        << QStringLiteral("CREATE INDEX shd_shipper ON shd(客户名称)")
        << QStringLiteral("CREATE INDEX shdsp_number ON shdsp(送货单号, id)")
        // The goods search walks the distinct codes and names of the issued lines.
        << QStringLiteral("CREATE INDEX shdsp_code ON shdsp(商品编号, 送货单号)")
        << QStringLiteral("CREATE INDEX shdsp_name ON shdsp(名称, 送货单号)")
        << QStringLiteral("CREATE INDEX cust_father ON cust(fatherid)")
        << QStringLiteral("CREATE INDEX cust_name ON cust(客户名称)")
        << QStringLiteral("CREATE INDEX cust_sp_shipper ON cust_sp(客户名称, id)")
        << QStringLiteral("CREATE INDEX sp_code ON sp(商品编号)")
        << QStringLiteral("CREATE INDEX sp_name ON sp(名称, 客户名称)")
        << QStringLiteral("CREATE INDEX shr_shipper ON shr(托运人)")
        << QStringLiteral("CREATE INDEX shr_consignee ON shr(收货人)");
    // Appending every step from 2 on gives a new file the same indexes and side tables as a file
    // upgraded step by step from version 1.
    for (int version = 2; version <= currentVersion; ++version)
        out += upgradeStatements(engine, version);
    return out;
}

QStringList upgradeStatements(dialect::Engine engine, int version)
{
    // Version 1 and any version above currentVersion yield no statements.
    switch (version) {
    case 2:
        // The register's date range, status and payment boxes with the footer's amounts; the
        // status and payment boxes and the pick-lists read their few distinct values by seeking
        // these; the free text and the shipper box go by trigrams.
        return QStringList{QStringLiteral("CREATE INDEX shd_flight_date ON shd(日期2, 总金额)"),
                           QStringLiteral("CREATE INDEX shd_status ON shd(状态, 总金额)"),
                           QStringLiteral("CREATE INDEX shd_payment ON shd(收款方式, 总金额)"),
                           QStringLiteral("CREATE INDEX shd_place ON shd(填开地点)"),
                           // Spreadsheet imports test each row's key against the list (some files
                           // of the first version have these already).
                           QStringLiteral("CREATE INDEX IF NOT EXISTS sfz_key ON sfz(始发站)"),
                           QStringLiteral("CREATE INDEX IF NOT EXISTS mdz_key ON mdz(目的站)"),
                           QStringLiteral("CREATE INDEX IF NOT EXISTS ddz_key ON ddz(到达站)"),
                           QStringLiteral("CREATE INDEX IF NOT EXISTS kyhb_key ON kyhb(航班)")} +
               text_index::createStatements(engine);
    case 3:
        // The side tables must exist before the air waybill text index that this step also
        // creates.
        return sideTableStatements(engine) + text_index::createAwbStatements(engine);
    default:
        return {};
    }
}

} // namespace velquor::schema
