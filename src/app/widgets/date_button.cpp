/*
 * A tool button whose menu holds a single calendar. The calendar opens on the button's own date,
 * and a click or Enter in it closes the menu and goes through pick(), which stores and emits the
 * date. setDate() only stores the date and emits nothing.
 */
#include "app/widgets/date_button.h"

#include "app/shell/look.h"

#include <QCalendarWidget>
#include <QMenu>
#include <QTimer>
#include <QWidgetAction>

namespace velquor {

DateButton::DateButton(const QString &objectName, QWidget *parent) : QToolButton(parent)
{
    setObjectName(objectName);
    setArrowType(Qt::DownArrow);
    setPopupMode(QToolButton::InstantPopup);
    setFixedWidth(18);
    setFocusPolicy(Qt::TabFocus);
    auto *menu = new QMenu(this);
    m_calendar = new QCalendarWidget(menu);
    m_calendar->setGridVisible(true);
    m_calendar->setLocale(chineseLocale());
    auto *action = new QWidgetAction(menu);
    action->setDefaultWidget(m_calendar);
    menu->addAction(action);
    setMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, [this] {
        m_calendar->setSelectedDate(m_date);
        // The arrows and Enter work in the calendar as soon as it is shown.
        QTimer::singleShot(0, m_calendar, [this] { m_calendar->setFocus(Qt::PopupFocusReason); });
    });
    const auto take = [this, menu](const QDate &d) {
        menu->hide();
        pick(d);
    };
    connect(m_calendar, &QCalendarWidget::clicked, this, take);
    connect(m_calendar, &QCalendarWidget::activated, this, take);
}

void DateButton::setDate(const QDate &date)
{
    m_date = date;
}

void DateButton::pick(const QDate &date)
{
    m_date = date;
    emit picked(date);
}

} // namespace velquor
