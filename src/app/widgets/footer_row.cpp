/*
 * Paints per-column texts under a table view and lines them up from the view's horizontal header,
 * repainting whenever a header section is resized or moved or the section count changes. It takes
 * over the view's horizontal scroll bar. The view's own bar is switched off, and a second bar
 * inside the footer mirrors its range, steps and value in both directions, shown only when there
 * is something to scroll.
 */
#include "app/widgets/footer_row.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

namespace velquor {

FooterRow::FooterRow(QTableView *view, QWidget *parent)
    : QWidget(parent), m_view(view), m_scroll(new QScrollBar(Qt::Horizontal, this))
{
    setObjectName(view->objectName() + QStringLiteral("Footer"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QHeaderView *header = view->horizontalHeader();
    const auto repaint = [this] { update(); };
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::sectionCountChanged, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
    followViewScrollBar();
}

void FooterRow::followViewScrollBar()
{
    // The view keeps scrolling through its own (hidden) bar; ours mirrors it below the footer.
    QScrollBar *own = m_view->horizontalScrollBar();
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->hide();
    connect(own, &QScrollBar::rangeChanged, this, [this, own](int min, int max) {
        m_scroll->setRange(min, max);
        m_scroll->setPageStep(own->pageStep());
        m_scroll->setSingleStep(own->singleStep());
        const bool needed = max > min;
        if (needed != m_scroll->isVisible()) {
            m_scroll->setVisible(needed);
            // sizeHint() includes the bar's height, so the layout is told to ask again when the
            // bar appears or goes.
            updateGeometry();
        }
    });
    connect(own, &QScrollBar::valueChanged, this, [this](int value) {
        m_scroll->setValue(value);
        update();
    });
    // Setting an equal value emits nothing, so the two bars do not keep feeding each other.
    connect(m_scroll, &QScrollBar::valueChanged, own, &QScrollBar::setValue);
    // Emitted once by hand so the mirror takes the current range before the view next changes it.
    emit own->rangeChanged(own->minimum(), own->maximum());
}

void FooterRow::setText(int column, const QString &text)
{
    if (text.isEmpty())
        m_texts.remove(column);
    else
        m_texts.insert(column, text);
    update();
}

void FooterRow::setTextColor(const QColor &color)
{
    m_color = color;
    update();
}

int FooterRow::rowHeight() const
{
    return fontMetrics().height() + 8;
}

QSize FooterRow::sizeHint() const
{
    return {100, rowHeight() + (m_scroll->isVisible() ? m_scroll->sizeHint().height() : 0)};
}

void FooterRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_scroll->setGeometry(0, rowHeight(), width(), m_scroll->sizeHint().height());
}

void FooterRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int row = rowHeight();
    p.fillRect(QRect(0, 0, width(), row), palette().button());
    p.setPen(palette().mid().color());
    p.drawLine(0, 0, width(), 0);
    // The viewport starts after the view's frame and its row header.
    const QHeaderView *header = m_view->horizontalHeader();
    // The viewport's left edge in footer coordinates: with the viewport at screen x 130 and the
    // footer at 100, origin is 30.
    const int origin = m_view->viewport()->mapToGlobal(QPoint(0, 0)).x() - mapToGlobal(QPoint(0, 0)).x();
    p.setClipRect(QRect(origin, 0, m_view->viewport()->width(), row));
    p.setPen(m_color.isValid() ? m_color : palette().text().color());
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it) {
        if (header->isSectionHidden(it.key()))
            continue;
        // sectionViewportPosition already allows for scrolling and moved sections; the key is the
        // model column.
        const QRect cell(origin + header->sectionViewportPosition(it.key()), 0, header->sectionSize(it.key()),
                         row);
        p.drawText(cell.adjusted(2, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, it.value());
    }
}

} // namespace velquor
