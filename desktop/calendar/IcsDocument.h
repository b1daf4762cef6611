#pragma once
// One iCalendar file (RFC 5545) as the calendar store keeps it: the
// calendar's own properties and its components, each as its unfolded
// content lines. Components the program did not write (a user's own
// events, time zones) are kept as they are.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace orv {

struct IcsComponent {
    QStringList lines; // "BEGIN:VEVENT" ... "END:VEVENT", unfolded
    QString name() const;
    // The value of the first property of that name at the component's own
    // level (not inside a nested alarm); null when absent.
    QString property(const QString &propertyName) const;
};

struct IcsDocument {
    QStringList properties; // of the calendar, e.g. "VERSION:2.0"
    QList<IcsComponent> components;

    // False when the bytes hold no calendar.
    static bool parse(const QByteArray &bytes, IcsDocument *out);
    // UTF-8, CRLF line ends, lines folded at 75 octets.
    QByteArray serialize() const;
    qsizetype indexOfEvent(const QString &uid) const;
};

// TEXT values: backslash, semicolon, comma and line breaks escaped, and back.
QString icsEscape(const QString &text);
QString icsUnescape(const QString &text);

} // namespace orv
