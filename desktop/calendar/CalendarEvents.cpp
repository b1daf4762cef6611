/*
 * Keeps the calendar event of a record in step with the record's date. saveReminderEvent takes the
 * calendar from the preferences and hands on to saveCalendarEvent, which gets the shared store
 * through openEventStore and creates, replaces or removes the event. The identifier kept in the
 * record links the two. Store errors go to the message list, so that the record's own save can go
 * on.
 */
#include "desktop/calendar/CalendarEvents.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "desktop/calendar/IcsCalendarStore.h"
#include "core/locale/Localizable.h"
#include "core/log/MessageList.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/text/DisplayPath.h"
#include "core/text/Format.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace orv {

namespace {

QString preferredFolder()
{
    return prefObjectOrDefault(QString::fromLatin1(kCalendarFolderPref), defaultCalendarFolder()).toString();
}

bool atMidnight(const QDateTime &dt) { return dt.time().hour() == 0 && dt.time().minute() == 0; }

} // namespace

QString defaultCalendarFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Orvidan/Kalender"));
}

// The cast gives nullptr for an empty g.eventStore as well as for an object of another type.
CalendarStore *eventStore() { return dynamic_cast<CalendarStore *>(g.eventStore); }

bool openEventStore(const QString &reason)
{
    if (eventStore())
        return true;
    // Parented to the application so that it lives as long as the run.
    auto *store = new IcsCalendarStore(preferredFolder(), QCoreApplication::instance());
    g.eventStore = store;
    if (store->usable())
        return true;
    errorBox(fmt(localized("%@ %@\n\nDer Kalender-Ordner\n%@\nkann nicht angelegt oder beschrieben werden.\n\n"
                           "Sie können den Ordner in den Einstellungen wählen."),
                 g.displayName, reason, displayPath(store->folder())));
    return false;
}

int saveCalendarEvent(const Dict &record, const QString &title, const std::optional<Date> &start,
                      const std::optional<Date> &end, const QString &calendar, const QString &notes,
                      const CalendarEventOptions &options)
{
    QString uid = dicString(record, options.idKey);
    // Leaving here touches neither record nor calendar: with no calendar chosen, an event made
    // earlier stays and so does its identifier. The last test covers a record without a date that
    // has no event to remove.
    if (prefLong(QStringLiteral("ClientServer"), 0) >= 2 || calendar.isEmpty() ||
        calendar == QLatin1String("Kein Eintrag") || (!start && uid.isEmpty()))
        return 0;
    if (!openEventStore(QStringLiteral("Termin speichern")))
        return 0;
    CalendarStore *store = eventStore();
    bool existed = false;
    if (!uid.isEmpty()) {
        // The event may have been deleted from the calendar file by other means. With a start
        // given, it is then treated as new and gets a fresh identifier.
        existed = store->containsEvent(uid);
        if (!existed)
            errList(fmt("Kalender-ID %@ ist nicht mehr vorhanden", uid));
    }
    QString error;
    if (!start) {
        if (existed && !store->removeEvent(uid, &error))
            errList(fmt("Kalender-Eintrag konnte nicht gelöscht werden\n%@", error), MessageColor::Red);
        record.remove(options.idKey);
        return 0;
    }
    if (!store->calendarTitles().contains(calendar))
        errList(fmt("Kalender \"%@\" für \"%@\" existiert nicht", calendar, title));

    CalendarEvent event;
    event.uid = existed ? uid : store->newIdentifier();
    event.title = title;
    // Local time is needed before the midnight test: one hour east of UTC, local midnight is 23:00
    // UTC and would pass for a timed event.
    event.start = start->toDateTime().toLocalTime();
    event.end = end ? end->toDateTime().toLocalTime() : event.start;
    // A start at 00:00 without an end makes an all-day event; 00:00 to 09:30 stays timed unless
    // the option asks for all-day.
    event.allDay = options.allDay || (atMidnight(event.start) && atMidnight(event.end));
    event.notes = notes;
    event.location = options.location;
    event.alarmMinutes = options.alarmMinutes;
    const bool saved = store->saveEvent(event, calendar, &error);
    if (!saved)
        errList(fmt("Kalender-Eintrag konnte nicht erstellt oder geändert werden\n%@", error), MessageColor::Red);
    // A replaced event keeps its identifier, so the record needs no change.
    if (existed)
        return 0;
    setDicStr(record, options.idKey, saved ? event.uid : QString());
    return 1;
}

bool saveReminderEvent(const Dict &record, const QString &title, const std::optional<Date> &start, const QString &notes)
{
    const QString calendar = prefObject(QString::fromLatin1(kReminderCalendarPref), Value()).toString();
    return saveCalendarEvent(record, title, start, std::nullopt, calendar, notes) == 1;
}

std::optional<QStringList> calendarTitlesForMenu()
{
    if (!openEventStore(localized("Kalender für Auswahl abfragen")))
        return std::nullopt;
    return eventStore()->calendarTitles();
}

} // namespace orv
