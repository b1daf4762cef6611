#pragma once
// Reminder events of records in the user's calendar: contacts, articles,
// bookings and documents with a "RemindTime" mirror it as an event whose
// identifier the record keeps (under "IcalId"), so that a later change
// updates that event and clearing the reminder removes it. Only a firm
// that works alone and the network's server write events.

#include "desktop/calendar/CalendarStore.h"
#include "core/record/Value.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace orv {

// Firm preference: the folder whose "*.ics" files are the calendars.
inline constexpr auto kCalendarFolderPref = "IcalOrdner";
// The folder used until one is chosen.
QString defaultCalendarFolder();

// The calendar store of the run, made on first use (kept in `g.eventStore`)
// for the folder of the preferences. False, after a message naming the
// reason, when the folder cannot be used.
bool openEventStore(const QString &reason);
// The store (or nullptr before openEventStore).
CalendarStore *eventStore();

struct CalendarEventOptions {
    QString idKey = QStringLiteral("IcalId");
    QString location;
    bool allDay = false;
    int alarmMinutes = 0;
};

// Creates, updates or (without a start) removes the record's event. 1 when
// a new event was made and its identifier stored, else 0. Failures go to
// the message window; none stops the caller's save.
int saveCalendarEvent(const Dict &record, const QString &title, const std::optional<Date> &start,
                      const std::optional<Date> &end, const QString &calendar, const QString &notes,
                      const CalendarEventOptions &options = {});

// Firm preference: the title of the calendar for reminder events ("" or
// "Kein Eintrag": none).
inline constexpr auto kReminderCalendarPref = "IcalCalendar";

// A record's reminder as the stores write it: under "IcalId", timed or
// all-day by its time, without alarm, into the calendar of the preferences.
// True when a new event was made (the record then holds its identifier).
bool saveReminderEvent(const Dict &record, const QString &title, const std::optional<Date> &start,
                       const QString &notes);

// The titles for the calendar pop-up; a null list when access was refused.
std::optional<QStringList> calendarTitlesForMenu();

} // namespace orv
