#pragma once
// The calendars reminder events are written to, as the reminder functions
// see them: titled calendars holding events that are found, replaced and
// removed by their identifier. The program's store writes iCalendar files
// (IcsCalendarStore); a test installs its own.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

namespace orv {

struct CalendarEvent {
    QString uid;
    QString title;
    QDateTime start; // local time
    QDateTime end;   // local time; equal to start for an event of no length
    bool allDay = false;
    QString notes;
    QString location;
    int alarmMinutes = 0; // one alarm that many minutes before the start; 0 none
};

class CalendarStore : public QObject {
public:
    using QObject::QObject;
    // The titles of the calendars, in the store's order.
    virtual QStringList calendarTitles() const = 0;
    virtual bool containsEvent(const QString &uid) const = 0;
    // Writes the event into the calendar with that title, replacing the
    // event of the same identifier wherever it was. False with *error.
    virtual bool saveEvent(const CalendarEvent &event, const QString &calendarTitle, QString *error) = 0;
    virtual bool removeEvent(const QString &uid, QString *error) = 0;
    // A new identifier, unique among all calendars.
    virtual QString newIdentifier() const = 0;
};

} // namespace orv
