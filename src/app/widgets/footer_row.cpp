#include "widgets/footer_row.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

namespace velquor {

FooterRow::FooterRow(QTableView *view, QWidget *parent) : QWidget(parent), m_view(view)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QHeaderView *header = view->horizontalHeader();
    const auto repaint = [this] { update(); };
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::sectionCountChanged, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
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

QSize FooterRow::sizeHint() const
{
    return {100, fontMetrics().height() + 8};
}

void FooterRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    p.setPen(palette().mid().color());
    p.drawLine(0, 0, width(), 0);
    // The viewport starts after the view's frame and its row header.
    const QHeaderView *header = m_view->horizontalHeader();
    const int origin = m_view->viewport()->mapToGlobal(QPoint(0, 0)).x() - mapToGlobal(QPoint(0, 0)).x();
    p.setClipRect(QRect(origin, 0, m_view->viewport()->width(), height()));
    p.setPen(m_color.isValid() ? m_color : palette().text().color());
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it) {
        if (header->isSectionHidden(it.key()))
            continue;
        const QRect cell(origin + header->sectionViewportPosition(it.key()), 0, header->sectionSize(it.key()), height());
        p.drawText(cell.adjusted(2, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, it.value());
    }
}

} // namespace velquor
