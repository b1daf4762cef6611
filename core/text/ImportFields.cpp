#include "core/text/ImportFields.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/log/MessageList.h"
#include "core/record/Accessors.h"
#include "core/text/DecimalText.h"
#include "core/text/Format.h"
#include "core/text/LeadingNumber.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

namespace orv {

namespace {

const QString kTemp = QStringLiteral("Temp");

bool isSeparator(QChar c) { return g.fieldSeparator.contains(c); }

// The position of the first separator in [from, end), or -1.
qsizetype findSeparator(const QString &text, qsizetype from, qsizetype end)
{
    for (qsizetype i = from; i < end; ++i)
        if (isSeparator(text.at(i)))
            return i;
    return -1;
}

// Control characters (a NUL above all) never reach a record: they would
// cut names in mails and files. Tabs and line breaks inside a quoted
// field stay, a CR LF there becomes one line break.
QString cleanField(QString value)
{
    value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    value.removeIf([](QChar c) { return c.unicode() < 0x20 && c != u'\t' && c != u'\n'; });
    return value;
}

void storeField(const Dict &dic, const QString &key, const QString &value)
{
    const QString clean = cleanField(value);
    if (clean.isEmpty())
        dic.remove(key);
    else
        dic.insert(key, clean);
}

// A quoted field: even an empty one leaves the key as it was.
void storeQuoted(const Dict &dic, const QString &key, const QString &value)
{
    const QString clean = cleanField(value);
    if (!clean.isEmpty())
        dic.insert(key, clean);
}

// A quoted field may be this long at most (line breaks included); a quote
// left open is then taken as a plain character.
constexpr qsizetype kLongestQuotedField = 65536;

// The closing quote of a quoted field that opens at `open` (the quote
// itself): the first single quote (two quotes are one quote of the text);
// when `strict`, only if a separator, a line end or the end follows it.
// -1 when there is none before `end` (or within the longest field).
qsizetype closingQuote(const QString &text, qsizetype open, qsizetype end, bool strict)
{
    const qsizetype last = std::min(end, open + kLongestQuotedField);
    for (qsizetype i = open + 1; i < last; ++i) {
        if (text.at(i) != u'"')
            continue;
        if (i + 1 < end && text.at(i + 1) == u'"') {
            ++i;
            continue;
        }
        const bool fieldEnds = !strict || i + 1 >= end || isSeparator(text.at(i + 1)) || text.at(i + 1) == u'\r' ||
                               text.at(i + 1) == u'\n' || text.at(i + 1) == u'\f';
        return fieldEnds ? i : -1;
    }
    return -1;
}

// The field as text through a scratch dictionary, as the typed readers see it.
QString fieldText(const QString &text, TextRange &range, const QString &scratchKey)
{
    const Dict scratch = Dict::make();
    nextField(text, range, scratch, scratchKey);
    return dicString(scratch, scratchKey);
}

bool matches(const QString &pattern, const QString &text)
{
    // Compiled once per pattern: an import checks several fields per line.
    static QHash<QString, QRegularExpression> compiled;
    auto it = compiled.constFind(pattern);
    if (it == compiled.constEnd())
        it = compiled.insert(pattern, QRegularExpression(QRegularExpression::anchoredPattern(pattern)));
    return it->match(text.trimmed()).hasMatch();
}

void setReadable(bool *readable, bool flag)
{
    if (readable)
        *readable = flag;
}

// A caller that asks whether the field was readable reports an unreadable
// one as left empty: then nothing is stored and 0 comes back, never the
// part of the text that happened to parse ("1e3" is no amount, not 1000).
qint64 storeReadable(const Dict &dic, const QString &key, const bool *readable, bool ok, qint64 value)
{
    if (readable && !ok)
        value = 0;
    if (dic)
        setDicLong(dic, key, value);
    return value;
}

bool isLineEnd(QChar c) { return c == u'\r' || c == u'\n' || c == u'\f'; }
bool isLineBlank(QChar c) { return c == u' ' || c == QChar(0x202F); }

bool startsWithKeyword(QStringView line, const QString &keyword)
{
    return !keyword.isEmpty() && line.size() >= keyword.size() && line.startsWith(keyword, Qt::CaseInsensitive);
}

} // namespace

int nextField(const QString &text, TextRange &range, const Dict &dic, const QString &key)
{
    if (range.length <= 0) {
        range.length = 0;
        dic.remove(key);
        return -1;
    }
    const qsizetype start = range.location;
    const qsizetype end = range.location + range.length;
    if (text.at(start) != u'"') {
        const qsizetype sep = findSeparator(text, start, end);
        if (sep < 0) {
            storeField(dic, key, text.mid(start, end - start));
            range = {end, 0};
        } else {
            storeField(dic, key, text.mid(start, sep - start));
            range = {sep + 1, end - sep - 1};
        }
        return 0;
    }
    const qsizetype open = start + 1;
    const qsizetype close = closingQuote(text, start, end, false);
    if (close < 0) {
        // No closing quote: the rest of the line is the field.
        if (end > open)
            storeQuoted(dic, key, text.mid(open, end - open));
        range = {end, 0};
        return 0;
    }
    // Two quotes inside stand for one.
    if (close > open)
        storeQuoted(dic, key, text.mid(open, close - open).replace(QStringLiteral("\"\""), QStringLiteral("\"")));
    const qsizetype sep = findSeparator(text, close + 1, end);
    range = sep < 0 ? TextRange{end, 0} : TextRange{sep + 1, end - sep - 1};
    return 0;
}

bool nextImportLine(const QString &text, TextRange &range, TextRange *line)
{
    const qsizetype end = range.location + range.length;
    qsizetype pos = range.location;
    while (pos < end && isLineEnd(text.at(pos)))
        ++pos;
    if (pos >= end) {
        range = {end, 0};
        return false;
    }
    // A field in quotes may hold line breaks (RFC 4180): they don't end the line.
    qsizetype lineEnd = pos;
    bool fieldStart = true;
    while (lineEnd < end && !isLineEnd(text.at(lineEnd))) {
        const QChar c = text.at(lineEnd);
        if (fieldStart && c == u'"') {
            const qsizetype close = closingQuote(text, lineEnd, end, true);
            if (close > 0) {
                lineEnd = close + 1;
                fieldStart = false;
                continue;
            }
        }
        fieldStart = isSeparator(c);
        ++lineEnd;
    }
    *line = {pos, lineEnd - pos};
    while (lineEnd < end && isLineEnd(text.at(lineEnd)))
        ++lineEnd;
    range = {lineEnd, end - lineEnd};
    return true;
}

bool isImportText(const QString &text)
{
    qsizetype controls = 0;
    for (const QChar c : text)
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\r' && c != u'\n' && c != u'\f')
            ++controls;
    return controls * 100 <= text.size();
}

qsizetype importFieldCount(const QString &text, TextRange line)
{
    qsizetype count = 0;
    const QString scratch = QStringLiteral("Feld");
    while (line.length > 0) {
        nextField(text, line, Dict(), scratch);
        ++count;
        // A separator at the very end opens one more, empty field.
        if (line.length == 0 && isSeparator(text.at(line.location - 1)) && text.at(line.location - 1) != u'"')
            ++count;
    }
    return count;
}

bool unclosedQuoteIn(const QString &text, TextRange line)
{
    const qsizetype end = line.location + line.length;
    for (qsizetype pos = line.location; pos < end;) {
        qsizetype from = pos;
        if (text.at(pos) == u'"') {
            const qsizetype close = closingQuote(text, pos, end, false);
            if (close < 0)
                return true;
            from = close + 1;
        }
        const qsizetype sep = findSeparator(text, from, end);
        if (sep < 0)
            return false;
        pos = sep + 1;
    }
    return false;
}

bool otherSeparatorIn(const QString &text, TextRange line)
{
    for (const QChar c : {QChar(u'\t'), QChar(u';'), QChar(u',')})
        if (!isSeparator(c) && QStringView(text).mid(line.location, line.length).contains(c))
            return true;
    return false;
}

qint64 nextFieldInt(const QString &text, TextRange &range, const Dict &dic, const QString &key, bool *readable)
{
    const QString field = fieldText(text, range, kTemp);
    // The leading whole number only: no decimals, no exponent.
    static const QRegularExpression integer(QStringLiteral("^\\s*[+-]?\\d+"));
    const QRegularExpressionMatch m = integer.match(field);
    const double leading = m.hasMatch() ? textDoubleValue(m.captured()) : 0.0;
    const bool inRange = leading >= std::numeric_limits<qint32>::min() && leading <= std::numeric_limits<qint32>::max();
    const qint64 value = inRange
                             ? qint64(leading)
                             : (leading < 0 ? std::numeric_limits<qint32>::min() : std::numeric_limits<qint32>::max());
    const bool ok = field.trimmed().isEmpty() || (inRange && matches(QStringLiteral("[+-]?\\d+"), field));
    setReadable(readable, ok);
    return storeReadable(dic, key, readable, ok, value);
}

double nextFieldDouble(const QString &text, TextRange &range, const Dict &dic, const QString &key, bool *readable)
{
    const QString field = fieldText(text, range, kTemp);
    const double value = textDoubleValue(field);
    const bool ok =
        field.trimmed().isEmpty() || matches(QStringLiteral("[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"), field);
    setReadable(readable, ok);
    if (readable && !ok) {
        if (dic)
            dic.remove(key);
        return 0.0;
    }
    if (dic)
        setDicDouble(dic, key, value);
    return value;
}

qint64 nextFieldHundredths(const QString &text, TextRange &range, const Dict &dic, const QString &key, bool *readable)
{
    const QString field = fieldText(text, range, QStringLiteral("ImportTemp"));
    const double scaled = parseDecimal(field) * 100.0;
    const bool fits = std::abs(scaled) < 9.0e18;
    const qint64 value = fits ? qint64(scaled >= 0 ? scaled + 0.5 : scaled - 0.5) : 0;
    const bool ok =
        field.trimmed().isEmpty() ||
        (fits && matches(QStringLiteral("[+-]?(\\d{1,3}(\\.\\d{3})+,\\d*|\\d+([.,]\\d*)?|[.,]\\d+)"), field));
    setReadable(readable, ok);
    return storeReadable(dic, key, readable, ok, value);
}

namespace {
std::optional<Date> fieldDate(const QString &field, const QString &format)
{
    std::optional<Date> date = dateFromText(field, format.isEmpty() ? QStringLiteral("d.M.yyyy") : format, false);
    if (!date)
        date = dateFromText(field, QStringLiteral("yyyy-MM-dd"), false);
    return date;
}
} // namespace

bool dayBeyondDayNumbers(const QString &field, const QString &format)
{
    const std::optional<Date> date = fieldDate(field.trimmed(), format);
    return date && !dayNumberFits(*date);
}

DayNumber nextFieldDay(const QString &text, TextRange &range, const Dict &dic, const QString &key,
                       const QString &format, bool *readable)
{
    const QString field = fieldText(text, range, kTemp).trimmed();
    if (field.isEmpty()) {
        setReadable(readable, true);
        return 0;
    }
    std::optional<Date> date = fieldDate(field, format);
    if (date && !dayNumberFits(*date))
        date.reset();
    setReadable(readable, field.isEmpty() || date.has_value());
    if (!date)
        return 0;
    if (dic)
        setDicDate(dic, key, date);
    return dayNumberOfDate(*date);
}

void reportList(const QString &heading, const QStringList &items)
{
    if (items.isEmpty())
        return;
    for (const QString &p : items)
        errList(p, MessageColor::Red);
    constexpr qsizetype kShown = 15;
    QString text = fmt("|%@||%@", heading, QStringList(items.mid(0, kShown)).join(u'|'));
    if (items.size() > kShown)
        text += fmt("|… und %ld weitere (siehe Meldungsfenster)", items.size() - kShown);
    errorBox(text);
}

void reportImportProblems(const QStringList &problems)
{
    reportList(QStringLiteral("Diese Werte konnten nicht gelesen werden und blieben leer:"), problems);
}

void reportRefusedLines(const QStringList &refused)
{
    reportList(QStringLiteral("Diese Zeilen passen nicht zum Format und wurden nicht importiert:"), refused);
}

void reportLinesBeyondLimits(const QStringList &refused)
{
    reportList(QStringLiteral("Diese Zeilen enthalten Werte außerhalb der Grenzen und wurden nicht importiert:"),
               refused);
}

qint64 ImportLineNumbers::at(qsizetype position)
{
    for (; counted_ < position && counted_ < text_.size(); ++counted_) {
        const QChar c = text_.at(counted_);
        // CR LF is one line end, a CR alone another.
        if (c == u'\n' || (c == u'\r' && (counted_ + 1 >= text_.size() || text_.at(counted_ + 1) != u'\n')))
            ++line_;
    }
    return line_;
}

void storeDicLong(const Dict &dic, const QString &key, qint64 value) { setDicLong(dic, key, value); }

int keyLineValue(const QString &text, qsizetype location, qsizetype length, const QString &keyword1,
                 const QString &keyword2, const Dict &dic, const QString &key)
{
    const QStringView line = QStringView(text).mid(location, length);
    qsizetype skip = 0;
    if (!keyword1.isEmpty()) {
        if (startsWithKeyword(line, keyword1))
            skip = keyword1.size();
        else if (startsWithKeyword(line, keyword2))
            skip = keyword2.size();
        else
            return -1;
    }
    const QString value = trimText(line.mid(skip).toString(), true);
    if (!value.isEmpty())
        dic.insert(key, value);
    return 0;
}

int findKeyLine(const QString &text, TextRange &range, const QString &keyword1, const QString &keyword2,
                const Dict &dic, const QString &key, bool mustExist)
{
    const qsizetype end = range.location + range.length;
    qsizetype pos = range.location;
    while (pos < end) {
        while (pos < end && isLineBlank(text.at(pos)))
            ++pos;
        qsizetype lineEnd = pos;
        while (lineEnd < end && !isLineEnd(text.at(lineEnd)))
            ++lineEnd;
        qsizetype next = lineEnd;
        while (next < end && isLineEnd(text.at(next)))
            ++next;
        if (keyLineValue(text, pos, lineEnd - pos, keyword1, keyword2, dic, key) == 0) {
            range = {next, end - next};
            return 0;
        }
        pos = next;
    }
    if (mustExist)
        errorBox(fmt("|Zeile \"%@\"||ist nicht vorhanden", keyword1));
    return -1;
}

} // namespace orv
