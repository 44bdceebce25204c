#pragma once

#include <QDate>
#include <QToolButton>

class QCalendarWidget;

namespace velquor {

/// A date picker shown only as its drop-down button. It keeps a date of its own; picking a date
/// reports it, and resetting the picker's date leaves the box it serves alone.
class DateButton : public QToolButton
{
    Q_OBJECT
public:
    explicit DateButton(const QString &objectName, QWidget *parent = nullptr);
    QDate date() const { return m_date; }
    void setDate(const QDate &date);
    /// Picks `date` as a click in the calendar does.
    void pick(const QDate &date);

signals:
    void picked(const QDate &date);

private:
    QDate m_date;
    QCalendarWidget *m_calendar = nullptr;
};

} // namespace velquor
