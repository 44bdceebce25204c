/*
 * Serves the barcode-label sheet: it names each label's objects from the parts table, loads the
 * template and checks for those objects, reads the typed label count, and fills each label
 * object's text from one goods row. labelPrintJob runs the steps in order: load, fill the values,
 * hide the labels past the count, read the calibrations, prepare the page with failed barcodes
 * shown as text, then build the job. Barcode failures shared by many labels appear in the job's
 * notice once each.
 */
#include "print/label_template.h"

#include "core/util/number_format.h"
#include "print/calibration.h"
#include "print/print_page.h"
#include "print/template_file.h"

#include <QDir>
#include <QRegularExpression>

namespace velquor::print::label_template {
namespace {

// An object-name prefix and the caption the designer shows for it.
struct Part
{
    const char16_t *prefix;
    const char16_t *caption;
};
// The order here sets the order of labelObjectNames and objectNames. No prefix begins another
// prefix, so objectCaption's first startsWith match is the same part that labelOf accepted.
constexpr Part parts[] = {
    {u"barcode", u"条码"}, {u"sj", u"售价"}, {u"je", u"金额"}, {u"y", u"单位"}, {u"mc", u"名称"}};

bool isMoneyColumn(const QString &column)
{
    return column == QStringLiteral("进价") || column == QStringLiteral("售价") ||
           column == QStringLiteral("含税单价");
}

// Byte arrays give nothing. Money columns use the money format, but a non-null value it cannot
// format falls through to the rules below. Strings are kept exactly as they are.
QString columnText(const QString &column, const QVariant &value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return {}; // a picture says nothing on a label
    if (isMoneyColumn(column)) {
        const QString money = number::format(value, number::Style::Money);
        if (!money.isEmpty() || value.isNull())
            return money;
    }
    // Codes are texts: "0012" keeps its zeros.
    if (value.typeId() == QMetaType::QString || value.isNull())
        return value.toString();
    return number::format(value, number::Style::General);
}

/// The label an object belongs to (1 …), or 0 when it is no label object.
int labelOf(const QString &name)
{
    for (const Part &p : parts) {
        const QString prefix = QString::fromUtf16(p.prefix);
        if (!name.startsWith(prefix))
            continue;
        bool ok = false;
        const int k = QStringView(name).mid(prefix.size()).toInt(&ok);
        if (ok && k >= 1 && k <= labelsPerSheet && name == prefix + QString::number(k))
            return k;
    }
    return 0;
}

} // namespace

QString name()
{
    return QStringLiteral("商品条码");
}

QString path(const QString &dataDir)
{
    return QDir(dataDir).filePath(name() + QStringLiteral(".json"));
}

// Label 3 gives barcode3, sj3, je3, y3 and mc3. The label number is not checked against the
// sheet's range.
QStringList labelObjectNames(int label)
{
    QStringList out;
    for (const Part &p : parts)
        out.append(QString::fromUtf16(p.prefix) + QString::number(label));
    return out;
}

const QStringList &objectNames()
{
    // Built once: 60 labels × 5 parts = 300 names, grouped label by label.
    static const QStringList names = [] {
        QStringList out;
        for (int k = 1; k <= labelsPerSheet; ++k)
            out += labelObjectNames(k);
        return out;
    }();
    return names;
}

// "sj12" gives "售价 12". A name that labelOf rejects gives an empty caption.
QString objectCaption(const QString &objectName)
{
    const int k = labelOf(objectName);
    if (k == 0)
        return {};
    for (const Part &p : parts)
        if (objectName.startsWith(QString::fromUtf16(p.prefix)))
            return QStringLiteral("%1 %2").arg(QString::fromUtf16(p.caption)).arg(k);
    return {};
}

// A template that fails to load is returned with its own failure, and one that lacks any label
// object fails the check.
Result<Template> load(const QString &dataDir)
{
    auto tmpl = loadTemplate(path(dataDir));
    if (!tmpl)
        return tmpl;
    if (Status st = checkObjects(*tmpl, objectNames()); !st)
        return st;
    return tmpl;
}

Result<int> parseCount(const QString &text)
{
    // A Chinese input method may give full-width digits; NFKC makes them ASCII.
    const QString typed = text.normalized(QString::NormalizationForm_KC).trimmed();
    if (typed.isEmpty())
        return Result<int>::failure(QStringLiteral("请先输入打印条码数量!"));
    // Only ASCII digits are allowed, with an optional leading "+", so "-3", "3.0" and "1 2" fail.
    static const QRegularExpression digits(QStringLiteral("^\\+?([0-9]+)$"));
    const auto match = digits.match(typed);
    if (!match.hasMatch())
        return Result<int>::failure(QStringLiteral("打印条码数量“%1”不是整数，请输入 1~%2 的数字。")
                                        .arg(text.trimmed())
                                        .arg(labelsPerSheet));
    // Any count over a sheet prints the whole sheet, however many digits it has.
    const QString number = match.captured(1);
    bool ok = false;
    // toInt fails only on overflow, so a count like "99999999999" prints the whole sheet. "75" is
    // capped at 60, and "0" gives 0, which hides every label.
    const int n = number.toInt(&ok);
    return ok ? qMin(n, labelsPerSheet) : labelsPerSheet;
}

// Copies the text between matches and replaces each {name} that is a key of `goods`. An unknown
// name keeps its braces. `named` records that a known column appeared and `filled` that one gave
// text, so "{售价}元/{单位}" with both values empty gives "". A text with no known column comes back
// unchanged.
QString fillText(const QString &text, const QVariantMap &goods)
{
    static const QRegularExpression field(QStringLiteral("\\{([^{}]+)\\}"));
    QString out;
    qsizetype from = 0;
    bool named = false, filled = false;
    for (auto it = field.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += QStringView(text).mid(from, m.capturedStart() - from);
        from = m.capturedEnd();
        const QString column = m.captured(1);
        if (!goods.contains(column)) {
            out += m.captured(0);
            continue;
        }
        named = true;
        const QString value = columnText(column, goods.value(column));
        filled = filled || !value.isEmpty();
        out += value;
    }
    out += QStringView(text).mid(from);
    return named && !filled ? QString() : out;
}

// Only label objects are filled; other objects keep their template text.
QMap<QString, QString> FillLabels(const Template &tmpl, const QVariantMap &goods)
{
    QMap<QString, QString> out;
    for (const TemplateObject &o : tmpl.objects)
        if (labelOf(o.name) != 0)
            out.insert(o.name, fillText(o.text, goods));
    return out;
}

// Objects that are not label objects keep their visibility. A label is shown exactly when its
// number is at most `count`.
void hideLabels(Template &tmpl, int count)
{
    for (TemplateObject &o : tmpl.objects)
        if (const int k = labelOf(o.name); k != 0)
            o.visible = k <= count;
}

Result<PrintJob> labelPrintJob(const QString &dataDir, const QVariantMap &goods, int count)
{
    auto tmpl = load(dataDir);
    if (!tmpl)
        return tmpl.status();
    if (Status st = applyValues(*tmpl, FillLabels(*tmpl, goods)); !st)
        return st;
    // Hiding comes before PrintPage::prepare, which skips invisible objects, so the barcodes of
    // hidden labels are neither encoded nor reported as failures.
    hideLabels(*tmpl, count);
    auto calibrations = PrinterCalibrations::load(dataDir);
    if (!calibrations)
        return calibrations.status();
    auto page = PrintPage::prepare(*tmpl, BarcodeFailure::ShowText);
    if (!page)
        return page.status();
    page->setCalibrations(*calibrations);
    PrintJob job =
        page->job(QStringLiteral("商品条码 %1").arg(goods.value(QStringLiteral("商品编号")).toString()));
    // Every label of a sheet carries the same code: name each failure once.
    QStringList reasons;
    // Keeps the first occurrence of each reason, in the page's order.
    for (const QString &reason : page->failedBarcodes())
        if (!reasons.contains(reason))
            reasons.append(reason);
    if (!reasons.isEmpty())
        job.notice = QStringLiteral("条码不能生成，标签上的条码位置印出错误提示：") + reasons.join(u'；');
    return job;
}

QVariantMap sampleGoods()
{
    return {{QStringLiteral("编号"), 1},
            {QStringLiteral("客户名称"), QString()},
            {QStringLiteral("商品编号"), QStringLiteral("6901234567892")},
            {QStringLiteral("名称"), QStringLiteral("精密量具（木箱）")},
            {QStringLiteral("类别"), QStringLiteral("仪器")},
            {QStringLiteral("规格型号"), QStringLiteral("JM-300")},
            {QStringLiteral("单位"), QStringLiteral("箱")},
            {QStringLiteral("单位数量"), 1.0},
            {QStringLiteral("进价"), 96.0},
            {QStringLiteral("售价"), 128.5},
            {QStringLiteral("含税单价"), 145.21},
            {QStringLiteral("产地"), QStringLiteral("上海")}};
}

} // namespace velquor::print::label_template
