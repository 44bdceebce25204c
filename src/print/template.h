#pragma once

#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace velquor::print {

struct TemplateFont
{
    QString family;
    double pointSize = 9;
    bool bold = false;

    bool operator==(const TemplateFont &) const = default;
};

/// One named object of a template: a text or a barcode in a box measured in millimetres from the
/// paper's top-left corner.
struct TemplateObject
{
    enum class Kind
    {
        Text,
        Barcode
    };

    QString name;
    Kind kind = Kind::Text;
    QRectF box;
    TemplateFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = false;
    /// The text printed when nothing fills the object; a fill replaces it.
    QString text;
    /// Barcode objects only: "code128", "ean13" or "qrcode".
    QString symbology;
    /// Barcode objects only: the encoded text is printed under the bars.
    bool showText = false;
    /// A hidden object is kept in the template but neither encoded nor painted.
    bool visible = true;

    bool operator==(const TemplateObject &) const = default;
};

/// A print template: the sheet, a calibration offset added to every object when printing, an
/// optional picture of the blank form (shown on screen, never printed) and the named objects.
class Template
{
public:
    /// The file's base name; names the template in messages.
    QString name;
    /// The folder the template was loaded from; the form picture is looked up there.
    QString folder;
    /// The sheet as it is fed to the printer, in millimetres, and how the form lies on it.
    QSizeF paperSize{210, 297};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    /// Shifts every printed object; corrects a printer that feeds the form off its mark.
    QPointF offset;
    /// File name of the form picture, relative to the template's folder; may be empty.
    QString background;
    QList<TemplateObject> objects;

    /// The sheet as the objects see it: width and height after orientation, in millimetres.
    QSizeF pageSize() const;
    /// The sheet with no margins, so that positions count from the paper's edge.
    QPageLayout pageLayout() const;
    /// Full path of the form picture; empty when the template has none.
    QString backgroundPath() const;

    TemplateObject *find(const QString &objectName);
    const TemplateObject *find(const QString &objectName) const;

    bool operator==(const Template &) const = default;
};

/// The picture of the blank form, or why there is none.
struct FormPicture
{
    QImage image;
    /// Empty when the picture was read or the template names none; otherwise a sentence for the
    /// designer to show.
    QString note;
};

/// Reads the template's form picture, only from a regular file of sane size: a pipe, a device or
/// a folder is never opened (reading a pipe would wait for ever), and a missing, huge or
/// unreadable file is skipped. The picture is only a guide; the page prints without it.
FormPicture loadFormPicture(const Template &tmpl);

} // namespace velquor::print
