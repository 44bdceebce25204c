/*
 * Graphics item for one template object in a millimetre scene, placed at its box's top-left plus a
 * calibration offset. A drag moves it through the base QGraphicsItem handling. itemChange snaps
 * the new position to 0.1 mm and writes it back into the box. A left press on the handle of a
 * selected item resizes the box instead of moving it. place() positions the item from the object
 * with m_placing set, so loading skips snapping and onChanged. The handle and name tag keep a
 * constant screen size through the first view's horizontal scale.
 */
#include "app/print/designer_item.h"

#include "print/object_painter.h"

#include <QCursor>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <cmath>

namespace velquor {
namespace {

// Neither side of a box can be resized below this.
constexpr double minimumSizeMm = 2;
// The handle's side, in screen pixels at any zoom.
constexpr double handlePixels = 8;
const QColor selectedColour(0x1e, 0x64, 0xd0);

double snap(double mm)
{
    // For example, 12.34 mm gives 123.4, rounds to 123 and comes back as 12.3 mm.
    return std::round(mm * 10) / 10; // a tenth of a millimetre is finer than any printer's feed
}

} // namespace

DesignerItem::DesignerItem(const print::TemplateObject &object, const QPointF &offset)
    : m_object(object), m_offset(offset)
{
    setFlags(ItemIsSelectable | ItemIsMovable | ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
    setToolTip(object.name);
    place();
}

void DesignerItem::setObject(const print::TemplateObject &object)
{
    // boundingRect depends on the box's size, so the scene must be told before the box changes.
    prepareGeometryChange();
    m_object = object;
    place();
    update();
}

void DesignerItem::setOffset(const QPointF &offset)
{
    m_offset = offset;
    // Only the position moves and the bounding rectangle keeps its size, so no geometry change is
    // announced.
    place();
}

void DesignerItem::setSample(const QString &sample)
{
    m_sample = sample;
    update();
}

void DesignerItem::nudge(const QPointF &delta)
{
    // This goes through setPos, so itemChange snaps the result. A nudge under 0.05 mm rounds back,
    // and the box stays where it was.
    setPos(pos() + delta);
}

void DesignerItem::place()
{
    // With the flag set, itemChange keeps the stored position exactly and does not call onChanged,
    // so loading an object is not reported as an edit.
    m_placing = true;
    setPos(m_object.box.topLeft() + m_offset);
    m_placing = false;
}

double DesignerItem::pixelsToMm(double pixels) const
{
    const QList<QGraphicsView *> views = scene() ? scene()->views() : QList<QGraphicsView *>();
    // The first view's horizontal scale gives pixels per millimetre. With no scene, no view, or a
    // non-positive scale, 1 is used. At scale 4, for example, the 8-pixel handle is 2 mm.
    const double scale = views.isEmpty() ? 1 : views.first()->transform().m11();
    return pixels / (scale > 0 ? scale : 1);
}

QRectF DesignerItem::handleRect() const
{
    const double size = pixelsToMm(handlePixels);
    // The handle is centred on the box's bottom-right corner, in item coordinates, where the box
    // starts at the origin.
    return QRectF(m_object.box.width() - size / 2, m_object.box.height() - size / 2, size, size);
}

QRectF DesignerItem::boundingRect() const
{
    // Fixed margins in millimetres hold the handle and the name tag at any zoom that fits a form.
    return QRectF(QPointF(0, 0), m_object.box.size()).adjusted(-3, -8, 3, 3);
}

void DesignerItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // The copy's box sits at the origin, because the item's position already holds the box's
    // top-left.
    print::TemplateObject local = m_object;
    local.box.moveTopLeft(QPointF(0, 0));
    const QRectF frame = local.box;
    const bool selected = isSelected();
    painter->fillRect(frame, selected ? QColor(30, 100, 208, 40) : QColor(255, 236, 140, 90));
    const QString shown = m_sample.isEmpty() ? m_object.text : m_sample;
    print::ObjectPainter::paintText(*painter, local, shown);
    // An object with no text and no sample shows its name in grey in place of the text.
    if (shown.isEmpty())
        paintLabel(*painter, QPointF(0, 0), QColor(0x80, 0x80, 0x80), Qt::transparent);
    QPen pen(selected ? selectedColour : QColor(0x2e, 0x7d, 0x32), 0,
             selected ? Qt::SolidLine : Qt::DashLine);
    // A cosmetic pen of width 0 draws one pixel wide at any zoom.
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(frame);
    if (!selected)
        return;
    painter->fillRect(handleRect(), selectedColour);
    // The name tag above the box.
    paintLabel(*painter, QPointF(0, -pixelsToMm(15)), Qt::white, selectedColour);
}

void DesignerItem::paintLabel(QPainter &painter, const QPointF &at, const QColor &text,
                              const QColor &fill) const
{
    // A constant size on screen, whatever the zoom.
    const double px = pixelsToMm(1);
    QFont font(QString::fromUtf16(print::defaultFontFamily));
    font.setPixelSize(11);
    painter.save();
    painter.translate(at);
    painter.scale(px, px);
    painter.setFont(font);
    // The name is measured in a 400 by 15 pixel strip, then padded by 3 pixels on each side for
    // the filled tag.
    const QRectF tag =
        painter.boundingRect(QRectF(3, 0, 400, 15), Qt::AlignLeft | Qt::AlignVCenter, m_object.name)
            .adjusted(-3, 0, 3, 0);
    painter.fillRect(tag, fill);
    painter.setPen(text);
    painter.drawText(tag, Qt::AlignCenter, m_object.name);
    painter.restore();
}

QVariant DesignerItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemPositionChange && !m_placing) {
        // Snapping works on the box position, not the item position, so the box itself lands on a
        // tenth of a millimetre. For example, offset 0.25 and pos 10.37 give box 10.12, which
        // snaps to 10.1, so pos becomes 10.35.
        const QPointF box = value.toPointF() - m_offset;
        return QPointF(snap(box.x()), snap(box.y())) + m_offset;
    }
    if (change == ItemPositionHasChanged && !m_placing) {
        // The box is kept in step with the item's position, so object() reflects the drag.
        m_object.box.moveTopLeft(pos() - m_offset);
        if (onChanged)
            onChanged(this);
    }
    return QGraphicsItem::itemChange(change, value);
}

void DesignerItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // A resize starts only on a left press inside the handle of an already selected item. Any
    // other press goes to the base handling, which selects and drags.
    m_resizing = isSelected() && event->button() == Qt::LeftButton && handleRect().contains(event->pos());
    if (!m_resizing)
        QGraphicsItem::mousePressEvent(event);
}

void DesignerItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!m_resizing) {
        QGraphicsItem::mouseMoveEvent(event);
        return;
    }
    prepareGeometryChange();
    // The event position is in item coordinates, measured from the box's top-left, so it becomes
    // the new size. For example, a pointer at (0.8, 15.26) gives 2 by 15.3 mm.
    m_object.box.setSize(
        QSizeF(qMax(minimumSizeMm, snap(event->pos().x())), qMax(minimumSizeMm, snap(event->pos().y()))));
    update();
    if (onChanged)
        onChanged(this);
}

void DesignerItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // Cleared on release, so the next press decides afresh between moving and resizing.
    m_resizing = false;
    QGraphicsItem::mouseReleaseEvent(event);
}

void DesignerItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    // The pointer shows a diagonal resize cursor over a selected item's handle and a move cursor
    // elsewhere on the item.
    setCursor(isSelected() && handleRect().contains(event->pos()) ? Qt::SizeFDiagCursor : Qt::SizeAllCursor);
    QGraphicsItem::hoverMoveEvent(event);
}

} // namespace velquor
