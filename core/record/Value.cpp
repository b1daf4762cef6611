/*
 * Implements a value that holds one of several kinds of content, with kind_ telling which member
 * of its storage is in use. Texts and byte arrays keep just their shared block and a count,
 * dictionaries, arrays and index sets sit in place as handles, and the rarer kinds lie in a
 * reference-counted box. adoptBlock and the constructors fill the storage, copyPayload shares it
 * and dropPayload lets go of it, so a new kind has to be handled in all of them. The readers
 * convert leniently, giving a default for a kind that does not fit, while the comparisons demand
 * equal kinds.
 */
#include "core/record/Value.h"

#include "core/record/TextBlock.h"
#include "core/text/LeadingNumber.h"

#include <QtGlobal>
#include <atomic>
#include <cmath>
#include <limits>
#include <type_traits>
#include <variant>

namespace orv {

namespace {

// The leading-number reading of a text, as the platform's text classes do
// it: blanks, an optional sign, then digits; anything else ends the number.
qint64 leadingInteger(QStringView s)
{
    // So "  -12,5" gives -12, and a text without leading digits gives 0.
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
    // The loop never leaves value above the largest qint64, so negating it cannot overflow.
    return negative ? -qint64(value) : qint64(value);
}

bool textBool(QStringView s)
{
    // Skips blanks, one sign and leading zeros, then lets a single character decide: "-007" and
    // "yes" are true, "000", "no" and "0.5" are false.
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

// Starts with one reference, that of the value creating it. Copies of a value share the box, so
// its content must not be changed in place. The text and byte array alternatives serve only
// adoptBlock's last resort.
struct Value::Box {
    std::variant<Color, AttrString, ObjectRef, QString, QByteArray> value;
    mutable std::atomic<qint32> refs{1}; // the values that refer to it
};

namespace {

template <typename T> const T *valueBoxed(const Value::Box *box) { return box ? std::get_if<T>(&box->value) : nullptr; }

// Empty but not null, so that toString can keep the two apart.
const QString &valueEmptyText()
{
    static const QString empty = QStringLiteral("");
    return empty;
}

} // namespace

// Keeps a text's or byte array's block in the payload, or a copy of it in
// a block of its own (a literal's characters live in the program), or,
// failing both, the container itself in a box.
template <typename Container> void Value::adoptBlock(Container &&c)
{
    // A null container leaves the block pointer null with no flag set; an empty one is told from
    // it by EmptyText alone and needs no block either.
    n_.i64 = 0;
    if (c.isNull())
        return;
    if (c.isEmpty()) {
        flags_ = EmptyText;
        return;
    }
    // Read before take(), which leaves the container null with size 0.
    const qsizetype size = c.size();
    QArrayData *block = nullptr;
    if (!textblock::take(c.data_ptr(), &block)) {
        // A refused take() leaves the container untouched, so its characters can still be copied.
        // The literal "Link" ends up here and gets a block of four characters of its own; the
        // second take() fails only for a count beyond 32 bits, and then the copy goes into the
        // box.
        Container copy(c.constData(), size);
        if (!textblock::take(copy.data_ptr(), &block)) {
            n_.box = new Box{std::move(copy)};
            flags_ = Boxed;
            return;
        }
    }
    n_.block = block;
    size_ = quint32(size);
}

// Copying the QString only adds a reference to its block, so a text built at run time is shared
// with the caller, not duplicated.
Value::Value(const QString &s) : kind_(Kind::String) { adoptBlock(QString(s)); }
Value::Value(QString &&s) : kind_(Kind::String) { adoptBlock(std::move(s)); }
Value::Value(const QByteArray &b) : kind_(Kind::Data) { adoptBlock(QByteArray(b)); }

Value::Value(const Color &c) : kind_(Kind::Color) { n_.box = new Box{c}; }
Value::Value(const AttrString &a) : kind_(Kind::AttrString) { n_.box = new Box{a}; }
Value::Value(const ObjectRef &o) : kind_(Kind::Object) { n_.box = new Box{o}; }

// The target must hold no payload, as nothing is released here, and its flags_ must already be
// those of other, because the Boxed test reads them from this value. Not for booleans, numbers or
// dates: the default case would take their bits for a box pointer.
void Value::copyPayload(const Value &other) noexcept
{
    switch (other.kind_) {
    case Kind::Dict: new (&dict_) orv::Dict(other.dict_); return;
    case Kind::Array: new (&array_) orv::Array(other.array_); return;
    case Kind::IndexSet: new (&set_) orv::IndexSet(other.set_); return;
    case Kind::String:
    case Kind::Data:
        n_ = other.n_;
        if (flags_ & Boxed)
            n_.box->refs.fetch_add(1, std::memory_order_relaxed);
        else if (n_.block)
            textblock::retain(n_.block);
        return;
    default:
        n_ = other.n_;
        if (n_.box)
            n_.box->refs.fetch_add(1, std::memory_order_relaxed);
        return;
    }
}

// Leaves a Null value with zeroed storage, but flags_ and size_ keep their old contents; whoever
// fills the value again has to set them.
void Value::dropPayload() noexcept
{
    switch (kind_) {
    case Kind::Dict: dict_.~Dict(); break;
    case Kind::Array: array_.~Array(); break;
    case Kind::IndexSet: set_.~IndexSet(); break;
    case Kind::String:
    case Kind::Data:
        // An unboxed text goes back as a block of its own element type, and release() accepts the
        // null block of a null or empty one. A boxed text falls through to the box's count.
        if (!(flags_ & Boxed)) {
            if (kind_ == Kind::String)
                textblock::release<char16_t>(n_.block);
            else
                textblock::release<char>(n_.block);
            break;
        }
        [[fallthrough]];
    case Kind::Color:
    case Kind::AttrString:
    case Kind::Object:
        // The last holder deletes the box; acquire-release order makes the other threads' use of
        // it complete before that.
        if (n_.box && n_.box->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete n_.box;
        break;
    default: break;
    }
    kind_ = Kind::Null;
    n_.i64 = 0;
}

// A Bool counts as a number; a Date does not, although it is stored as a double.
bool Value::isNumber() const
{
    const Kind k = kind();
    return k == Kind::Bool || k == Kind::Int32 || k == Kind::Int64 || k == Kind::Double;
}

bool Value::toBool() const
{
    switch (kind_) {
    case Kind::Bool: return n_.b;
    case Kind::String: return textBool(stringView());
    case Kind::Int32: return n_.i32 != 0;
    case Kind::Int64: return n_.i64 != 0;
    case Kind::Double: return n_.d != 0.0;
    default: return false;
    }
}

qint64 Value::toLongLong() const
{
    switch (kind_) {
    case Kind::Int64: return n_.i64;
    case Kind::Int32: return n_.i32;
    case Kind::Bool: return n_.b ? 1 : 0;
    case Kind::Double: {
        const double d = n_.d;
        // Tested first, since NaN fails both comparisons below and casting it is undefined.
        if (std::isnan(d))
            return 0;
        // The bound is 2^63, one more than the largest qint64, hence >=. Inside the bounds the
        // cast cuts toward zero: -2.9 gives -2.
        if (d >= 9.2233720368547758e18)
            return std::numeric_limits<qint64>::max();
        if (d <= -9.2233720368547758e18)
            return std::numeric_limits<qint64>::min();
        return qint64(d);
    }
    case Kind::String: return leadingInteger(stringView());
    default: return 0;
    }
}

double Value::toDouble() const
{
    switch (kind_) {
    case Kind::Double: return n_.d;
    case Kind::String: return textDoubleValue(toString());
    case Kind::Bool:
    case Kind::Int32:
    // Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
    case Kind::Int64: return double(toLongLong());
    default: return 0.0;
    }
}

QString Value::toString() const
{
    switch (kind_) {
    case Kind::String:
        if (flags_ & Boxed)
            return *valueBoxed<QString>(n_.box);
        // Hands out a new reference to the block, so no characters are copied.
        if (n_.block)
            return QString(textblock::share<char16_t>(n_.block, size_));
        return (flags_ & EmptyText) ? valueEmptyText() : QString();
    // Seventeen digits bring the same double back when read again, at the price of 0.1 showing as
    // 0.10000000000000001.
    case Kind::Double: return QString::number(n_.d, 'g', 17);
    case Kind::Bool:
    case Kind::Int32:
    case Kind::Int64: return QString::number(toLongLong());
    default: return QString();
    }
}

Date Value::toDate() const { return kind_ == Kind::Date ? Date{n_.d} : Date{}; }
Color Value::toColor() const
{
    const Color *c = valueBoxed<Color>(boxOf(Kind::Color));
    return c ? *c : Color::controlText();
}
AttrString Value::toAttrString() const
{
    const AttrString *a = valueBoxed<AttrString>(boxOf(Kind::AttrString));
    return a ? *a : AttrString{};
}
QByteArray Value::toData() const
{
    if (kind_ != Kind::Data)
        return QByteArray();
    if (flags_ & Boxed)
        return *valueBoxed<QByteArray>(n_.box);
    if (n_.block)
        return QByteArray(textblock::share<char>(n_.block, size_));
    return (flags_ & EmptyText) ? QByteArray("") : QByteArray();
}
Array Value::toArray() const { return kind_ == Kind::Array ? array_ : Array(); }
Dict Value::toDict() const { return kind_ == Kind::Dict ? dict_ : Dict(); }

// Gives a reference without touching a reference count, which long passes over records rely on. It
// lasts no longer than this value keeps its dictionary; other kinds share one static null.
const Dict &Value::dictRef() const
{
    static const Dict null;
    return kind_ == Kind::Dict ? dict_ : null;
}
const Array &Value::arrayRef() const
{
    static const Array null;
    return kind_ == Kind::Array ? array_ : null;
}
IndexSet Value::toIndexSet() const { return kind_ == Kind::IndexSet ? set_ : IndexSet(); }

// The view holds no reference to the block, so it must not outlive this value's text. Empty and
// null texts differ here too: only the empty one has a non-null pointer.
QStringView Value::stringView() const
{
    if (kind_ != Kind::String)
        return {};
    if (flags_ & Boxed)
        return *valueBoxed<QString>(n_.box);
    if (n_.block)
        return QStringView(textblock::elements<char16_t>(n_.block), qsizetype(size_));
    static constexpr char16_t kEmpty[] = u"";
    return (flags_ & EmptyText) ? QStringView(kEmpty, 0) : QStringView();
}

const IndexSet &Value::indexSetRef() const
{
    static const IndexSet null;
    return kind_ == Kind::IndexSet ? set_ : null;
}
QObject *Value::toObject() const
{
    const ObjectRef *o = valueBoxed<ObjectRef>(boxOf(Kind::Object));
    return o ? o->object.data() : nullptr;
}

// Containers must be the very same object, other kinds only equal in content: two separate
// dictionaries with equal entries are not identical, yet deepEquals accepts them.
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
// Runs are compared one by one as they are cut: one run over three characters differs from two
// runs covering the same three with the same attributes.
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
    // No conversion between kinds: an Int32 of 5 and an Int64 of 5 are unequal.
    if (kind() != other.kind())
        return false;
    switch (kind()) {
    case Kind::Null: return true;
    case Kind::Bool: return n_.b == other.n_.b;
    case Kind::Int32: return n_.i32 == other.n_.i32;
    case Kind::Int64: return n_.i64 == other.n_.i64;
    case Kind::Double: {
        const double a = n_.d, b = other.n_.d;
        // NaN equals NaN here, so that a value holding one still equals its copy.
        return a == b || (std::isnan(a) && std::isnan(b));
    }
    // A null and an empty text compare equal, although toString keeps them apart.
    case Kind::String: return stringView() == other.stringView();
    case Kind::Date: return toDate() == other.toDate();
    case Kind::Color: return toColor() == other.toColor();
    case Kind::AttrString: return attrEquals(toAttrString(), other.toAttrString());
    case Kind::Data: return toData() == other.toData();
    case Kind::Object: return toObject() == other.toObject();
    case Kind::IndexSet: return toIndexSet().ranges() == other.toIndexSet().ranges();
    case Kind::Array: {
        const Array a = toArray(), b = other.toArray();
        if (a.same(b))
            return true;
        // Counts come first because an undecoded array knows its count without building its items.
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
        // With equal counts, finding each key of a in b is enough, and no pass the other way is
        // needed. The order of the entries plays no part.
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
