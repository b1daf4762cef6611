/*
 * Reads and writes record entries by type, with one rule for emptiness shared by both sides:
 * setters drop a key instead of storing a default, and readers give that default back. Setters
 * take the dictionary by const reference and still change the caller's record, since a Dict is a
 * handle to shared entries. The adding and flag functions are built from a reader and a setter, so
 * a result of 0 removes the key as well.
 */
#include "core/record/Accessors.h"

#include "core/log/Protocol.h"
#include "core/time/TimeBase.h"

#include <cmath>

namespace orv {

namespace {
// Removes the key only where it is present, so that a dictionary without it
// is left untouched.
void removeKey(const Dict &dic, const QString &key)
{
    if (dic.contains(key))
        dic.remove(key);
}
} // namespace

bool dicHas(const Dict &dic, const QString &key) { return dic.contains(key); }

Value dicObject(const Dict &dic, const QString &key) { return dic.value(key); }

bool dicBool(const Dict &dic, const QString &key)
{
    // Keys known to flagOf are answered straight from the entries' flags; other keys take the
    // general lookup.
    if (const DictEntries::Flag f = DictEntries::flagOf(key))
        return dic.entries().flag(f);
    return dic.value(key).toBool();
}

// An absent key gives 0 silently, while a value that isn't a number is logged and then also read
// as 0. dicLongLong has no such check and leaves the conversion to the value.
qint64 dicLong(const Dict &dic, const QString &key)
{
    const Value v = dic.value(key);
    if (v.isNull())
        return 0;
    if (!v.isNumber()) {
        protocolError("dicLong: ![number isKindOfClass:[NSNumber class]]");
        return 0;
    }
    return v.toLongLong();
}

qint64 dicLongLong(const Dict &dic, const QString &key) { return dic.value(key).toLongLong(); }

double dicDouble(const Dict &dic, const QString &key) { return dic.value(key).toDouble(); }

QString dicString(const Dict &dic, const QString &key) { return dic.value(key).toString(); }

Date dicDate(const Dict &dic, const QString &key)
{
    const Value v = dic.value(key);
    return v.isNull() ? dateOfDayNumber(0) : v.toDate();
}

AttrString dicAttrString(const Dict &dic, const QString &key) { return dic.value(key).toAttrString(); }

Color dicColor(const Dict &dic, const QString &key)
{
    const Value v = dic.value(key);
    return v.isNull() ? Color::controlText() : v.toColor();
}

// Reading can change the record: the new array is stored so that whatever the caller appends to it
// lands in the dictionary. Afterwards dicHas is true for the key, so code that must not alter a
// record should test that first. dicDic and dicIndexSet work alike.
Array dicArray(const Dict &dic, const QString &key)
{
    const Value v = dic.value(key);
    if (!v.isNull())
        return v.toArray();
    Array a = Array::make();
    dic.insert(key, a);
    return a;
}

Dict dicDic(const Dict &dic, const QString &key)
{
    const Value v = dic.value(key);
    if (!v.isNull())
        return v.toDict();
    Dict d = Dict::make();
    dic.insert(key, d);
    return d;
}

IndexSet dicIndexSet(const Dict &dic, const QString &key)
{
    const Value v = dic.value(key);
    if (!v.isNull())
        return v.toIndexSet();
    IndexSet s = IndexSet::make();
    dic.insert(key, s);
    return s;
}

// True when at least one of the bits is set, not only when all are: with 2 stored, a test for 6
// gives true.
bool dicFlag(const Dict &dic, const QString &key, qint64 bits) { return (dicLong(dic, key) & bits) != 0; }

void setDicBool(const Dict &dic, const QString &key, bool flag)
{
    if (!flag)
        removeKey(dic, key);
    else
        dic.insert(key, Value(true));
}

void setDicLong(const Dict &dic, const QString &key, qint64 value)
{
    if (value == 0)
        removeKey(dic, key);
    else
        dic.insert(key, Value(value));
}

void setDicDouble(const Dict &dic, const QString &key, double value)
{
    if (value == 0.0) // also -0.0
        removeKey(dic, key);
    else
        dic.insert(key, Value(value));
}

void setDicStr(const Dict &dic, const QString &key, const QString &text)
{
    if (text.isEmpty())
        removeKey(dic, key);
    else
        dic.insert(key, Value(text));
}

bool setDicString(const Dict &dic, const QString &key, const QString &text)
{
    // Read before the setter replaces it. An absent entry and an empty text count as equal.
    const Value old = dic.value(key);
    const bool changed = !(old.isNull() && text.isEmpty()) && old.toString() != text;
    setDicStr(dic, key, text);
    return changed;
}

QString oneLineText(const QString &text)
{
    // Most texts are one line already: no copy, no three passes.
    if (!text.contains(u'\n') && !text.contains(u'\r'))
        return text.endsWith(u'|') ? text.chopped(1) : text;
    QString s = text;
    // The pair has to go first, or each CR LF would become "||". "a\r\nb\n" turns into "a|b|" and
    // then "a|b"; of several trailing breaks only one is cut, so "a\n\n" gives "a|".
    s.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
    s.replace(u'\n', u'|');
    s.replace(u'\r', u'|');
    if (s.endsWith(u'|'))
        s.chop(1);
    return s;
}

void setDicText(const Dict &dic, const QString &key, const QString &text, bool oneLine)
{
    if (text.isEmpty()) {
        removeKey(dic, key);
        return;
    }
    // Stored even when the one-line form came out empty (a text of one line break).
    dic.insert(key, Value(oneLine ? oneLineText(text) : text));
}

void setDicObject(const Dict &dic, const QString &key, const Value &object)
{
    if (object.isNull())
        removeKey(dic, key);
    else
        dic.insert(key, object);
}

bool setDicValue(const Dict &dic, const QString &key, const Value &object)
{
    // Only presence is compared, so replacing 3 by 4 returns false.
    const bool before = dic.contains(key);
    setDicObject(dic, key, object);
    return before != dic.contains(key);
}

bool setDicDate(const Dict &dic, const QString &key, const std::optional<Date> &date)
{
    const Value old = dic.value(key);
    // The difference is cut to whole seconds before the comparison: 7200.9 s becomes 7200 and
    // counts as unchanged, 7201 s as changed. Shifts of up to two hours are thus not reported,
    // though the new date is still stored.
    bool changed;
    if (old.isNull() != !date.has_value())
        changed = true;
    else if (old.isNull())
        changed = false;
    else
        changed = std::fabs(std::trunc(old.toDate().secs - date->secs)) >= 7201.0;
    // A date with day number 0 is dropped like an absent one, which fits dicDate: it returns that
    // day for a missing key.
    if (date && dayNumberOfDate(*date) != 0)
        dic.insert(key, Value(*date));
    else
        removeKey(dic, key);
    return changed;
}

// Adding -5 to a stored 5 gives 0 and removes the key; an absent key counts as 0.
void addDicLong(const Dict &dic, const QString &key, qint64 delta) { setDicLong(dic, key, dicLong(dic, key) + delta); }

void addDicLongLong(const Dict &dic, const QString &key, qint64 delta)
{
    setDicLong(dic, key, dicLongLong(dic, key) + delta);
}

void addDicDouble(const Dict &dic, const QString &key, double delta)
{
    setDicDouble(dic, key, dicDouble(dic, key) + delta);
}

// Other bits are kept: 5 with bit 2 added becomes 7.
void setDicFlags(const Dict &dic, const QString &key, qint64 bits) { setDicLong(dic, key, dicLong(dic, key) | bits); }

// Clearing 2 from 7 leaves 5; clearing the last bit set removes the key.
void clearDicFlags(const Dict &dic, const QString &key, qint64 bits)
{
    setDicLong(dic, key, dicLong(dic, key) & ~bits);
}

} // namespace orv
