/*
 * Paints register rows in a fixed colour chosen by the text in each row's status column. colourOf
 * maps a status word to a colour through a table built once, and paint looks the status up for
 * every cell, so all cells of a row share one background. Rows whose status has no entry are
 * painted the stock way. On coloured rows the selection highlight is suppressed and two lines
 * along the row's edges mark the current row instead.
 */
#include "app/register/status_row_delegate.h"
#include "core/register/waybill_status.h"

#include <QApplication>
#include <QHash>
#include <QPainter>

namespace velquor {

StatusRowDelegate::StatusRowDelegate(int statusColumn, QObject *parent)
    : QStyledItemDelegate(parent), m_statusColumn(statusColumn)
{
}

std::optional<QColor> StatusRowDelegate::colourOf(const QString &status)
{
    // Built on the first call and shared by every delegate; keys are the exact status texts, so a
    // word with extra spaces gets no colour.
    static const QHash<QString, QColor> colours = {{waybill_register::unprinted, QColor(253, 208, 217)},
                                                   {waybill_register::printed, QColor(166, 202, 240)},
                                                   {waybill_register::signedBack, QColor(210, 130, 210)},
                                                   {waybill_register::posted, QColor(192, 220, 192)},
                                                   {waybill_register::voided, QColor(128, 128, 128)},
                                                   {waybill_register::outsourced, QColor(75, 152, 152)},
                                                   {waybill_register::paid, QColor(251, 217, 81)}};
    const auto it = colours.constFind(status);
    if (it == colours.constEnd())
        return std::nullopt;
    return *it;
}

void StatusRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    // The status is read from the same row's status column, whichever column is being painted.
    const auto colour = colourOf(index.siblingAtColumn(m_statusColumn).data().toString());
    if (!colour) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // Clearing State_Selected stops the style from filling the cell with the highlight colour,
    // which would cover the status colour.
    const bool current = opt.state & QStyle::State_Selected;
    opt.state &= ~QStyle::State_Selected;
    opt.backgroundBrush = *colour;
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    if (current) {
        painter->save();
        painter->setPen(QPen(option.palette.color(QPalette::Highlight), 2));
        // Moved one pixel down so that the 2-pixel pen lands inside this cell rather than partly
        // on the row above.
        painter->drawLine(opt.rect.topLeft() + QPoint(0, 1), opt.rect.topRight() + QPoint(0, 1));
        painter->drawLine(opt.rect.bottomLeft(), opt.rect.bottomRight());
        painter->restore();
    }
}

} // namespace velquor
