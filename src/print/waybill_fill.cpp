/*
 * Maps a waybill's header record and its goods lines to the template object names of the waybill
 * form and the texts to print in them. Constant tables pair each object name with a record column
 * and a caption. FillWaybillForm walks these tables to fill header fields, dates, the first
 * printedLines lines, the totals and two tick marks. waybillObjectNames and waybillObjectCaption
 * derive the same names from the same tables, so a template can be checked against them with
 * checkObjects before filling. waybillLineCaptions and waybillLineTexts give one line's columns in
 * lineFields order.
 */
#include "print/waybill_fill.h"

#include "core/drafting/dimensions.h"
#include "core/util/number_format.h"
#include "core/util/text.h"

#include <QDateTime>

#include <span>

namespace velquor::print {
namespace {

// Line objects are numbered from 1 to printedLines; lines beyond that get no objects.
constexpr int printedLines = waybillFormLines;

struct Field
{
    const char *object;
    const char *column;
    const char *caption;
};

// Header and charges printed as they are, in the order of the form.
constexpr Field plainFields[] = {
    {"sfz", "始发站", "始发站"},
    {"mdz", "目的站", "目的站"},
    {"tyr", "客户名称", "托运人"},
    {"tydz", "送货地址", "托运人地址"},
    {"tyyb", "托运人邮编", "托运人邮编"},
    {"tydh", "联系电话", "托运人电话"},
    {"shr", "收货人", "收货人"},
    {"shdz", "收货地址", "收货人地址"},
    {"shyb", "收货邮编", "收货人邮编"},
    {"shdh", "收货电话", "收货人电话"},
    {"jszysx", "结算注意事项", "结算注意事项"},
    {"yjxyh", "运价协议号", "运价协议号"},
    {"dlrmc", "填开代理人", "填开代理人"},
    {"ddz1", "到达站1", "到达站1"},
    {"cyr1", "第一承运人", "第一承运人"},
    {"ddz2", "到达站2", "到达站2"},
    {"cyr2", "承运人2", "承运人2"},
    {"ddz3", "到达站3", "到达站3"},
    {"cyr3", "承运人3", "承运人3"},
    {"hb1", "航班1", "航班1"},
    {"hb2", "航班2", "航班2"},
    {"yssmjz", "运输声明价值", "运输声明价值"},
    {"ysbxjz", "运输保险价值", "运输保险价值"},
    {"cyzysx", "储运注意事项及其它", "储运注意事项及其它"},
    {"qtfy1", "其它费用", "其它费用"},
    {"hkyfhj1", "航空运费", "航空运费"},
    {"ryfjh1", "燃油附加费", "燃油附加费"},
    {"dmyh1", "地面运费", "地面运费"},
    {"qtyh1", "其它1费用", "其它费用1"},
    {"qtyf22", "其它2费用名称", "其它费用2名称"},
    {"qtyf221", "其它2费用", "其它费用2"},
    {"zje1", "总金额", "总金额"},
    {"tkdd", "填开地点", "填开地点"},
    {"fkfs", "收款方式", "付款方式"},
};
constexpr Field dateFields[] = {
    {"hb1rq", "日期1", "航班1日期"}, {"hb2rq", "日期2", "航班2日期"}, {"tkrq", "填开日期", "填开日期"}};
// These are filled from the totals or from the 预付 and 到付 columns directly in FillWaybillForm, not
// through the column names here.
constexpr Field markFields[] = {{"js6", "", "件数合计"},
                                {"mz6", "", "毛重合计"},
                                {"hkyf6", "", "航空运费合计"},
                                {"yf", "预付", "预付标记"},
                                {"df", "到付", "到付标记"}};

enum class LineFormat
{
    Plain,
    Number,
    Money
};
struct LineField
{
    const char *prefix;
    const char *column;
    LineFormat format;
    const char *caption;
};
// This order sets the order of waybillLineCaptions and waybillLineTexts. Each prefix followed by a
// line number names a line object, such as js1 or hwpm3.
constexpr LineField lineFields[] = {
    {"js", "散数", LineFormat::Plain, "件数"},        {"mz", "单位数量", LineFormat::Plain, "毛重"},
    {"yjzl", "单位", LineFormat::Plain, "运价种类"},  {"spdh", "商品编号", LineFormat::Plain, "商品代号"},
    {"jhzl", "数量", LineFormat::Number, "计费重量"}, {"fl", "售价", LineFormat::Money, "费率"},
    {"hkyf", "金额", LineFormat::Money, "航空运费"},  {"hwpm", "名称", LineFormat::Plain, "货物品名"},
};

QString u8(const char *s)
{
    return QString::fromUtf8(s);
}

QString plain(const QVariant &v)
{
    // A null or invalid value prints as empty text.
    if (v.isNull() || !v.isValid())
        return {};
    if (number::isNumber(v))
        return number::format(v);
    return v.toString();
}

/// A stored date (ISO text, or a date value) in the short date format; text that is no date
/// is printed as it stands.
QString date(const QVariant &v, DateStyle style)
{
    if (v.isNull() || !v.isValid())
        return {};
    QDateTime at;
    // Tried in turn: a QDate, a QDateTime, ISO text, "yyyy-MM-dd HH:mm:ss" text, then
    // text::parseDate. Text none of these accept comes back unchanged.
    if (v.typeId() == QMetaType::QDate)
        at = v.toDate().startOfDay();
    else if (v.typeId() == QMetaType::QDateTime)
        at = v.toDateTime();
    else {
        const QString s = v.toString().trimmed();
        at = QDateTime::fromString(s, Qt::ISODate);
        if (!at.isValid())
            at = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!at.isValid()) {
            const auto day = text::parseDate(s);
            if (!day)
                return v.toString();
            at = day->startOfDay();
        }
    }
    QString out = text::formatShortDate(at.date());
    // The time is added only in Plain style and only when it is not midnight. A value at 9:05
    // gives " 9:05:00", since H has no leading zero.
    if (style == DateStyle::Plain && at.time() != QTime(0, 0))
        out += u' ' + at.time().toString(QStringLiteral("H:mm:ss"));
    return out;
}

/// An empty text where a number belongs counts as no value.
QVariant numberOrNull(const QVariant &v)
{
    // Blank text becomes an invalid QVariant, so number::format receives no value instead of a
    // string.
    if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
        return {};
    return v;
}

QString lineText(const QVariant &v, LineFormat format)
{
    switch (format) {
    case LineFormat::Number:
        return number::format(numberOrNull(v));
    case LineFormat::Money:
        return number::format(numberOrNull(v), number::Style::Money);
    case LineFormat::Plain:
        break;
    }
    return plain(v);
}

/// A line's text in the column of `f`: the goods name takes the sizes after it, as the form's
/// "Nature and Quantity of Goods (incl. Dimensions or Volume)" asks.
QString lineFieldText(const QVariantMap &line, const LineField &f)
{
    const QString text = lineText(line.value(u8(f.column)), f.format);
    const QString sizes = line.value(dimensions::describedKey).toString();
    // Only the goods-name column takes the sizes. Name "A" with sizes "B" gives "A  B"; an empty
    // name gives "B" alone.
    if (qstrcmp(f.prefix, "hwpm") != 0 || sizes.isEmpty())
        return text;
    return text.isEmpty() ? sizes : text + QStringLiteral("  ") + sizes;
}

} // namespace

WaybillTotals waybillTotals(const QList<QVariantMap> &lines)
{
    WaybillTotals t;
    for (const QVariantMap &line : lines) {
        t.pieces += line.value(u8("散数")).toDouble();
        t.grossWeight += line.value(u8("单位数量")).toDouble();
        t.freight += line.value(u8("金额")).toDouble();
    }
    // The sums are settled once after adding, freight in money style.
    t.pieces = number::settle(t.pieces);
    t.grossWeight = number::settle(t.grossWeight);
    t.freight = number::settle(t.freight, number::Style::Money);
    return t;
}

const QStringList &waybillObjectNames()
{
    // The list is built once, on the first call, and shared afterwards.
    static const QStringList names = [] {
        QStringList out;
        for (const Field &f : plainFields)
            out.append(u8(f.object));
        for (const Field &f : dateFields)
            out.append(u8(f.object));
        for (int n = 1; n <= printedLines; ++n)
            for (const LineField &f : lineFields)
                out.append(u8(f.prefix) + QString::number(n));
        for (const Field &f : markFields)
            out.append(u8(f.object));
        return out;
    }();
    return names;
}

QString waybillObjectCaption(const QString &name)
{
    // Names not found in the three tables are then matched as line objects. A name matching
    // nothing gives an empty caption.
    for (const auto &fields : {std::span<const Field>(plainFields), std::span<const Field>(dateFields),
                               std::span<const Field>(markFields)})
        for (const Field &f : fields)
            if (name == QLatin1String(f.object))
                return u8(f.caption);
    for (int n = 1; n <= printedLines; ++n)
        for (const LineField &f : lineFields)
            if (name == u8(f.prefix) + QString::number(n))
                return u8(f.caption) + QString::number(n);
    return {};
}

const QStringList &waybillLineCaptions()
{
    static const QStringList captions = [] {
        QStringList out;
        for (const LineField &f : lineFields)
            out.append(u8(f.caption));
        return out;
    }();
    return captions;
}

QStringList waybillLineTexts(const QVariantMap &line)
{
    QStringList out;
    for (const LineField &f : lineFields)
        out.append(lineFieldText(line, f));
    return out;
}

QMap<QString, QString> FillWaybillForm(const QVariantMap &header, const QList<QVariantMap> &lines,
                                       const WaybillTotals &totals, DateStyle dates)
{
    QMap<QString, QString> out;
    for (const Field &f : plainFields)
        out.insert(u8(f.object), plain(header.value(u8(f.column))));
    for (const Field &f : dateFields)
        out.insert(u8(f.object), date(header.value(u8(f.column)), dates));
    // Objects of lines that do not exist are not inserted. applyValues then leaves their template
    // text as it is.
    for (int n = 1; n <= qMin(printedLines, int(lines.size())); ++n)
        for (const LineField &f : lineFields)
            out.insert(u8(f.prefix) + QString::number(n), lineFieldText(lines[n - 1], f));
    // The totals may come straight from a grid's sums: the format settles them.
    out.insert(QStringLiteral("js6"), number::format(totals.pieces));
    out.insert(QStringLiteral("mz6"), number::format(totals.grossWeight));
    out.insert(QStringLiteral("hkyf6"), number::format(totals.freight, number::Style::Money));
    const QString tick = QStringLiteral("√");
    // A non-numeric value converts to 0, so it prints no tick.
    out.insert(QStringLiteral("yf"), header.value(u8("预付")).toInt() != 0 ? tick : QString());
    out.insert(QStringLiteral("df"), header.value(u8("到付")).toInt() != 0 ? tick : QString());
    return out;
}

} // namespace velquor::print
