#pragma once
// The reminder calendars on Linux: every "*.ics" file of one folder is a
// calendar, titled by its file name without the extension; desktop
// calendars (Thunderbird, Evolution, GNOME Calendar) subscribe to or import
// such files. An empty folder offers the one calendar "Orvidan", whose file
// is made with its first event. Every change rewrites the file atomically.

#include "desktop/calendar/CalendarStore.h"
#include "desktop/calendar/IcsDocument.h"

namespace orv {

class IcsCalendarStore : public CalendarStore {
public:
    explicit IcsCalendarStore(const QString &folder, QObject *parent = nullptr);

    const QString &folder() const { return folder_; }
    // The folder exists or can be made, and is writable.
    bool usable() const;

    QStringList calendarTitles() const override;
    bool containsEvent(const QString &uid) const override;
    bool saveEvent(const CalendarEvent &event, const QString &calendarTitle, QString *error) override;
    bool removeEvent(const QString &uid, QString *error) override;
    QString newIdentifier() const override;

    QString pathOfCalendar(const QString &title) const;
    // The VEVENT lines of one event.
    static IcsComponent eventComponent(const CalendarEvent &event);

private:
    bool readCalendar(const QString &title, IcsDocument *doc, QString *error) const;
    bool writeCalendar(const QString &title, const IcsDocument &doc, QString *error) const;
    // The title of the calendar holding the event, or a null text.
    QString calendarOfEvent(const QString &uid) const;

    QString folder_;
};

} // namespace orv
