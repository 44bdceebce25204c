#include "print/template.h"

#include <QDir>
#include <QMarginsF>
#include <QPageSize>

namespace velquor::print {

QSizeF Template::pageSize() const
{
    return orientation == QPageLayout::Landscape ? paperSize.transposed() : paperSize;
}

QPageLayout Template::pageLayout() const
{
    // QPageSize keeps a custom size in portrait form; the orientation turns it.
    const QSizeF portrait(qMin(paperSize.width(), paperSize.height()), qMax(paperSize.width(), paperSize.height()));
    const bool turned = paperSize.width() > paperSize.height();
    QPageLayout::Orientation o = orientation;
    if (turned)
        o = o == QPageLayout::Portrait ? QPageLayout::Landscape : QPageLayout::Portrait;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter, name, QPageSize::ExactMatch), o, QMarginsF());
}

QString Template::backgroundPath() const
{
    if (background.isEmpty())
        return {};
    return QDir(folder).filePath(background);
}

TemplateObject *Template::find(const QString &objectName)
{
    for (TemplateObject &o : objects)
        if (o.name == objectName)
            return &o;
    return nullptr;
}

const TemplateObject *Template::find(const QString &objectName) const
{
    return const_cast<Template *>(this)->find(objectName);
}

QStringList Template::objectNames() const
{
    QStringList out;
    for (const TemplateObject &o : objects)
        out.append(o.name);
    return out;
}

} // namespace velquor::print
