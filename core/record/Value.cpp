#include "core/record/Value.h"

#include "core/text/LeadingNumber.h"

#include <QtGlobal>
#include <cmath>

namespace orv {

namespace {

// The leading-number reading of a text, as the platform's text classes do
// it: blanks, an optional sign, then digits; anything else ends the number.
qint64 leadingInteger(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < s.size() && (s.at(i) == u'-' || s.at(i) == u'+')) {
        negative = s.at(i) == u'-';
        ++i;
    }
    quint64 value = 0;
    for (; i < s.size() && s.at(i) >= u'0' && s.at(i) <= u'9'; ++i) {
        const quint64 next = value * 10 + quint64(s.at(i).unicode() - u'0');
        if (next < value || next > quint64(std::numeric_limits<qint64>::max()))
            return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        value = next;
    }
    return negative ? -qint64(value) : qint64(value);
}

bool textBool(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i).isSpace())
        ++i;
    if (i < s.size() && (s.at(i) == u'-' || s.at(i) == u'+'))
        ++i;
    while (i < s.size() && s.at(i) == u'0')
        ++i;
    if (i >= s.size())
        return false;
    const QChar c = s.at(i);
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

} // namespace

bool Value::isNumber() const
{
    const Kind k = kind();
    return k == Kind::Bool || k == Kind::Int32 || k == Kind::Int64 || k == Kind::Double;
}

bool Value::toBool() const
{
    if (auto b = get<bool>())
        return *b;
    if (auto s = get<QString>())
        return textBool(*s);
    if (isNumber())
        return toDouble() != 0.0;
    return false;
}

qint64 Value::toLongLong() const
{
    if (auto i = get<qint64>())
        return *i;
    if (auto i = get<qint32>())
        return *i;
    if (auto b = get<bool>())
        return *b ? 1 : 0;
    if (auto d = get<double>()) {
        if (std::isnan(*d))
            return 0;
        if (*d >= 9.2233720368547758e18)
            return std::numeric_limits<qint64>::max();
        if (*d <= -9.2233720368547758e18)
            return std::numeric_limits<qint64>::min();
        return qint64(*d);
    }
    if (auto s = get<QString>())
        return leadingInteger(*s);
    return 0;
}

double Value::toDouble() const
{
    if (auto d = get<double>())
        return *d;
    if (auto s = get<QString>())
        return textDoubleValue(*s);
    if (isNumber())
        return double(toLongLong());
    return 0.0;
}

QString Value::toString() const
{
    if (auto s = get<QString>())
        return *s;
    if (auto d = get<double>())
        return QString::number(*d, 'g', 17);
    if (isNumber())
        return QString::number(toLongLong());
    return QString();
}

Date Value::toDate() const { return get<Date>() ? *get<Date>() : Date{}; }
Color Value::toColor() const { return get<Color>() ? *get<Color>() : Color::controlText(); }
AttrString Value::toAttrString() const { return get<AttrString>() ? *get<AttrString>() : AttrString{}; }
QByteArray Value::toData() const { return get<QByteArray>() ? *get<QByteArray>() : QByteArray(); }
Array Value::toArray() const { return get<Array>() ? *get<Array>() : Array(); }
Dict Value::toDict() const { return get<Dict>() ? *get<Dict>() : Dict(); }

const Dict &Value::dictRef() const
{
    static const Dict null;
    const Dict *d = get<Dict>();
    return d ? *d : null;
}
IndexSet Value::toIndexSet() const { return get<IndexSet>() ? *get<IndexSet>() : IndexSet(); }

const QString &Value::stringRef() const
{
    static const QString null;
    const QString *s = get<QString>();
    return s ? *s : null;
}

const IndexSet &Value::indexSetRef() const
{
    static const IndexSet null;
    const IndexSet *s = get<IndexSet>();
    return s ? *s : null;
}
QObject *Value::toObject() const { return get<ObjectRef>() ? get<ObjectRef>()->object.data() : nullptr; }

bool Value::identical(const Value &other) const
{
    if (kind() != other.kind())
        return false;
    switch (kind()) {
    case Kind::Array: return toArray().same(other.toArray());
    case Kind::Dict: return toDict().same(other.toDict());
    case Kind::IndexSet: return toIndexSet().same(other.toIndexSet());
    default: return deepEquals(other);
    }
}

namespace {
bool attrEquals(const AttrString &a, const AttrString &b)
{
    if (a.text != b.text || a.runs.size() != b.runs.size())
        return false;
    for (qsizetype i = 0; i < a.runs.size(); ++i) {
        const AttrRun &x = a.runs.at(i), &y = b.runs.at(i);
        if (x.start != y.start || x.length != y.length || !Value(x.attributes).deepEquals(Value(y.attributes)))
            return false;
    }
    return true;
}
} // namespace

bool Value::deepEquals(const Value &other) const
{
    if (kind() != other.kind())
        return false;
    switch (kind()) {
    case Kind::Null: return true;
    case Kind::Bool: return *get<bool>() == *other.get<bool>();
    case Kind::Int32: return *get<qint32>() == *other.get<qint32>();
    case Kind::Int64: return *get<qint64>() == *other.get<qint64>();
    case Kind::Double: {
        const double a = *get<double>(), b = *other.get<double>();
        return a == b || (std::isnan(a) && std::isnan(b));
    }
    case Kind::String: return *get<QString>() == *other.get<QString>();
    case Kind::Date: return *get<Date>() == *other.get<Date>();
    case Kind::Color: return *get<Color>() == *other.get<Color>();
    case Kind::AttrString: return attrEquals(*get<AttrString>(), *other.get<AttrString>());
    case Kind::Data: return *get<QByteArray>() == *other.get<QByteArray>();
    case Kind::Object: return *get<ObjectRef>() == *other.get<ObjectRef>();
    case Kind::IndexSet: return toIndexSet().ranges() == other.toIndexSet().ranges();
    case Kind::Array: {
        const Array a = toArray(), b = other.toArray();
        if (a.same(b))
            return true;
        if (a.count() != b.count())
            return false;
        for (qsizetype i = 0; i < a.count(); ++i)
            if (!a.items().at(i).deepEquals(b.items().at(i)))
                return false;
        return true;
    }
    case Kind::Dict: {
        const Dict a = toDict(), b = other.toDict();
        if (a.same(b))
            return true;
        if (a.count() != b.count())
            return false;
        for (auto it = a.entries().cbegin(); it != a.entries().cend(); ++it) {
            if (!b.contains(it.key()) || !it.value().deepEquals(b.value(it.key())))
                return false;
        }
        return true;
    }
    }
    return false;
}

} // namespace orv
