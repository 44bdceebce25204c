/*
 * Converts templates to and from a versioned JSON form and fills their objects' texts.
 * loadTemplate reads the file and parses the JSON. It takes the name and folder from the path,
 * then has readTemplate check the paper, orientation, offset and each object through readObject.
 * The first problem ends the load, and its reason becomes the message. saveTemplate serialises
 * through templateJson and objectJson, which write the same keys, defaults and alignment words the
 * readers accept. applyValues checks every name with checkObjects before changing any text, so a
 * failed fill leaves the template as it was.
 */
#include "print/template_file.h"

#include "core/util/safe_file.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cmath>
#include <optional>

namespace velquor::print {
namespace {

// A file is accepted only with exactly this tag and a version no higher than formatVersion.
const QLatin1String formatTag("velquor-print-template");
constexpr int formatVersion = 1;
// Bounds that keep a hostile file from asking for absurd pages or fonts.
constexpr double maxLengthMm = 2000;
constexpr double maxFontPoints = 200;

// Pairs an alignment word in the file with its Qt flag. The first entry of each table is the word
// written when no flag of that table is set.
struct Word
{
    const char *word;
    int flag;
};
constexpr Word horizontalWords[] = {
    {"left", Qt::AlignLeft}, {"center", Qt::AlignHCenter}, {"right", Qt::AlignRight}};
constexpr Word verticalWords[] = {
    {"top", Qt::AlignTop}, {"center", Qt::AlignVCenter}, {"bottom", Qt::AlignBottom}};

// An unknown word gives nullopt, which readObject reports as an invalid alignment.
template <size_t N> std::optional<int> flagOf(const Word (&words)[N], const QString &word)
{
    for (const Word &w : words)
        if (word == QLatin1String(w.word))
            return w.flag;
    return std::nullopt;
}

// The first entry whose flag is set wins. AlignRight | AlignBottom gives "right" and "bottom",
// AlignCenter gives "center" twice, and an alignment with no horizontal flag gives "left".
template <size_t N> QString wordOf(const Word (&words)[N], Qt::Alignment alignment)
{
    for (const Word &w : words)
        if (alignment & w.flag)
            return QLatin1String(w.word);
    return QLatin1String(words[0].word);
}

/// Line and column (from 1) of a byte offset in UTF-8 text.
QString positionOf(const QByteArray &bytes, int offset)
{
    const QByteArray before = bytes.left(offset);
    const qsizetype lineStart = before.lastIndexOf('\n') + 1;
    const int line = int(before.count('\n')) + 1;
    const int column = int(QString::fromUtf8(before.mid(lineStart)).size()) + 1;
    return QStringLiteral("第%1行第%2列").arg(line).arg(column);
}

bool inRange(double v, double low, double high)
{
    // NaN and infinities fail here. Since missing numbers are read as NaN, a missing coordinate or
    // paper side is rejected.
    return std::isfinite(v) && v >= low && v <= high;
}

/// Reads one object; returns the reason when it cannot be used.
std::optional<QString> readObject(const QJsonObject &json, TemplateObject &o)
{
    o.name = json.value(QLatin1String("name")).toString();
    if (o.name.isEmpty())
        return QStringLiteral("有对象没有名称");
    // An object without a type is a text object.
    const QString type = json.value(QLatin1String("type")).toString(QStringLiteral("text"));
    if (type == QLatin1String("text"))
        o.kind = TemplateObject::Kind::Text;
    else if (type == QLatin1String("barcode"))
        o.kind = TemplateObject::Kind::Barcode;
    else
        return QStringLiteral("对象“%1”的类型“%2”未知").arg(o.name, type);
    // An absent or non-numeric value reads as NaN, so it is rejected below rather than taken as 0.
    const double x = json.value(QLatin1String("x")).toDouble(NAN);
    const double y = json.value(QLatin1String("y")).toDouble(NAN);
    const double w = json.value(QLatin1String("w")).toDouble(NAN);
    const double h = json.value(QLatin1String("h")).toDouble(NAN);
    // Positions may be negative, within ±2000 mm. Widths and heights must be at least 0.1 mm.
    if (!inRange(x, -maxLengthMm, maxLengthMm) || !inRange(y, -maxLengthMm, maxLengthMm) ||
        !inRange(w, 0.1, maxLengthMm) || !inRange(h, 0.1, maxLengthMm))
        return QStringLiteral("对象“%1”的位置或大小无效").arg(o.name);
    o.box = QRectF(x, y, w, h);
    const QJsonObject font = json.value(QLatin1String("font")).toObject();
    o.font.family = font.value(QLatin1String("family")).toString();
    // An absent size falls back to 9 points, the same default as TemplateFont.
    o.font.pointSize = font.value(QLatin1String("size")).toDouble(9);
    o.font.bold = font.value(QLatin1String("bold")).toBool();
    if (!inRange(o.font.pointSize, 1, maxFontPoints))
        return QStringLiteral("对象“%1”的字号无效").arg(o.name);
    // An absent halign or valign means left or top.
    const auto hflag =
        flagOf(horizontalWords, json.value(QLatin1String("halign")).toString(QStringLiteral("left")));
    const auto vflag =
        flagOf(verticalWords, json.value(QLatin1String("valign")).toString(QStringLiteral("top")));
    if (!hflag || !vflag)
        return QStringLiteral("对象“%1”的对齐方式无效").arg(o.name);
    o.alignment = Qt::Alignment(*hflag | *vflag);
    o.wordWrap = json.value(QLatin1String("wrap")).toBool();
    o.text = json.value(QLatin1String("text")).toString();
    o.symbology = json.value(QLatin1String("symbology")).toString();
    o.showText = json.value(QLatin1String("showtext")).toBool();
    // An absent visible means shown; objectJson writes the key only for hidden objects.
    o.visible = json.value(QLatin1String("visible")).toBool(true);
    return std::nullopt;
}

std::optional<QString> readTemplate(const QJsonObject &root, Template &t)
{
    if (root.value(QLatin1String("format")).toString() != formatTag)
        return QStringLiteral("不是本程序的打印模板");
    // An absent version reads as 0 and is accepted.
    if (root.value(QLatin1String("version")).toInt() > formatVersion)
        return QStringLiteral("模板版本较新，本程序不能读取");
    const QJsonObject paper = root.value(QLatin1String("paper")).toObject();
    // The paper size has no default: both sides must be present and between 10 and 2000 mm.
    t.paperSize = QSizeF(paper.value(QLatin1String("width")).toDouble(NAN),
                         paper.value(QLatin1String("height")).toDouble(NAN));
    if (!inRange(t.paperSize.width(), 10, maxLengthMm) || !inRange(t.paperSize.height(), 10, maxLengthMm))
        return QStringLiteral("纸张大小无效");
    const QString orientation =
        paper.value(QLatin1String("orientation")).toString(QStringLiteral("portrait"));
    if (orientation != QLatin1String("portrait") && orientation != QLatin1String("landscape"))
        return QStringLiteral("纸张方向“%1”无效").arg(orientation);
    t.orientation =
        orientation == QLatin1String("landscape") ? QPageLayout::Landscape : QPageLayout::Portrait;
    const QJsonObject offset = root.value(QLatin1String("offset")).toObject();
    // An absent offset means no shift.
    t.offset =
        QPointF(offset.value(QLatin1String("x")).toDouble(0), offset.value(QLatin1String("y")).toDouble(0));
    if (!inRange(t.offset.x(), -maxLengthMm, maxLengthMm) ||
        !inRange(t.offset.y(), -maxLengthMm, maxLengthMm))
        return QStringLiteral("偏移量无效");
    t.background = root.value(QLatin1String("background")).toString();
    QSet<QString> seen;
    // A missing objects array gives a template with no objects. Objects keep their file order.
    for (const QJsonValue &v : root.value(QLatin1String("objects")).toArray()) {
        TemplateObject o;
        // The first unusable object stops reading. t is left partly filled, but loadTemplate
        // discards it on failure.
        if (auto why = readObject(v.toObject(), o))
            return why;
        // Names must be unique, so that find and applyValues address exactly one object.
        if (seen.contains(o.name))
            return QStringLiteral("对象名称“%1”重复").arg(o.name);
        seen.insert(o.name);
        t.objects.append(o);
    }
    return std::nullopt;
}

QJsonObject objectJson(const TemplateObject &o)
{
    // Every object stores its text; only barcode objects store symbology and showtext.
    QJsonObject json{{QLatin1String("name"), o.name},
                     {QLatin1String("type"), o.kind == TemplateObject::Kind::Barcode
                                                 ? QStringLiteral("barcode")
                                                 : QStringLiteral("text")},
                     {QLatin1String("x"), o.box.x()},
                     {QLatin1String("y"), o.box.y()},
                     {QLatin1String("w"), o.box.width()},
                     {QLatin1String("h"), o.box.height()},
                     {QLatin1String("font"), QJsonObject{{QLatin1String("family"), o.font.family},
                                                         {QLatin1String("size"), o.font.pointSize},
                                                         {QLatin1String("bold"), o.font.bold}}},
                     {QLatin1String("halign"), wordOf(horizontalWords, o.alignment)},
                     {QLatin1String("valign"), wordOf(verticalWords, o.alignment)},
                     {QLatin1String("wrap"), o.wordWrap},
                     {QLatin1String("text"), o.text}};
    if (o.kind == TemplateObject::Kind::Barcode) {
        json.insert(QLatin1String("symbology"), o.symbology);
        json.insert(QLatin1String("showtext"), o.showText);
    }
    if (!o.visible)
        json.insert(QLatin1String("visible"), false);
    return json;
}

QByteArray templateJson(const Template &t)
{
    QJsonArray objects;
    for (const TemplateObject &o : t.objects)
        objects.append(objectJson(o));
    const QJsonObject root{{QLatin1String("format"), formatTag},
                           {QLatin1String("version"), formatVersion},
                           {QLatin1String("paper"),
                            QJsonObject{{QLatin1String("width"), t.paperSize.width()},
                                        {QLatin1String("height"), t.paperSize.height()},
                                        {QLatin1String("orientation"), t.orientation == QPageLayout::Landscape
                                                                           ? QStringLiteral("landscape")
                                                                           : QStringLiteral("portrait")}}},
                           {QLatin1String("offset"), QJsonObject{{QLatin1String("x"), t.offset.x()},
                                                                 {QLatin1String("y"), t.offset.y()}}},
                           {QLatin1String("background"), t.background},
                           {QLatin1String("objects"), objects}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace

Result<Template> loadTemplate(const QString &path)
{
    QFile file(path);
    // Checking existence first separates a missing file from one that cannot be opened.
    if (!file.exists())
        return Result<Template>::failure(QStringLiteral("找不到打印模板文件“%1”。").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        return Result<Template>::failure(
            QStringLiteral("不能读取打印模板文件“%1”：%2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // The parse error's byte offset is shown as a line and column through positionOf.
    if (error.error != QJsonParseError::NoError)
        return Result<Template>::failure(
            QStringLiteral("打印模板文件“%1”格式错误（%2）：%3")
                .arg(path, positionOf(bytes, error.offset), error.errorString()));
    Template t;
    const QFileInfo info(path);
    // The name and folder come from the path, never from the JSON. The folder is absolute, so
    // backgroundPath resolves the picture beside the file.
    t.name = info.completeBaseName();
    t.folder = info.absolutePath();
    // Valid JSON whose top level is an array is refused the same way as a file of another format.
    if (!doc.isObject())
        return Result<Template>::failure(
            QStringLiteral("打印模板文件“%1”格式错误：不是本程序的打印模板").arg(path));
    if (auto why = readTemplate(doc.object(), t))
        return Result<Template>::failure(QStringLiteral("打印模板文件“%1”格式错误：%2").arg(path, *why));
    return t;
}

Status saveTemplate(const Template &tmpl, const QString &path)
{
    // safe_file's own error is appended after the sentence saying the old template is kept.
    if (Status st = safe_file::write(path, templateJson(tmpl)); !st)
        return Status::failure(QStringLiteral("打印模板未保存，原来的模板保持不变。") + st.error());
    return Status::success();
}

Status checkObjects(const Template &tmpl, const QStringList &names)
{
    for (const QString &name : names)
        if (!tmpl.find(name))
            return Status::failure(QStringLiteral("打印模板“%1”中没有对象“%2”。").arg(tmpl.name, name));
    return Status::success();
}

Status applyValues(Template &tmpl, const QMap<QString, QString> &values)
{
    // Every name is checked before any text changes, so a missing name leaves the template
    // untouched.
    if (Status st = checkObjects(tmpl, values.keys()); !st)
        return st;
    for (auto it = values.begin(); it != values.end(); ++it)
        tmpl.find(it.key())->text = it.value();
    return Status::success();
}

} // namespace velquor::print
