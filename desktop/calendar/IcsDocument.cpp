/*
 * Turns iCalendar bytes into lists of content lines and back, leaving what it does not interpret
 * as plain text. parse joins folded lines, then sorts them by BEGIN/END depth: depth 1 goes to the
 * calendar's properties, deeper lines to the current component. serialize puts the outer VCALENDAR
 * pair back and folds again. Lookups read the stored lines directly, so values come out still
 * escaped; icsEscape and icsUnescape are separate steps.
 */
#include "desktop/calendar/IcsDocument.h"

namespace orv {

namespace {

// The name of a content line: up to the first ";" or ":".
QString lineName(const QString &line)
{
    qsizetype end = 0;
    while (end < line.size() && line.at(end) != u';' && line.at(end) != u':')
        ++end;
    return line.left(end).toUpper();
}

QString lineValue(const QString &line)
{
    // Parameters may hold quoted colons; the value starts after the first
    // colon outside quotes.
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) == u'"')
            quoted = !quoted;
        else if (line.at(i) == u':' && !quoted)
            return line.mid(i + 1);
    }
    return QString();
}

// Folds by UTF-8 bytes, not characters: 200 ASCII bytes become pieces of 75, 74 and 51, the later
// two behind a blank.
void appendFolded(QByteArray &out, const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    qsizetype pos = 0;
    qsizetype room = 75;
    while (bytes.size() - pos > room) {
        qsizetype cut = pos + room;
        // Never inside a UTF-8 sequence.
        while (cut > pos && (quint8(bytes.at(cut)) & 0xC0) == 0x80)
            --cut;
        out += bytes.mid(pos, cut - pos);
        out += "\r\n ";
        pos = cut;
        room = 74; // the continuation's leading blank counts
    }
    out += bytes.mid(pos);
    out += "\r\n";
}

} // namespace

QString IcsComponent::name() const { return lines.isEmpty() ? QString() : lineValue(lines.first()).toUpper(); }

// BEGIN:VEVENT itself raises the depth to 1, so the DESCRIPTION of a VALARM inside it sits at
// depth 2 and is passed over.
QString IcsComponent::property(const QString &propertyName) const
{
    int depth = 0;
    for (const QString &line : lines) {
        const QString n = lineName(line);
        if (n == QLatin1String("BEGIN"))
            ++depth;
        else if (n == QLatin1String("END"))
            --depth;
        else if (depth == 1 && n == propertyName.toUpper())
            return lineValue(line);
    }
    return QString();
}

bool IcsDocument::parse(const QByteArray &bytes, IcsDocument *out)
{
    // Unfold: a line end followed by a blank or tab continues the line.
    QStringList lines;
    // Lines are joined as bytes and decoded only when complete, since a fold may split a UTF-8
    // character.
    QByteArray current;
    bool started = false;
    for (QByteArray raw : bytes.split('\n')) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        if (started && !raw.isEmpty() && (raw.at(0) == ' ' || raw.at(0) == '\t')) {
            current += raw.mid(1);
            continue;
        }
        if (started && !current.isEmpty())
            lines << QString::fromUtf8(current);
        current = raw;
        started = true;
    }
    if (!current.isEmpty())
        lines << QString::fromUtf8(current);

    IcsDocument doc;
    int depth = 0;
    bool seenCalendar = false;
    for (const QString &line : std::as_const(lines)) {
        const QString n = lineName(line);
        if (n == QLatin1String("BEGIN")) {
            ++depth;
            if (depth == 1) {
                if (lineValue(line).toUpper() != QLatin1String("VCALENDAR"))
                    return false;
                seenCalendar = true;
                // The outer BEGIN and END are not stored; serialize writes its own pair.
                continue;
            }
            // Only depth 2 opens a component; its BEGIN line then falls through to the append
            // below, as does a nested BEGIN.
            if (depth == 2)
                doc.components.append(IcsComponent{});
        } else if (n == QLatin1String("END")) {
            if (depth == 1) {
                depth = 0;
                continue;
            }
            if (depth < 1)
                return false;
            // Stored before the depth drops, so that a component keeps its own END line.
            doc.components.last().lines << line;
            --depth;
            continue;
        }
        if (depth == 1)
            doc.properties << line;
        else if (depth >= 2)
            doc.components.last().lines << line;
    }
    // A BEGIN left open refuses the whole input; *out is untouched on every failure.
    if (!seenCalendar || depth != 0)
        return false;
    *out = doc;
    return true;
}

QByteArray IcsDocument::serialize() const
{
    QByteArray out;
    appendFolded(out, QStringLiteral("BEGIN:VCALENDAR"));
    for (const QString &line : properties)
        appendFolded(out, line);
    for (const IcsComponent &c : components)
        for (const QString &line : c.lines)
            appendFolded(out, line);
    appendFolded(out, QStringLiteral("END:VCALENDAR"));
    return out;
}

qsizetype IcsDocument::indexOfEvent(const QString &uid) const
{
    for (qsizetype i = 0; i < components.size(); ++i)
        if (components.at(i).name() == QLatin1String("VEVENT") &&
            components.at(i).property(QStringLiteral("UID")) == uid)
            return i;
    return -1;
}

// CRLF counts as one break, so text that passes through here and icsUnescape comes back with plain
// LF breaks.
QString icsEscape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\' || c == u';' || c == u',') {
            out += u'\\';
            out += c;
        } else if (c == u'\r') {
            out += QLatin1String("\\n");
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else if (c == u'\n') {
            out += QLatin1String("\\n");
        } else {
            out += c;
        }
    }
    return out;
}

// A backslash is consumed together with the character after it, so an escaped backslash followed
// by "n" gives a backslash and an "n", not a line break. A lone backslash at the end stays.
QString icsUnescape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\\' && i + 1 < text.size()) {
            const QChar n = text.at(++i);
            out += (n == u'n' || n == u'N') ? QChar(u'\n') : n;
        } else {
            out += text.at(i);
        }
    }
    return out;
}

} // namespace orv
