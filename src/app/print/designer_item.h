#pragma once

#include "print/template.h"

#include <QGraphicsItem>

#include <functional>

namespace velquor {

/// One template object on the designer's sheet. The scene is in millimetres; the item sits where
/// it will print (its box moved by the calibration offset), is dragged to move and resized by
/// the handle at its bottom-right corner.
class DesignerItem : public QGraphicsItem
{
public:
    DesignerItem(const print::TemplateObject &object, const QPointF &offset);

    const print::TemplateObject &object() const { return m_object; }
    void setObject(const print::TemplateObject &object);
    void setOffset(const QPointF &offset);
    /// The text shown inside the box; the object's own text when empty.
    void setSample(const QString &sample);
    /// Moves the box by `delta` millimetres.
    void nudge(const QPointF &delta);

    /// Called after the box was moved or resized with the mouse.
    std::function<void(DesignerItem *)> onChanged;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;

private:
    QRectF handleRect() const;
    void paintLabel(QPainter &painter, const QPointF &at, const QColor &text, const QColor &fill) const;
    double pixelsToMm(double pixels) const;
    void place();

    print::TemplateObject m_object;
    QPointF m_offset;
    QString m_sample;
    bool m_resizing = false;
    bool m_placing = false;
};

} // namespace velquor
