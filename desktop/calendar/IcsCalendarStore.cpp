/*
 * Keeps calendars as ".ics" files in one folder, the file name without its suffix being the
 * calendar's title. No events are held in memory: each call reads the files it needs again, so
 * changes made by other programs are seen. Saving and removing find the event by its identifier
 * across the calendars, change the parsed document and write the whole file back.
 */
#include "desktop/calendar/IcsCalendarStore.h"

#include "core/files/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace orv {

namespace {

const QString kDefaultCalendar = QStringLiteral("Orvidan");

QString dateTimeValue(const QDateTime &dt) { return dt.toString(QStringLiteral("yyyyMMdd'T'HHmmss")); }
QString dateValue(const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")); }

IcsDocument emptyCalendar(const QString &title)
{
    IcsDocument doc;
    doc.properties << QStringLiteral("VERSION:2.0") << QStringLiteral("PRODID:-//Orvidan//Orvidan X//DE")
                   << QStringLiteral("CALSCALE:GREGORIAN") << QStringLiteral("X-WR-CALNAME:") + icsEscape(title);
    return doc;
}

} // namespace

IcsCalendarStore::IcsCalendarStore(const QString &folder, QObject *parent) : CalendarStore(parent), folder_(folder) {}

bool IcsCalendarStore::usable() const
{
    if (folder_.isEmpty() || !QDir().mkpath(folder_))
        return false;
    return QFileInfo(folder_).isWritable();
}

QStringList IcsCalendarStore::calendarTitles() const
{
    QStringList titles;
    const QFileInfoList files =
        QDir(folder_).entryInfoList({QStringLiteral("*.ics")}, QDir::Files | QDir::Readable, QDir::Name);
    // completeBaseName cuts only the last suffix: "Team.2.ics" gives "Team.2", from which
    // pathOfCalendar makes the same file name again.
    for (const QFileInfo &f : files)
        titles << f.completeBaseName();
    if (titles.isEmpty())
        titles << kDefaultCalendar;
    return titles;
}

QString IcsCalendarStore::pathOfCalendar(const QString &title) const
{
    return QDir(folder_).filePath(title + QStringLiteral(".ics"));
}

// A missing file reads as an empty calendar, which lets the first event go into the default
// calendar. *doc may be used only after true.
bool IcsCalendarStore::readCalendar(const QString &title, IcsDocument *doc, QString *error) const
{
    QFile file(pathOfCalendar(title));
    if (!file.exists()) {
        *doc = emptyCalendar(title);
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    if (!IcsDocument::parse(file.readAll(), doc)) {
        // Never overwrite a file we cannot read: its events would be lost.
        *error = QStringLiteral("%1 ist keine Kalenderdatei").arg(file.fileName());
        return false;
    }
    return true;
}

bool IcsCalendarStore::writeCalendar(const QString &title, const IcsDocument &doc, QString *error) const
{
    if (!QDir().mkpath(folder_)) {
        *error = QStringLiteral("Ordner %1 kann nicht angelegt werden").arg(folder_);
        return false;
    }
    return replaceFileAtomically(pathOfCalendar(title), doc.serialize(), error) == 0;
}

// Reads the calendars in the order of their titles and stops at the first that holds the event.
// Files that cannot be read are skipped, so one broken file does not block the search, but its
// events count as not found. The result is null when nothing matches.
QString IcsCalendarStore::calendarOfEvent(const QString &uid) const
{
    for (const QString &title : calendarTitles()) {
        IcsDocument doc;
        QString ignored;
        if (readCalendar(title, &doc, &ignored) && doc.indexOfEvent(uid) >= 0)
            return title;
    }
    return QString();
}

bool IcsCalendarStore::containsEvent(const QString &uid) const
{
    return !uid.isEmpty() && !calendarOfEvent(uid).isNull();
}

IcsComponent IcsCalendarStore::eventComponent(const CalendarEvent &event)
{
    IcsComponent c;
    c.lines << QStringLiteral("BEGIN:VEVENT") << QStringLiteral("UID:") + event.uid
            << QStringLiteral("DTSTAMP:") + dateTimeValue(QDateTime::currentDateTimeUtc()) + u'Z';
    if (event.allDay) {
        // An all-day event ends at the start of the day after its last day.
        const QDate last = qMax(event.start.date(), event.end.date());
        // With start and end both on the 5th, DTEND names the 6th. The later date is taken, so an
        // end before the start still gives a one-day event.
        c.lines << QStringLiteral("DTSTART;VALUE=DATE:") + dateValue(event.start.date())
                << QStringLiteral("DTEND;VALUE=DATE:") + dateValue(last.addDays(1));
    } else {
        // Floating local times: the reminder is meant at that time of day
        // wherever the calendar is read. No DTEND means no length.
        c.lines << QStringLiteral("DTSTART:") + dateTimeValue(event.start);
        if (event.end > event.start)
            c.lines << QStringLiteral("DTEND:") + dateTimeValue(event.end);
    }
    c.lines << QStringLiteral("SUMMARY:") + icsEscape(event.title);
    if (!event.notes.isEmpty())
        c.lines << QStringLiteral("DESCRIPTION:") + icsEscape(event.notes);
    if (!event.location.isEmpty())
        c.lines << QStringLiteral("LOCATION:") + icsEscape(event.location);
    // The sign turns round: 15 gives -PT15M, a quarter of an hour before the start, and -10 gives
    // PT10M, ten minutes after it.
    if (event.alarmMinutes != 0) {
        c.lines << QStringLiteral("BEGIN:VALARM") << QStringLiteral("ACTION:DISPLAY")
                << QStringLiteral("DESCRIPTION:") + icsEscape(event.title)
                << (event.alarmMinutes > 0 ? QStringLiteral("TRIGGER:-PT%1M").arg(event.alarmMinutes)
                                           : QStringLiteral("TRIGGER:PT%1M").arg(-event.alarmMinutes))
                << QStringLiteral("END:VALARM");
    }
    c.lines << QStringLiteral("END:VEVENT");
    return c;
}

bool IcsCalendarStore::saveEvent(const CalendarEvent &event, const QString &calendarTitle, QString *error)
{
    // An unknown title is refused here, since readCalendar would otherwise start a new calendar
    // for it.
    if (!calendarTitles().contains(calendarTitle)) {
        *error = QStringLiteral("Kalender \"%1\" existiert nicht").arg(calendarTitle);
        return false;
    }
    IcsDocument doc;
    if (!readCalendar(calendarTitle, &doc, error))
        return false;
    // Looked up before the write: afterwards the search could meet the new copy first, and the old
    // one would stay behind.
    const QString oldCalendar = calendarOfEvent(event.uid);
    // The event's lines are replaced as a whole, so properties another program added to it are
    // lost; its place in the file stays.
    const qsizetype at = doc.indexOfEvent(event.uid);
    if (at >= 0)
        doc.components[at] = eventComponent(event);
    else
        doc.components.append(eventComponent(event));
    if (!writeCalendar(calendarTitle, doc, error))
        return false;
    // The event moved to another calendar: it leaves the old one.
    if (!oldCalendar.isNull() && oldCalendar != calendarTitle) {
        // The new copy is already written, so a failure from here on returns false with the event
        // in both calendars rather than in none.
        IcsDocument old;
        if (readCalendar(oldCalendar, &old, error)) {
            old.components.removeAt(old.indexOfEvent(event.uid));
            return writeCalendar(oldCalendar, old, error);
        }
        return false;
    }
    return true;
}

bool IcsCalendarStore::removeEvent(const QString &uid, QString *error)
{
    // An event found in no readable calendar counts as removed.
    const QString title = calendarOfEvent(uid);
    if (title.isNull())
        return true;
    IcsDocument doc;
    if (!readCalendar(title, &doc, error))
        return false;
    doc.components.removeAt(doc.indexOfEvent(uid));
    return writeCalendar(title, doc, error);
}

// Uniqueness rests on the random UUID; the calendars are not searched.
QString IcsCalendarStore::newIdentifier() const
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("@orvidan");
}

} // namespace orv
