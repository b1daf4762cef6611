#include "core/text/ImportFields.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/log/MessageList.h"
#include "core/record/Accessors.h"
#include "core/text/DecimalText.h"
#include "core/text/Format.h"
#include "core/text/LeadingNumber.h"

#include <QRegularExpression>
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

void storeField(const Dict &dic, const QString &key, const QString &value)
{
    if (value.isEmpty())
        dic.remove(key);
    else
        dic.insert(key, value);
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
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text.trimmed()).hasMatch();
}

void setReadable(bool *readable, bool flag)
{
    if (readable)
        *readable = flag;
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
    const qsizetype close = text.indexOf(u'"', open);
    if (close < 0 || close >= end) {
        // No closing quote: the rest of the line is the field.
        if (end > open)
            dic.insert(key, text.mid(open, end - open));
        range = {end, 0};
        return 0;
    }
    if (close > open)
        dic.insert(key, text.mid(open, close - open));
    // Whatever follows the closing quote up to the next separator is dropped.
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
    qsizetype lineEnd = pos;
    while (lineEnd < end && !isLineEnd(text.at(lineEnd)))
        ++lineEnd;
    *line = {pos, lineEnd - pos};
    while (lineEnd < end && isLineEnd(text.at(lineEnd)))
        ++lineEnd;
    range = {lineEnd, end - lineEnd};
    return true;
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
    setReadable(readable, field.trimmed().isEmpty() || (inRange && matches(QStringLiteral("[+-]?\\d+"), field)));
    if (dic)
        setDicLong(dic, key, value);
    return value;
}

double nextFieldDouble(const QString &text, TextRange &range, const Dict &dic, const QString &key, bool *readable)
{
    const QString field = fieldText(text, range, kTemp);
    const double value = textDoubleValue(field);
    setReadable(readable, field.trimmed().isEmpty() ||
                              matches(QStringLiteral("[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"), field));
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
    setReadable(
        readable,
        field.trimmed().isEmpty() ||
            (fits && matches(QStringLiteral("[+-]?(\\d{1,3}(\\.\\d{3})+,\\d*|\\d+([.,]\\d*)?|[.,]\\d+)"), field)));
    if (dic)
        setDicLong(dic, key, value);
    return value;
}

DayNumber nextFieldDay(const QString &text, TextRange &range, const Dict &dic, const QString &key,
                       const QString &format, bool *readable)
{
    const QString field = fieldText(text, range, kTemp).trimmed();
    std::optional<Date> date = dateFromText(field, format.isEmpty() ? QStringLiteral("d.M.yyyy") : format, false);
    if (!date)
        date = dateFromText(field, QStringLiteral("yyyy-MM-dd"), false);
    setReadable(readable, field.isEmpty() || date.has_value());
    if (!date)
        return 0;
    if (dic)
        setDicDate(dic, key, date);
    return dayNumberOfDate(*date);
}

void reportImportProblems(const QStringList &problems)
{
    if (problems.isEmpty())
        return;
    for (const QString &p : problems)
        errList(p, MessageColor::Red);
    constexpr qsizetype kShown = 15;
    QString text = fmt("|Diese Werte konnten nicht gelesen werden und blieben leer:||%@",
                       QStringList(problems.mid(0, kShown)).join(u'|'));
    if (problems.size() > kShown)
        text += fmt("|… und %ld weitere (siehe Meldungsfenster)", problems.size() - kShown);
    errorBox(text);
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
