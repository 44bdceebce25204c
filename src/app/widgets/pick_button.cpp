/*
 * A drop-down tool button that rebuilds its menu from the fill function each time it is about to
 * open. Each action calls pick with the entry's index and text from that reading.
 */
#include "app/widgets/pick_button.h"

#include <QMenu>
#include <QScreen>

namespace velquor {

PickButton::PickButton(const QString &objectName, Fill fill, Pick pick, QWidget *parent)
    : QToolButton(parent), m_fill(std::move(fill)), m_pick(std::move(pick))
{
    setObjectName(objectName);
    setArrowType(Qt::DownArrow);
    setPopupMode(QToolButton::InstantPopup);
    setFixedWidth(18);
    setFocusPolicy(Qt::TabFocus);
    auto *menu = new QMenu(this);
    setMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, &PickButton::refill);
}

void PickButton::setListWidth(int pixels)
{
    menu()->setMinimumWidth(pixels);
}

void PickButton::refill()
{
    m_entries = m_fill();
    QMenu *m = menu();
    m->clear();
    // One long entry must not make the list wider than the screen.
    m->setMaximumWidth(screen()->availableGeometry().width());
    for (int i = 0; i < m_entries.size(); ++i)
        m->addAction(m_entries[i].isEmpty() ? QStringLiteral(" ") : m_entries[i], this,
                     [this, i] { m_pick(i, m_entries[i]); });
}

QStringList PickButton::entries()
{
    refill();
    return m_entries;
}

void PickButton::choose(int index)
{
    // Works on the list from the last refill; an index outside it does nothing.
    if (index >= 0 && index < m_entries.size())
        m_pick(index, m_entries[index]);
}

} // namespace velquor
