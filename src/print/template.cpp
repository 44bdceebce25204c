/*
 * Works out a template's page geometry, finds its objects by name, and reads its form picture. The
 * picture's path is resolved against the template's folder. The path is checked for existence,
 * file type and size before any decoder opens it. Each refusal returns an empty picture with a
 * sentence explaining why.
 */
#include "print/template.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLocale>
#include <QMarginsF>
#include <QPageSize>

namespace velquor::print {

QSizeF Template::pageSize() const
{
    // A 210 x 297 paper in landscape gives a 297 x 210 page for the objects.
    return orientation == QPageLayout::Landscape ? paperSize.transposed() : paperSize;
}

QPageLayout Template::pageLayout() const
{
    // QPageSize keeps a custom size in portrait form; the orientation turns it.
    const QSizeF portrait(qMin(paperSize.width(), paperSize.height()),
                          qMax(paperSize.width(), paperSize.height()));
    // A paper entered wider than tall is stored by QPageSize in portrait form, so the orientation
    // flips to keep the same sheet. For example, 297 x 210 in Portrait becomes a 210 x 297 size in
    // Landscape, which is 297 mm wide again.
    const bool turned = paperSize.width() > paperSize.height();
    QPageLayout::Orientation o = orientation;
    if (turned)
        o = o == QPageLayout::Portrait ? QPageLayout::Landscape : QPageLayout::Portrait;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter, name, QPageSize::ExactMatch), o,
                       QMarginsF());
}

QString Template::backgroundPath() const
{
    if (background.isEmpty())
        return {};
    // A relative name is joined to the folder; an absolute name replaces it.
    return QDir(folder).filePath(background);
}

TemplateObject *Template::find(const QString &objectName)
{
    // The first object with the name wins; loadTemplate rejects duplicate names.
    for (TemplateObject &o : objects)
        if (o.name == objectName)
            return &o;
    return nullptr;
}

const TemplateObject *Template::find(const QString &objectName) const
{
    // The non-const search only reads, so the const overload forwards to it instead of repeating
    // the loop.
    return const_cast<Template *>(this)->find(objectName);
}

FormPicture loadFormPicture(const Template &tmpl)
{
    // A scanned A4 form at 300 dpi is a few MiB; far more is no form picture.
    constexpr qint64 maxBytes = 64 << 20;
    const QString path = tmpl.backgroundPath();
    if (path.isEmpty())
        return {};
    // Native separators are used only in the messages; the file itself is accessed through path.
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (!info.exists())
        return {{}, QStringLiteral("找不到底图文件“%1”，不显示底图。").arg(shown)};
    if (!info.isFile())
        return {{}, QStringLiteral("底图“%1”不是普通文件，不显示底图。").arg(shown)};
    if (info.size() > maxBytes)
        return {{},
                QStringLiteral("底图文件“%1”太大（%2），不显示底图。")
                    .arg(shown, QLocale::c().formattedDataSize(info.size()))};
    QImageReader reader(path);
    FormPicture out;
    // On failure the image stays null and the note carries the reader's error. On success the note
    // stays empty.
    if (!reader.read(&out.image))
        out.note = QStringLiteral("不能读取底图文件“%1”：%2，不显示底图。").arg(shown, reader.errorString());
    return out;
}

} // namespace velquor::print
