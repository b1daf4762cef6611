/*
 * Checks the archive encoder and decoder against Qt's CBOR writer, against each other and against
 * bytes put together by hand. For the encoder, everyKind() and Mix build value trees, and
 * referenceArchive() walks the same tree through QCborStreamWriter to give the bytes
 * encodeArchive() must match. For the decoder, tests put the envelope's bytes ahead of items they
 * write themselves, so that it also meets forms the encoder does not produce. Several of these
 * archives begin with a byte string of up to 300000 bytes or more, which only makes them large; it
 * takes slot 0, so the records start at index 1. Refusal tests want both an empty result and an
 * error text, and the last test goes through archive() and unarchive() with prompts expected.
 */
#include "core/archive/Archive.h"
#include "core/archive/ArchiveEncoder.h"
#include "core/archive/ArchiveFormat.h"
#include "core/archive/KeyedArchive.h"
#include "core/record/Accessors.h"
#include "tests/core/archive/ArchiveEnvelope.h"
#include "tests/support/TestPrompter.h"

#include <QCborStreamWriter>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <set>

using namespace orv;

namespace {

// Shared by the encoder, round-trip and truncation tests, so a kind added here is covered by all
// three. Null appears only as the array's last slot, and live objects are left to a test of their
// own, because they do not survive a round trip.
Dict everyKind()
{
    Dict d = Dict::make();
    d.insert(QStringLiteral("Bool"), Value(true));
    d.insert(QStringLiteral("False"), Value(false));
    // The two small integers differ in kind, not in size: 7 would fit in 32 bits as well, so a
    // reader that chose the kind by magnitude would be caught.
    d.insert(QStringLiteral("Int32"), Value(qint32(-7)));
    d.insert(QStringLiteral("Int64"), Value(qint64(7)));
    d.insert(QStringLiteral("Min64"), Value(std::numeric_limits<qint64>::min()));
    // A whole number held as a double, which must not come back as an integer.
    d.insert(QStringLiteral("Double"), Value(1.0));
    d.insert(QStringLiteral("NegZero"), Value(-0.0));
    d.insert(QStringLiteral("Text"), Value(QStringLiteral("Grüße | \u20AC")));
    d.insert(QStringLiteral("Date"), Value(Date{1234567890.25}));
    d.insert(QStringLiteral("Symbolic"), Value(Color::controlText()));
    d.insert(QStringLiteral("Rgb"), Value(Color::rgba(0.25, 0.5, 1.0, 0.75)));
    Dict bold = Dict::make();
    bold.insert(QStringLiteral("Bold"), Value(true));
    // The run covers units 0 to 3, the word "fett", and leaves the rest of the text without
    // attributes.
    d.insert(QStringLiteral("Attr"), Value(AttrString{QStringLiteral("fett normal"), {AttrRun{0, 4, bold}}}));
    // The length is given because the data starts with a zero byte; without it QByteArray would
    // stop there and be empty.
    d.insert(QStringLiteral("Data"), Value(QByteArray("\0\1\2", 3)));
    IndexSet s = IndexSet::make();
    // A range and a distant single index, so that the set is written with more than one range.
    s.addRange(3, 4);
    s.add(100);
    d.insert(QStringLiteral("Set"), Value(s));
    Array a = Array::make();
    a.append(Value(qint64(1)));
    a.append(Value(Dict::make()));
    a.append(Value()); // an empty slot stays a slot
    d.insert(QStringLiteral("Array"), Value(a));
    return d;
}

QByteArray cbor(const std::function<void(QCborStreamWriter &)> &body) { return testarchive::enveloped(body); }

// The archive as Qt's own CBOR writer writes it: what the encoder must
// give byte for byte.
void referenceValue(QCborStreamWriter &w, const Value &v);

// Writes the entries in the order the dictionary holds them, leaving out live objects. The count
// and the loop must skip the same entries, or the map's head would promise a different number of
// pairs than follow.
void referenceDict(QCborStreamWriter &w, const Dict &d)
{
    // A map of known length states its size before its first pair, so the entries are counted in a
    // pass of their own. Each comparison adds 1 for an entry that is kept and 0 for a live object.
    qsizetype n = 0;
    for (auto it = d.entries().cbegin(); it != d.entries().cend(); ++it)
        n += it.value().kind() != Value::Kind::Object;
    w.startMap(quint64(n));
    for (auto it = d.entries().cbegin(); it != d.entries().cend(); ++it) {
        if (it.value().kind() == Value::Kind::Object)
            continue;
        w.append(it.key());
        referenceValue(w, it.value());
    }
    w.endMap();
}

// Recurses through arrays, dictionaries and attribute runs with no depth limit of its own, so it
// can also give the expected bytes for values that the encoder refuses when its limit is on.
void referenceValue(QCborStreamWriter &w, const Value &v)
{
    switch (v.kind()) {
    // A live object reaches this point as an array's item or as the root, since referenceDict()
    // has already dropped it from maps. It is written as null there, so that the items after it
    // keep their index.
    case Value::Kind::Null:
    case Value::Kind::Object: w.appendNull(); break;
    case Value::Kind::Bool: w.append(v.toBool()); break;
    // CBOR has no separate 32-bit integer, so the tag alone carries the kind: Int32 1 is the tag
    // and then 01, while Int64 2 is a bare 02.
    case Value::Kind::Int32:
        w.append(QCborTag(archiveformat::kInt32));
        w.append(v.toLongLong());
        break;
    case Value::Kind::Int64: w.append(v.toLongLong()); break;
    case Value::Kind::Double: w.append(v.toDouble()); break;
    case Value::Kind::String: w.append(v.toString()); break;
    case Value::Kind::Date:
        w.append(QCborTag(archiveformat::kEpochDate));
        w.append(v.toDate().secs);
        break;
    case Value::Kind::Color: {
        const Color c = v.toColor();
        w.append(QCborTag(archiveformat::kColor));
        // The item after the tag tells the two forms apart: a text for a symbolic colour, an array
        // of four doubles for one given by its components.
        if (c.isSymbolic()) {
            w.append(c.name);
        } else {
            w.startArray(4);
            for (const double x : {c.r, c.g, c.b, c.a})
                w.append(x);
            w.endArray();
        }
        break;
    }
    case Value::Kind::AttrString: {
        const AttrString a = v.toAttrString();
        w.append(QCborTag(archiveformat::kAttrString));
        // One flat array holds the text and then start, length and attributes for each run, so a
        // text with one run gives 4 items and one with two runs gives 7.
        w.startArray(quint64(1 + 3 * a.runs.size()));
        w.append(a.text);
        for (const AttrRun &r : a.runs) {
            w.append(qint64(r.start));
            w.append(qint64(r.length));
            // A run without attributes still fills its third slot, with an empty map; leaving it
            // out would break the count given to startArray().
            referenceDict(w, r.attributes.isNull() ? Dict::make() : r.attributes);
        }
        w.endArray();
        break;
    }
    case Value::Kind::Data: w.appendByteString(v.toData().constData(), v.toData().size()); break;
    case Value::Kind::Array:
        w.startArray(quint64(v.toArray().count()));
        for (const Value &item : v.toArray().items())
            referenceValue(w, item);
        w.endArray();
        break;
    case Value::Kind::Dict: referenceDict(w, v.toDict()); break;
    case Value::Kind::IndexSet:
        w.append(QCborTag(archiveformat::kIndexSet));
        // Each range is flattened to its first index and its length, so two ranges make an array
        // of four integers.
        w.startArray(quint64(2 * v.toIndexSet().ranges().size()));
        for (const IndexSet::Range &r : v.toIndexSet().ranges()) {
            w.append(r.first);
            w.append(r.length);
        }
        w.endArray();
        break;
    }
}

QByteArray referenceArchive(const Value &root)
{
    return cbor([&root](QCborStreamWriter &w) { referenceValue(w, root); });
}

// A reproducible mix of every kind, with the numbers and lengths where the
// encoding changes its width, and texts of every UTF-16 form (umlauts,
// pairs and lone halves of surrogates, the last code units).
class Mix {
public:
    // The generator's state is the only source of variation, so within one build a seed named in a
    // failure message builds the same tree again.
    explicit Mix(quint32 seed) : rng_(seed) {}

    // Cases 0 to 10 are leaves, 11 is an array and 12 and 13 both fall to the default, a
    // dictionary. From depth 4 on the pick is out of 11, which leaves only leaves, and this is
    // what ends the recursion. A container case added here must stay above the leaves, and both
    // bounds must follow.
    Value value(int depth)
    {
        switch (pick(depth < 4 ? 14 : 11)) {
        case 0: return Value();
        case 1: return Value(pick(2) == 1);
        // Narrowing keeps the low 32 bits, so 65536 stays as it is while 0x100000000 becomes 0.
        case 2: return Value(qint32(integer()));
        case 3: return Value(integer());
        // Scales by a power of two from 2^-20 to 2^19, which gives fractions as well as large
        // whole numbers.
        case 4: return Value(std::ldexp(double(integer()), int(pick(40)) - 20));
        case 5: return Value(text());
        case 6: return Value(Date{double(integer()) / 8});
        case 7: return pick(2) ? Value(Color::named(text())) : Value(Color::rgba(0.1, 0.2, 1.0 / 3, 1));
        case 8: {
            // The loop sets each byte, so the uninitialized content never reaches the comparison.
            QByteArray b(qsizetype(length()), Qt::Uninitialized);
            for (char &c : b)
                c = char(pick(256));
            return Value(b);
        }
        case 9: {
            IndexSet s = IndexSet::make();
            // The mask keeps 48 bits, which turns negative numbers into valid indexes (-1 becomes
            // 2^48 - 1) and leaves room to add the length without overflow. Lengths run from 1 to
            // 300, never 0, as the reader refuses an empty range.
            for (quint32 i = pick(4); i > 0; --i)
                s.addRange(quint64(integer() & 0xFFFFFFFFFFFLL), 1 + pick(300));
            return Value(s);
        }
        case 10: {
            const QString t = text();
            Dict attrs = Dict::make();
            attrs.insert(QStringLiteral("Bold"), Value(true));
            // The run spans the whole text, which may be empty. Half of the runs carry a default
            // Dict in place of attributes, the case referenceValue() writes as an empty map.
            return Value(AttrString{t, {AttrRun{0, t.size(), pick(2) ? attrs : Dict()}}});
        }
        case 11: {
            Array a = Array::make();
            for (quint32 i = pick(6); i > 0; --i)
                a.append(value(depth + 1));
            return Value(a);
        }
        default: return Value(dict(depth + 1));
        }
    }

    // Makes up to 7 entries. Keys come from text(), so they can be empty or repeat, and the result
    // may hold fewer entries than were inserted. The depth goes on to value() unchanged; value()
    // adds the one when it nests.
    Dict dict(int depth)
    {
        Dict d = Dict::make();
        for (quint32 i = pick(8); i > 0; --i)
            d.insert(text(), value(depth));
        return d;
    }

private:
    std::mt19937 rng_;
    // Gives 0 to n - 1; n must not be 0.
    quint32 pick(quint32 n) { return quint32(rng_() % n); }

    qint64 integer()
    {
        // CBOR holds a number up to 23 in the head byte itself, then needs one more byte up to
        // 255, two up to 65535, four up to 0xFFFFFFFF and eight beyond. Moving each edge by -1, 0
        // or 1 lands on both sides of these steps.
        static const qint64 edges[] = {0,     23,         24,         255,        256,
                                       65535, 65536,      0xFFFFFFFF, 0x100000000, std::numeric_limits<qint64>::max()};
        // Around each edge, wrapping past the largest into the smallest.
        const qint64 e = qint64(quint64(edges[pick(std::size(edges))]) + pick(3) - 1);
        // CBOR stores a negative number n as -1 - n, so the mirrored value meets the same width
        // steps: 24 becomes -25, which is stored as 24. The subtraction cannot overflow, as the
        // smallest value maps to the largest.
        return pick(2) ? e : -1 - e;
    }

    // Three times in four a short length from 0 to 11, otherwise one next to a width step, up to
    // 65537. The edge 0 moved down by one gives -1, so a caller must cope with a negative length.
    // The cast to qsizetype comes before the subtraction, which would otherwise wrap as unsigned.
    qsizetype length()
    {
        static const qsizetype edges[] = {0, 1, 23, 24, 255, 256, 65535, 65536};
        return pick(4) ? qsizetype(pick(12)) : edges[pick(std::size(edges))] + qsizetype(pick(3)) - 1;
    }

    QString text()
    {
        // The units sit on both sides of the steps in UTF-8 length: 0x7F takes one byte and 0x80
        // two, 0x7FF two and 0x800 three. 0xD83D followed by 0xDE00 is a proper pair; drawn in
        // another order they stay lone halves, for which Qt's own output sets the expected bytes.
        static const char16_t units[] = {u'a',  u'Z',   u'0',   u' ',   0x7F,   0x80,   0xE4,   0xDF,  0x7FF,
                                         0x800, 0x20AC, 0xD83D, 0xDE00, 0xDBFF, 0xDC00, 0xFFFD, 0xFFFF};
        QString t;
        // Turns the -1 that length() can give into an empty text.
        const qsizetype n = std::max<qsizetype>(length(), 0);
        // Decided once per text, so that long texts of pure ASCII occur too; drawn unit by unit
        // from the table, they would hardly ever come up.
        const bool ascii = pick(2) == 0;
        for (qsizetype i = 0; i < n; ++i)
            t.append(QChar(ascii ? char16_t(u'a' + pick(26)) : units[pick(std::size(units))]));
        return t;
    }
};

} // namespace

TEST(Archive, EncoderWritesWhatQtsCborWriterWrites)
{
    for (quint32 seed = 1; seed <= 40; ++seed) {
        const Value v(Mix(seed).dict(0));
        ASSERT_EQ(encodeArchive(v), referenceArchive(v)) << "seed " << seed;
    }
    // Behind bytes already there; a value too deep leaves them as they were.
    const Value d(everyKind());
    // The encoder appends to the caller's array, so bytes already there must come through both
    // success and failure.
    QByteArray out("head");
    ASSERT_TRUE(ArchiveEncoder(out).encode(d, true));
    EXPECT_EQ(out, "head" + referenceArchive(d));
    Value deep(qint64(1));
    // The loop puts kMaxDepth + 1 arrays around the integer, which is past the limit.
    // DeepNestingIsRefusedWithoutOverflow covers the other side, with kMaxDepth - 1 arrays that
    // must still be read.
    for (int i = 0; i <= archiveformat::kMaxDepth; ++i) {
        Array a = Array::make();
        a.append(deep);
        deep = Value(a);
    }
    out = "head";
    // By the time the limit is hit the encoder may have written part of the value, so a refusal
    // has to cut the output back to its old length. With false as the second argument the limit
    // does not apply, and the same value is written in full.
    EXPECT_FALSE(ArchiveEncoder(out).encode(deep, true));
    EXPECT_EQ(out, "head");
    EXPECT_TRUE(ArchiveEncoder(out).encode(deep, false));
    EXPECT_EQ(out, "head" + referenceArchive(deep));
}

// Texts whose only units outside ASCII are Latin-1 letters (below 0x100),
// in the part the encoder narrows eight units at a time and in the rest.
TEST(Archive, EncoderWritesLatinLettersAsUtf8)
{
    // Each text puts the letter elsewhere relative to the blocks of eight. "Müllerstraße 12" has
    // one in the first block and one in the rest, "Straße" is shorter than a block, the é after
    // "abcdefgh" comes right behind a full one, and the ü of "Düsseldorf" at index 10 falls in the
    // second. The plain 16 letters fill two blocks with nothing left over.
    const QString texts[] = {QStringLiteral("Müllerstraße 12"),
                             QStringLiteral("Straße"),
                             QStringLiteral("abcdefgh\u00e9"),
                             QStringLiteral("\u00e9abcdefghijklmnop"),
                             QStringLiteral("Kaufhaus Düsseldorf"),
                             QStringLiteral("abcdefghijklmnop"),
                             QString()};
    for (const QString &t : texts) {
        Dict d = Dict::make();
        // Each text serves as key and as value, so both ways of writing a text are compared; the
        // empty one is tried as a value only.
        d.insert(t.isEmpty() ? QStringLiteral("Leer") : t, Value(t));
        EXPECT_EQ(encodeArchive(Value(d)), referenceArchive(Value(d))) << t.toStdString();
    }
}

TEST(Archive, EveryKindRoundTripsExactly)
{
    const Dict d = everyKind();
    const std::optional<Value> back = decodeArchive(encodeArchive(Value(d)));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->deepEquals(Value(d)));
    const Dict r = back->toDict();
    EXPECT_EQ(r.value(QStringLiteral("Int32")).kind(), Value::Kind::Int32);
    EXPECT_EQ(r.value(QStringLiteral("Int64")).kind(), Value::Kind::Int64);
    EXPECT_EQ(r.value(QStringLiteral("Double")).kind(), Value::Kind::Double);
    // -0.0 == 0.0 holds for doubles, so only the sign bit shows whether the sign was lost.
    EXPECT_TRUE(std::signbit(r.value(QStringLiteral("NegZero")).toDouble()));
    EXPECT_TRUE(r.value(QStringLiteral("Symbolic")).toColor().isSymbolic());
    EXPECT_EQ(r.value(QStringLiteral("Array")).toArray().count(), 3);
    // The length worked out for a value must agree with the bytes actually written for it.
    EXPECT_EQ(archivedLength(Value(d)), encodeArchive(Value(d)).size());
}

// The flags a list pass reads of every record ("Deleted", "Inaktiv", "Mark")
// follow the values of the records read, and of changes made afterwards
// with keys of any form: a literal, a text over a caller's buffer, a text
// put together at run time. A key like a flag's that is none sets nothing.
TEST(Archive, TheFlagsOfReadRecordsFollowTheirValues)
{
    // The first record has Mark true, Deleted false and Inaktiv 1, the second the opposite, so a
    // reader that mixed up two flags or carried them from one record to the next would show.
    // Inaktiv is a number here, which checks that flags follow truth and not only the Bool kind.
    const Array records = Array::make();
    for (const bool mark : {true, false}) {
        const Dict d = Dict::make();
        d.insert(QStringLiteral("Mark"), Value(mark));
        d.insert(QStringLiteral("Deleted"), Value(!mark));
        d.insert(QStringLiteral("Inaktiv"), Value(qint64(mark ? 1 : 0)));
        d.insert(QStringLiteral("Marker"), Value(true));
        records.append(Value(d));
    }
    const std::optional<Value> back = decodeArchive(encodeArchive(Value(records)));
    ASSERT_TRUE(back);
    const Dict first = back->toArray().at(0).toDict();
    const Dict second = back->toArray().at(1).toDict();
    const auto flags = [](const Dict &d) {
        return QString::fromLatin1("%1%2%3")
            .arg(d.entries().flag(DictEntries::DeletedFlag) ? 'D' : '-')
            .arg(d.entries().flag(DictEntries::InaktivFlag) ? 'I' : '-')
            .arg(d.entries().flag(DictEntries::MarkFlag) ? 'M' : '-');
    };
    EXPECT_EQ(flags(first), QStringLiteral("-IM"));
    EXPECT_EQ(flags(second), QStringLiteral("D--"));

    // fromRawData() does not copy, so the buffer must outlive every use of the string, including
    // as a key in the dictionary; static storage ensures that.
    static const QChar markBuffer[] = {u'M', u'a', u'r', u'k'};
    const QString overBuffer = QString::fromRawData(markBuffer, 4);
    QString builtUp;
    for (const char c : {'D', 'e', 'l', 'e', 't', 'e', 'd'})
        builtUp += QLatin1Char(c);
    // The first record loses Mark and goes from "-IM" to "-I-"; setting Marker to false must not
    // touch a flag. The second goes from "D--" to "-IM": Mark is added, Deleted is cleared, and
    // the text "1" counts as true for Inaktiv.
    first.remove(overBuffer);
    second.insert(overBuffer, Value(true));
    second.insert(builtUp, Value(false));
    second.insert(QStringLiteral("Inaktiv"), Value(QStringLiteral("1")));
    first.insert(QStringLiteral("Marker"), Value(false));
    EXPECT_EQ(flags(first), QStringLiteral("-I-"));
    EXPECT_EQ(flags(second), QStringLiteral("-IM"));
    EXPECT_FALSE(dicBool(first, QStringLiteral("Mark")));
    EXPECT_TRUE(dicBool(second, overBuffer));
}

// Texts in every form the format allows, as keys and as values, in a small
// archive and in one big enough for the reader to share repeated texts:
// chunked, longer than a short text, not ASCII, repeated.
TEST(Archive, TextsOfEveryFormReadBack)
{
    const QString longKey = QString(70, QLatin1Char('k'));
    const QString umlauts = QStringLiteral("Grüße aus Köln");
    for (const qsizetype padding : {qsizetype(0), qsizetype(300000)}) {
        // [padding, record, record, {"ab": "cd"}], the last with both texts in two chunks.
        QByteArray items;
        // Writes bare items with no array around them, because the head that counts them stands in
        // the hex put ahead of them below.
        QCborStreamWriter w(&items);
        w.append(QByteArray(padding, '\0'));
        for (int k = 0; k < 2; ++k) {
            w.startMap(3);
            w.append(longKey);
            w.append(umlauts);
            w.append(QStringLiteral("Name"));
            w.append(QString(100, QLatin1Char('n')));
            w.append(QStringLiteral("Ort"));
            w.append(umlauts);
            w.endMap();
        }
        // The head ends in 84, an array of four: the padding, the two records and the hand-written
        // map. Adding an item above means changing this count as well.
        const QByteArray chunked =
            QByteArray::fromHex("d9d9f7da4f560000820184") + items + QByteArray::fromHex("a17f61616162ff7f61636164ff");
        const std::optional<Value> back = decodeArchive(chunked);
        ASSERT_TRUE(back) << padding;
        const Array a = back->toArray();
        ASSERT_EQ(a.count(), 4);
        for (int k = 1; k <= 2; ++k) {
            const Dict d = a.at(k).toDict();
            EXPECT_EQ(d.value(longKey).toString(), umlauts);
            EXPECT_EQ(d.value(QStringLiteral("Name")).toString(), QString(100, QLatin1Char('n')));
            EXPECT_EQ(d.value(QStringLiteral("Ort")).toString(), umlauts);
        }
        EXPECT_EQ(a.at(3).toDict().value(QStringLiteral("ab")).toString(), QStringLiteral("cd"));
    }
}

// What the format allows beside what this program writes: containers and
// texts of unknown length, shorter floating-point numbers, keys in chunks
// and keys that differ only in their length or last byte (the reader's key
// table tells them apart by their bytes), in a small archive and a big one.
TEST(Archive, ItemsOfEveryLengthFormReadBack)
{
    for (const qsizetype padding : {qsizetype(0), qsizetype(300000)}) {
        QByteArray items;
        QCborStreamWriter w(&items);
        w.startArray(); // of unknown length
        w.append(QByteArray(padding, '\0'));
        for (int k = 0; k < 3; ++k) {
            w.startMap(); // of unknown length
            w.append(QStringLiteral("Ab"));
            // 1.5 and 0.25 are exact in half and single precision, so after widening to double
            // they can be compared for equality.
            w.append(qfloat16(1.5f));
            w.append(QStringLiteral("Abc"));
            w.append(0.25f);
            w.append(QStringLiteral("Abd"));
            w.append(QStringLiteral("Buchung %1").arg(k));
            w.endMap();
        }
        w.endArray();
        // {"A" "b" in chunks: 7, "Ab": 8}: the same key twice, the later value holds.
        const QByteArray chunkedKey = QByteArray::fromHex("a27f61416162ff0762416208");
        // The head ends in 82, an array of two: the array of unknown length and the map with the
        // chunked key.
        const std::optional<Value> back = decodeArchive(QByteArray::fromHex("d9d9f7da4f560000820182") + items + chunkedKey);
        ASSERT_TRUE(back) << padding;
        const Array a = back->toArray();
        ASSERT_EQ(a.count(), 2);
        const Array records = a.at(0).toArray();
        ASSERT_EQ(records.count(), 4);
        for (int k = 1; k <= 3; ++k) {
            const Dict d = records.at(k).toDict();
            EXPECT_EQ(d.keys(), (QStringList{QStringLiteral("Ab"), QStringLiteral("Abc"), QStringLiteral("Abd")}));
            EXPECT_EQ(d.value(QStringLiteral("Ab")).toDouble(), 1.5);
            EXPECT_EQ(d.value(QStringLiteral("Abc")).toDouble(), 0.25);
            EXPECT_EQ(d.value(QStringLiteral("Abd")).toString(), QStringLiteral("Buchung %1").arg(k - 1));
        }
        const Dict last = a.at(1).toDict();
        EXPECT_EQ(last.keys(), QStringList{QStringLiteral("Ab")});
        EXPECT_EQ(last.value(QStringLiteral("Ab")).toLongLong(), 8);
    }
}

// Records whose keys come in any order, a key twice, a flag's key or a
// null value among them, each in a map of known and of unknown length and
// among many records of the usual order (whose keys the reader learns to
// expect): each reads back as the same keys inserted in turn, in key order,
// the later of two equal keys holding, with the same flags.
TEST(Archive, RecordsWithKeysInAnyOrderReadAsInsertedInTurn)
{
    using Entries = QList<std::pair<QString, Value>>;
    // Already in key order, as the usual records are. The cases below take entries from it, so
    // that they differ from the expected sequence at one chosen point.
    const Entries usual = {{QStringLiteral("Anzahl"), Value(qint64(1))},
                           {QStringLiteral("Name"), Value(QStringLiteral("Meier"))},
                           {QStringLiteral("Preis"), Value(2.5)}};
    const std::vector<std::pair<const char *, Entries>> cases = {
        {"in order", usual},
        {"reversed", {usual.at(2), usual.at(1), usual.at(0)}},
        {"a key twice", {usual.at(0), usual.at(1), {QStringLiteral("Anzahl"), Value(qint64(9))}}},
        {"a key twice in a row", {usual.at(0), {QStringLiteral("Anzahl"), Value(qint64(9))}, usual.at(2)}},
        {"flags out of order",
         {{QStringLiteral("Mark"), Value(true)},
          {QStringLiteral("Deleted"), Value(qint64(1))},
          usual.at(0),
          {QStringLiteral("Inaktiv"), Value(false)}}},
        {"a flag set, then cleared", {{QStringLiteral("Deleted"), Value(true)}, {QStringLiteral("Deleted"), Value(false)}}},
        {"a null value", {usual.at(0), {QStringLiteral("Name"), Value()}, usual.at(2)}},
        {"a key before all usual ones", {usual.at(0), usual.at(1), usual.at(2), {QStringLiteral("Ab"), Value(true)}}},
    };
    // Writes the pairs as listed, duplicates included, which encoding a Dict could not do, since
    // it holds a key only once. The size given for a known length therefore counts repeated keys
    // too. Only the kinds named here are handled; any other is written as a text, so a case with a
    // new kind needs a branch.
    const auto write = [](QCborStreamWriter &w, const Entries &entries, bool known) {
        if (known)
            w.startMap(entries.size());
        else
            w.startMap();
        for (const auto &[key, value] : entries) {
            w.append(key);
            switch (value.kind()) {
            case Value::Kind::Null: w.append(nullptr); break;
            case Value::Kind::Bool: w.append(value.toBool()); break;
            case Value::Kind::Int64: w.append(value.toLongLong()); break;
            case Value::Kind::Double: w.append(value.toDouble()); break;
            default: w.append(value.toString()); break;
            }
        }
        w.endMap();
    };
    const auto flags = [](const Dict &d) {
        const DictEntries &e = d.entries();
        return QString::fromLatin1("%1%2%3")
            .arg(e.flag(DictEntries::DeletedFlag) ? 'D' : '-')
            .arg(e.flag(DictEntries::InaktivFlag) ? 'I' : '-')
            .arg(e.flag(DictEntries::MarkFlag) ? 'M' : '-');
    };
    constexpr int kRounds = 40;
    for (const auto &[name, entries] : cases) {
        // Built by plain inserts, this is the result the reader must match: "a key twice" ends as
        // Anzahl 9 and Name Meier.
        const Dict expected = Dict::make();
        for (const auto &[key, value] : entries)
            expected.insert(key, value);
        QStringList sorted = expected.keys();
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(expected.keys(), sorted) << name;
        for (const qsizetype padding : {qsizetype(0), qsizetype(300000)}) {
            QByteArray items;
            QCborStreamWriter w(&items);
            // Each round writes four records, the usual one and the case's, both with known and
            // with unknown length, so 40 rounds and the padding make 161 items.
            w.startArray(1 + 4 * kRounds);
            w.append(QByteArray(padding, '\0'));
            for (int round = 0; round < kRounds; ++round)
                for (const bool known : {true, false}) {
                    write(w, usual, known);
                    write(w, entries, known);
                }
            w.endArray();
            const std::optional<Value> back = decodeArchive(QByteArray::fromHex("d9d9f7da4f5600008201") + items);
            ASSERT_TRUE(back) << name;
            const Array records = back->toArray();
            ASSERT_EQ(records.count(), 1 + 4 * kRounds) << name;
            // A usual record goes before each of the case's, which puts the usual ones at odd
            // indexes and the case's at even ones, from 2 to 160.
            for (qsizetype i = 2; i < records.count(); i += 2) {
                const Dict d = records.at(i).toDict();
                EXPECT_TRUE(Value(d).deepEquals(Value(expected))) << name << " record " << i;
                EXPECT_EQ(d.keys(), expected.keys()) << name << " record " << i;
                EXPECT_EQ(flags(d), flags(expected)) << name << " record " << i;
            }
        }
    }
}

// Keys and texts of every short length, each beside one that differs in a
// single byte (the first, the middle or the last), in an archive big enough
// for the reader to share repeated texts: each reads back as written, none
// as the one read just before it.
TEST(Archive, NeighbouringKeysAndTextsOfEveryLengthStayApart)
{
    QByteArray items;
    QCborStreamWriter w(&items);
    QList<std::pair<QString, QString>> written; // key, text
    // Takes the lengths 1 to 64 and changes the first, the middle or the last unit. For n = 1 the
    // three positions are the same one, which only repeats a record.
    for (int n = 1; n <= 64; ++n)
        for (const int at : {0, n / 2, n - 1}) {
            const QString same(n, QLatin1Char('k'));
            QString other = same;
            other[at] = QLatin1Char('x');
            // Alternating the pair makes each text follow its near twin, so a reader that took the
            // previous text on a partial comparison would return the wrong one. Keys are cut to 23
            // units, so for longer texts with the change further back both keys are equal and only
            // the values differ.
            for (const QString &text : {same, other, same, other})
                written.append({text.left(23), text});
        }
    w.startArray(written.size() + 1);
    w.append(QByteArray(300000, '\0'));
    for (const auto &[key, text] : std::as_const(written)) {
        w.startMap(1);
        w.append(key);
        w.append(text);
        w.endMap();
    }
    w.endArray();
    const std::optional<Value> back = decodeArchive(QByteArray::fromHex("d9d9f7da4f5600008201") + items);
    ASSERT_TRUE(back);
    const Array a = back->toArray();
    ASSERT_EQ(a.count(), written.size() + 1);
    // Index i of the list is item i + 1 of the archive, behind the padding.
    for (qsizetype i = 0; i < written.size(); ++i) {
        const Dict d = a.at(i + 1).toDict();
        EXPECT_EQ(d.keys(), QStringList{written.at(i).first}) << i;
        EXPECT_EQ(d.value(written.at(i).first).toString(), written.at(i).second) << i;
    }
}

// Records that name the same short texts in turn (streets with their
// numbers, the customers of a large firm's documents) keep each text once,
// not a copy per record, once the archive is large enough for the reader
// to share texts; each reads back as written, and a record's text changed
// leaves the others that shared it alone.
TEST(Archive, TextsRepeatedInTurnAcrossRecordsAreKeptOnce)
{
    const QStringList kStreets = {QStringLiteral("Hauptstraße"), QStringLiteral("Bahnhofstraße"),
                                  QStringLiteral("Gartenstraße"), QStringLiteral("Am Lindenweg")};
    struct Case {
        const char *name;
        QStringList texts;
        int rounds;
        qsizetype padding; // bytes beside the records: what makes the archive large
        int readOnce;      // texts each record holds besides, each read once in the archive
    };
    // Gives 4 * 200 = 800 street texts and 4000 customer numbers, from K-10000 to K-13999.
    QStringList streets, customers;
    for (const QString &street : kStreets)
        for (int n = 1; n <= 200; ++n)
            streets << QStringLiteral("%1 %2").arg(street).arg(n);
    for (int n = 0; n < 4000; ++n)
        customers << QStringLiteral("K-%1").arg(10000 + n);
    // In the third case 4 * 800 records hold 4 numbers each, which puts 12800 texts that never
    // return between the repeated streets; these must not crowd the streets out of the reader's
    // table.
    const QList<Case> cases = {{"streets", streets, 4, 300000, 0},
                               {"customers of a large file", customers, 3, 17 << 20, 0},
                               {"streets among numbers read once", streets, 4, 300000, 4}};
    const QString key = QStringLiteral("Strasse");
    for (const Case &c : cases) {
        QByteArray items;
        QCborStreamWriter w(&items);
        w.startArray(1 + c.texts.size() * c.rounds);
        w.append(QByteArray(c.padding, '\0'));
        // Runs on across the rounds and is never reset, so that no number text occurs twice.
        int number = 0;
        for (int round = 0; round < c.rounds; ++round)
            for (const QString &text : c.texts) {
                w.startMap(1 + c.readOnce);
                w.append(key);
                w.append(text);
                for (int k = 0; k < c.readOnce; ++k) {
                    w.append(QStringLiteral("Nr%1").arg(k));
                    w.append(QString::number(++number));
                }
                w.endMap();
            }
        w.endArray();
        const std::optional<Value> back = decodeArchive(QByteArray::fromHex("d9d9f7da4f5600008201") + items);
        ASSERT_TRUE(back) << c.name;
        const Array records = back->toArray();
        ASSERT_EQ(records.count(), 1 + c.texts.size() * c.rounds) << c.name;
        // Collects the addresses of the texts' characters: equal addresses mean shared storage.
        // The decoded archive stays alive throughout, so an address cannot be freed and used again
        // for another text. For the 800 streets over 4 rounds, at most 1000 blocks are allowed for
        // 3200 records.
        std::set<const QChar *> blocks;
        for (qsizetype i = 1; i < records.count(); ++i) {
            const Value text = records.at(i).toDict().value(key);
            ASSERT_EQ(text.toString(), c.texts.at((i - 1) % c.texts.size())) << c.name << " record " << i;
            blocks.insert(text.stringView().data());
        }
        // Some copies more than texts: the reader's table of texts is bounded.
        EXPECT_LE(qsizetype(blocks.size()), c.texts.size() + c.texts.size() / 4) << c.name << " " << blocks.size();

        // The same text one round apart. The addresses are asserted equal first, because the
        // change below proves nothing unless the two records really share their storage.
        const Dict first = records.at(1).toDict(), again = records.at(1 + c.texts.size()).toDict();
        ASSERT_EQ(first.value(key).stringView().data(), again.value(key).stringView().data()) << c.name;
        setDicStr(first, key, dicString(first, key) + QStringLiteral(" a"));
        EXPECT_EQ(dicString(again, key), c.texts.at(0)) << c.name;
        EXPECT_EQ(dicString(first, key), c.texts.at(0) + QStringLiteral(" a")) << c.name;
    }
}

TEST(Archive, LiveObjectsAreLeftOut)
{
    // Only the reference goes into the dictionary; the object itself stays on the stack and
    // outlives the encoding.
    QObject window;
    Dict d = Dict::make();
    d.insert(QStringLiteral("OpenDialog"), Value(ObjectRef{&window}));
    d.insert(QStringLiteral("Name"), Value(QStringLiteral("x")));
    const std::optional<Value> back = decodeArchive(encodeArchive(Value(d)));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->toDict().keys(), QStringList{QStringLiteral("Name")});
}

// The encoding is a file format: these bytes must never change.
TEST(Archive, GoldenBytes)
{
    Dict d = Dict::make();
    d.insert(QStringLiteral("A"), Value(qint32(1)));
    d.insert(QStringLiteral("B"), Value(qint64(2)));
    // Behind the envelope, a2 opens a map of two pairs. 6141 is the key "A", followed by the Int32
    // tag da4f560001 and 01; 6142 is the key "B", followed by an untagged 02 for the Int64.
    EXPECT_EQ(encodeArchive(Value(d)).toHex(), QByteArray("d9d9f7da4f5600008201a26141da4f560001016142"
                                                          "02"));
}

TEST(Archive, EveryTruncationIsRefused)
{
    const QByteArray full = encodeArchive(Value(everyKind()));
    // Starts with no bytes at all and stops one short of the full archive, so cuts inside heads,
    // texts and nested containers are all tried.
    for (qsizetype n = 0; n < full.size(); ++n) {
        QString error;
        EXPECT_FALSE(decodeArchive(full.left(n), &error)) << n;
        EXPECT_FALSE(error.isEmpty()) << n;
    }
}

TEST(Archive, ForgedInputIsRefused)
{
    // Each entry breaks one rule inside an otherwise valid envelope, except where the envelope
    // itself is the subject. The huge counts and the huge length have next to nothing behind them,
    // so the reader must hold them against the bytes left rather than reserve memory for them.
    const std::vector<std::pair<const char *, QByteArray>> cases = {
        {"garbage", QByteArray("not an archive")},
        {"trailing bytes", encodeArchive(Value(qint64(1))) + "x"},
        {"huge array count", cbor([](QCborStreamWriter &w) { w.startArray(quint64(1) << 60); })},
        {"huge map count", cbor([](QCborStreamWriter &w) { w.startMap(quint64(1) << 60); })},
        {"huge text length",
         QByteArray::fromHex("d9d9f7da4f5600008201") + QByteArray::fromHex("7b00ffffffffffffff") + "ab"},
        {"unknown tag", cbor([](QCborStreamWriter &w) {
             w.append(QCborTag(99999));
             w.append(1);
         })},
        {"int32 out of range", cbor([](QCborStreamWriter &w) {
             // The number fits in 64 bits but not in 32, and must be refused rather than cut down
             // to its low half.
             w.append(QCborTag(archiveformat::kInt32));
             w.append(qint64(1) << 40);
         })},
        {"integer beyond 64 bits", cbor([](QCborStreamWriter &w) { w.append(quint64(-1)); })},
        {"non-text key", cbor([](QCborStreamWriter &w) {
             w.startMap(1);
             w.append(1);
             w.append(2);
             w.endMap();
         })},
        {"undefined", cbor([](QCborStreamWriter &w) { w.append(QCborSimpleType::Undefined); })},
        {"attribute run outside text", cbor([](QCborStreamWriter &w) {
             // The run starts at 1 and is 5 long, so it would end at 6 in a text of 2 units.
             w.append(QCborTag(archiveformat::kAttrString));
             w.startArray(4);
             w.append(QStringLiteral("ab"));
             w.append(1);
             w.append(5);
             w.startMap(0);
             w.endMap();
             w.endArray();
         })},
        {"empty index range", cbor([](QCborStreamWriter &w) {
             w.append(QCborTag(archiveformat::kIndexSet));
             w.startArray(2);
             w.append(1);
             w.append(0);
             w.endArray();
         })},
        {"wrong version",
         [] {
             // Written out by hand because enveloped() puts in the current version, which is 1.
             QByteArray out;
             QCborStreamWriter w(&out);
             w.append(QCborTag(archiveformat::kSelfDescribed));
             w.append(QCborTag(archiveformat::kEnvelope));
             w.startArray(2);
             w.append(2);
             w.append(1);
             w.endArray();
             return out;
         }()},
        {"empty", QByteArray()},
        {"text not UTF-8", QByteArray::fromHex("d9d9f7da4f5600008201") + QByteArray::fromHex("61ff")},
        {"key not UTF-8", QByteArray::fromHex("d9d9f7da4f5600008201") + QByteArray::fromHex("a161ff01")},
        {"text in chunks of bytes", QByteArray::fromHex("d9d9f7da4f5600008201") + QByteArray::fromHex("7f4161ff")},
        {"break for a value", QByteArray::fromHex("d9d9f7da4f5600008201") + QByteArray::fromHex("ff")},
        {"map ending after a key", QByteArray::fromHex("d9d9f7da4f5600008201") + QByteArray::fromHex("bf6141ff")},
        {"integer of unknown length", QByteArray::fromHex("d9d9f7da4f5600008201") + QByteArray::fromHex("1f")},
        {"reserved head", QByteArray::fromHex("d9d9f7da4f5600008201") + QByteArray::fromHex("1c")},
        {"text not UTF-8 in a big archive", cbor([](QCborStreamWriter &w) {
             // appendTextString() takes bytes as they are, which lets invalid UTF-8 into a text.
             // The padding makes the archive large enough for the reader's sharing of texts, which
             // must check them too.
             w.startArray(2);
             w.append(QByteArray(300000, '\0'));
             w.appendTextString("\xff\xfe", 2);
             w.endArray();
         })},
    };
    for (const auto &[name, bytes] : cases) {
        QString error;
        EXPECT_FALSE(decodeArchive(bytes, &error)) << name;
        EXPECT_FALSE(error.isEmpty()) << name;
    }
}

TEST(Archive, DeepNestingIsRefusedWithoutOverflow)
{
    QByteArray body;
    // The nesting is built as flat bytes, one per level, since a Value this deep would be costly
    // to build and release. A reader that recursed through all 100000 levels could run out of
    // stack, so the limit has to stop it on the way down.
    for (int i = 0; i < 100000; ++i)
        body += char(0x81); // array of one element, nested
    body += char(0x01);
    QString error;
    EXPECT_FALSE(decodeArchive(QByteArray::fromHex("d9d9f7da4f5600008201") + body, &error));
    EXPECT_EQ(error, QStringLiteral("Archiv zu tief verschachtelt"));

    Value v(qint64(1));
    // Puts kMaxDepth - 1 arrays around an integer, which must still be written and read back, so
    // the limit does not refuse more than it should.
    for (int i = 0; i < archiveformat::kMaxDepth - 1; ++i) {
        Array a = Array::make();
        a.append(v);
        v = Value(a);
    }
    EXPECT_TRUE(decodeArchive(encodeArchive(v)));
}

TEST(Archive, ValuesThatCannotBeReadBackAreRefused)
{
    // A Dict is a handle to shared entries, so inserting it into itself makes a real cycle, which
    // only a depth limit can end.
    Dict self = Dict::make();
    self.insert(QStringLiteral("Ich"), Value(self));
    Dict deep = Dict::make();
    // A second handle to the same dictionary moves down the chain while deep keeps hold of the
    // top, so the loop ends with 200 dictionaries nested below it.
    Dict inner = deep;
    for (int i = 0; i < 200; ++i) {
        Dict next = Dict::make();
        inner.insert(QStringLiteral("Tief"), Value(next));
        inner = next;
    }
    for (const Dict &d : {self, deep}) {
        orv::test::TestPrompter p;
        // The two calls below are expected to bring up two prompts about the nesting, each
        // answered with OK.
        p.expect(QStringLiteral("verschachtelt"), QStringLiteral("OK"));
        p.expect(QStringLiteral("verschachtelt"), QStringLiteral("OK"));
        EXPECT_FALSE(archive(Value(d), true));
        // A value that cannot be archived has the length -1, which no real archive can have.
        EXPECT_EQ(archivedLength(Value(d)), -1);
    }
    self.remove(QStringLiteral("Ich")); // lets the dictionary go
    orv::test::TestPrompter p;
    p.expect(QStringLiteral("Das alte Archivformat wird nicht mehr geschrieben"), QStringLiteral("OK"));
    // Asking for the old format brings up the prompt but still gives an archive, and unarchive()
    // must read it when called with the same false. The value is self, empty now that its one
    // entry is gone.
    const std::optional<QByteArray> sequential = archive(Value(self), false);
    ASSERT_TRUE(sequential);
    EXPECT_TRUE(unarchive(*sequential, false));
}
