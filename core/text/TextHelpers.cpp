/*
 * Works on texts character by character, without regular expressions or kept state. The functions
 * that return a text leave their argument as it was; the line scanner instead moves the caller's
 * range forward, so repeated calls walk through a text.
 */
#include "core/text/TextHelpers.h"

namespace orv {

namespace {

bool isTrimmed(QChar c) { return c == u' ' || c == QChar(0x202F) || c == u'\t' || c == u'\r' || c == u'\n'; }

// A wider set than the trimmed characters: form feed and the Unicode line and paragraph separators
// end a line here, but trimText leaves them in place.
bool isLineBreak(QChar c) { return c == u'\r' || c == u'\n' || c == u'\f' || c == QChar(0x2028) || c == QChar(0x2029); }

} // namespace

QString trimText(const QString &text, bool both)
{
    qsizetype end = text.size();
    while (end > 0 && isTrimmed(text.at(end - 1)))
        --end;
    qsizetype start = 0;
    if (both)
        while (start < end && isTrimmed(text.at(start)))
            ++start;
    QString result = text.mid(start, end - start);
    // The result is empty rather than null even for a null text, a difference containsText, for
    // one, tests for.
    if (result.isNull())
        result = QLatin1String("");
    return result;
}

QString lineBreaksToBars(const QString &text)
{
    QString copy = text;
    copy.replace(u'\r', u'|');
    copy.replace(u'\n', u'|');
    return copy;
}

int skipToNextLine(const QString &text, TextRange &range)
{
    const qsizetype end = qMin(range.location + range.length, text.size());
    qsizetype i = range.location;
    while (i < end && !isLineBreak(text.at(i)))
        ++i;
    while (i < end && isLineBreak(text.at(i)))
        ++i;
    // A line break with nothing after it starts no further line: "a\n" gives -1, while "a\n\nb"
    // goes straight to "b".
    if (i >= end) {
        range.location = end;
        range.length = 0;
        return -1;
    }
    range.length = end - i;
    range.location = i;
    return 0;
}

bool containsText(const QString &part, const QString &text)
{
    if (text.isNull() || part.isEmpty())
        return false;
    return text.contains(part, Qt::CaseInsensitive);
}

QString foldUmlautsUpper(const QString &text)
{
    static const QString dropped = QStringLiteral("\n\f\r &()+,-./:;=?_");
    QString key;
    key.reserve(text.size() + 8);
    for (const QChar c : text) {
        // Each continue goes on with the next character and so passes by the upper casing below:
        // "Müller-Straße" becomes "MUELLERSTRASSE".
        switch (c.unicode()) {
        case u'Ä':
        case u'ä': key += QLatin1String("AE"); continue;
        case u'Ö':
        case u'ö': key += QLatin1String("OE"); continue;
        case u'Ü':
        case u'ü': key += QLatin1String("UE"); continue;
        case u'ß': key += QLatin1String("SS"); continue;
        default: break;
        }
        if (dropped.contains(c))
            continue;
        key += c.toUpper();
    }
    return key;
}

QString xmlEscape(const QString &text)
{
    QString s = text;
    // The ampersand has to go first; later it would also hit the entities just inserted and turn
    // "<" into "&amp;lt;".
    s.replace(u'&', QLatin1String("&amp;"));
    s.replace(u'<', QLatin1String("&lt;"));
    s.replace(u'>', QLatin1String("&gt;"));
    s.replace(QChar(0), u' ');
    s.replace(u'"', QLatin1String("&quot;"));
    s.replace(u'\'', QLatin1String("&apos;"));
    return s;
}

} // namespace orv
