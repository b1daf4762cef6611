/*
 * Checks the dic readers, setters and adders and the deep copy functions against a Dict, mostly
 * under the single key K. A typical test writes through a setter, then asks both a reader and
 * contains(), because a missing key and a stored zero read alike. Dict, Array and IndexSet are
 * handles to shared content, so a setter that takes a const Dict still changes the caller's
 * record. Tests that expect an error entry create their ProtocolCapture before the call that logs.
 */
#include "core/record/Accessors.h"
#include "core/record/Utilities.h"
#include "core/time/TimeBase.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ProtocolCapture.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {
const QString K = QStringLiteral("K");

Dict withK(const Value &v)
{
    Dict d = Dict::make();
    d.insert(K, v);
    return d;
}
} // namespace

// The sparse rule: every setter given an empty value leaves no key behind,
// whether the key was there before or not.
TEST(Accessors, SettersRemoveEmptyValues)
{
    // Each setter runs once on a dictionary without K and once on one where K is 5. That start
    // value drives the last two cases: adding the negated reading gives 5 - 5 = 0, and the mask -1
    // has every bit set, so no bit of 5 survives. -0.0 compares equal to 0.0 and counts as empty
    // too.
    const std::vector<std::pair<const char *, std::function<void(const Dict &)>>> cases = {
        {"setDicLong 0", [](const Dict &d) { setDicLong(d, K, 0); }},
        {"setDicBool NO", [](const Dict &d) { setDicBool(d, K, false); }},
        {"setDicDouble 0.0", [](const Dict &d) { setDicDouble(d, K, 0.0); }},
        {"setDicDouble -0.0", [](const Dict &d) { setDicDouble(d, K, -0.0); }},
        {"setDicStr empty", [](const Dict &d) { setDicStr(d, K, QString()); }},
        {"setDicText empty", [](const Dict &d) { setDicText(d, K, QString(), true); }},
        {"setDicObject nil", [](const Dict &d) { setDicObject(d, K, Value()); }},
        {"setDicDate nil", [](const Dict &d) { setDicDate(d, K, std::nullopt); }},
        {"setDicDate day 0", [](const Dict &d) { setDicDate(d, K, dateOfDayNumber(0)); }},
        {"addDicLong to 0", [](const Dict &d) { addDicLong(d, K, -dicLong(d, K)); }},
        {"clearDicFlags all", [](const Dict &d) { clearDicFlags(d, K, -1); }},
    };
    for (const auto &[name, set] : cases) {
        Dict without = Dict::make();
        without.insert(QStringLiteral("Other"), Value(qint64(1)));
        set(without);
        // The unrelated entry lets the count of 1 prove two things: K was not added and its
        // neighbour was not dropped.
        EXPECT_EQ(without.count(), 1) << name;
        Dict with = withK(Value(qint64(5)));
        set(with);
        EXPECT_FALSE(with.contains(K)) << name;
        EXPECT_EQ(dicLong(with, K), 0) << name;
    }
}

TEST(Accessors, ReadersOfAbsentKeysAndNullDictionary)
{
    for (const Dict &d : {Dict::make(), Dict()}) {
        EXPECT_FALSE(dicHas(d, K));
        EXPECT_EQ(dicLong(d, K), 0);
        EXPECT_EQ(dicDouble(d, K), 0.0);
        EXPECT_EQ(dicString(d, K), QString());
        EXPECT_FALSE(dicBool(d, K));
        EXPECT_EQ(dayNumberOfDate(dicDate(d, K)), 0);
        EXPECT_TRUE(dicColor(d, K).isSymbolic());
        EXPECT_TRUE(dicAttrString(d, K).text.isEmpty());
    }
    // The container readers hand out a new container; only a real dictionary keeps it.
    Dict real = Dict::make();
    // The new array is stored under K as it is handed out, so the second dicArray call below finds
    // the 7.
    Array a = dicArray(real, K);
    a.append(Value(qint64(7)));
    EXPECT_EQ(dicArray(real, K).count(), 1);
    Dict none;
    Array b = dicArray(none, K);
    b.append(Value(qint64(7)));
    EXPECT_EQ(dicArray(none, K).count(), 0);
    setDicLong(none, K, 4); // a setter on a null dictionary does nothing
    EXPECT_EQ(dicLong(none, K), 0);
}

TEST(Accessors, DicLongOnTextLogsAndGivesZero)
{
    test::ProtocolCapture log;
    Dict d = withK(Value(QStringLiteral("12")));
    EXPECT_EQ(dicLong(d, K), 0);
    EXPECT_EQ(log.entries(ProtocolKind::Error),
              QStringList{QStringLiteral("dicLong: ![number isKindOfClass:[NSNumber class]]")});
    EXPECT_EQ(d.value(K).toString(), QStringLiteral("12")); // unchanged
    EXPECT_EQ(dicLongLong(d, K), 12);                       // no type test there
}

TEST(Accessors, BoolReadsNumbersAndTexts)
{
    // 0.5 would read false if it were cut to an integer first. In " 007" neither the blank nor the
    // zeros hide the 7, while "0" has no other digit to make it true.
    const std::vector<std::pair<Value, bool>> cases = {
        {Value(true), true},
        {Value(qint64(0)), false},
        {Value(qint64(2)), true},
        {Value(0.5), true},
        {Value(QStringLiteral("YES")), true},
        {Value(QStringLiteral("true")), true},
        {Value(QStringLiteral(" 007")), true},
        {Value(QStringLiteral("0")), false},
        {Value(QStringLiteral("NO")), false},
        {Value(QStringLiteral("")), false},
    };
    for (const auto &[v, expected] : cases)
        EXPECT_EQ(dicBool(withK(v), K), expected) << qPrintable(v.toString());
}

// "Deleted", "Inaktiv" and "Mark" are answered from flags kept beside the
// entries: after every kind of change they must read exactly as the stored
// value does, in the record and in its copy, and a longer or shorter key
// of the same letters stays an ordinary key.
TEST(Accessors, FlagKeysFollowEveryChange)
{
    // Expected results alternate, so every insert has to flip the flag; one left over from the
    // previous value fails at once. The dictionary value is neither number nor text and reads
    // false.
    const std::vector<std::pair<Value, bool>> values = {
        {Value(true), true},      {Value(QStringLiteral("0")), false},  {Value(qint64(2)), true},
        {Value(0.0), false},      {Value(QStringLiteral("YES")), true}, {Value(Dict::make()), false},
        {Value(qint32(1)), true},
    };
    for (const QString &key : {QStringLiteral("Deleted"), QStringLiteral("Inaktiv"), QStringLiteral("Mark")}) {
        const Dict rec = Dict::make();
        const QString longer = key + u'X';
        const QString shorter = key.chopped(1);
        for (const auto &[v, expected] : values) {
            rec.insert(key, v);
            EXPECT_EQ(dicBool(rec, key), expected) << qPrintable(key) << ' ' << qPrintable(v.toString());
            EXPECT_EQ(dicBool(deepCopyDictionary(rec), key), expected) << qPrintable(key);
        }
        setDicBool(rec, key, true);
        // Writing false removes these neighbours, for instance "DeletedX" and "Delete"; the flag
        // of the key itself must survive that.
        setDicBool(rec, longer, false);
        setDicBool(rec, shorter, false);
        EXPECT_TRUE(dicBool(rec, key)) << qPrintable(key);
        EXPECT_FALSE(dicBool(rec, longer));
        rec.insert(key, Value()); // a null value removes the key
        EXPECT_FALSE(dicBool(rec, key)) << qPrintable(key);
        setDicLong(rec, key, 5);
        EXPECT_TRUE(dicBool(rec, key)) << qPrintable(key);
        rec.remove(key);
        EXPECT_FALSE(dicBool(rec, key)) << qPrintable(key);
        EXPECT_FALSE(rec.contains(key));
        setDicBool(rec, longer, true);
        EXPECT_FALSE(dicBool(rec, key)) << qPrintable(key);
    }
    EXPECT_FALSE(dicBool(Dict(), QStringLiteral("Deleted")));
}

TEST(Accessors, OneLineText)
{
    // A \r\n pair counts as one break, and a single separator is taken off the end: of the two
    // that "ab\n\n" yields, one stays.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("a\r\nb\rc\nd\n"), QStringLiteral("a|b|c|d")},
        {QStringLiteral("ab\n\n"), QStringLiteral("ab|")},
        {QStringLiteral("\n"), QString()},
        {QStringLiteral("\r\n"), QString()},
        // One line already: kept, but a final separator goes as after a break.
        {QStringLiteral("Müller"), QStringLiteral("Müller")},
        {QStringLiteral("a|b|"), QStringLiteral("a|b")},
        {QStringLiteral("|"), QString()},
    };
    for (const auto &[in, out] : cases) {
        Dict d = Dict::make();
        setDicText(d, K, in, true);
        // The incoming text decides about removal: "\n" is not empty, so the key stays with an
        // empty string, whereas an empty input removes it.
        ASSERT_TRUE(d.contains(K)) << qPrintable(in); // stored even when it came out empty
        EXPECT_EQ(dicString(d, K), out);
    }
    Dict d = Dict::make();
    setDicText(d, K, QStringLiteral("x\ny"), false);
    EXPECT_EQ(dicString(d, K), QStringLiteral("x\ny"));
}

TEST(Accessors, SetDicStringReportsChange)
{
    Dict d = Dict::make();
    EXPECT_FALSE(setDicString(d, K, QString()));           // absent -> empty
    EXPECT_TRUE(setDicString(d, K, QStringLiteral("a")));  // absent -> text
    EXPECT_FALSE(setDicString(d, K, QStringLiteral("a"))); // same text
    EXPECT_TRUE(setDicString(d, K, QString()));            // text -> empty removes
    EXPECT_FALSE(d.contains(K));
}

TEST(Accessors, SetDicValueReportsPresenceChange)
{
    // Only the appearance or disappearance of the key is reported, so replacing 1 by 2 gives
    // false.
    Dict d = Dict::make();
    EXPECT_TRUE(setDicValue(d, K, Value(qint64(1))));
    EXPECT_FALSE(setDicValue(d, K, Value(qint64(2))));
    EXPECT_TRUE(setDicValue(d, K, Value()));
    EXPECT_FALSE(setDicValue(d, K, Value()));
}

TEST(Accessors, SetDicDateChangeThreshold)
{
    test::FakeClock clock;
    Dict d = Dict::make();
    const Date base = nowDate();
    EXPECT_TRUE(setDicDate(d, K, base));
    // A shift of exactly 7200 seconds is still no change; 7201 is one. The comparison is with the
    // date stored last, so the third call adds its 7201 to base + 7200.
    EXPECT_FALSE(setDicDate(d, K, Date{base.secs + 7200}));
    EXPECT_EQ(dicDate(d, K), (Date{base.secs + 7200})); // stored even without a change
    EXPECT_TRUE(setDicDate(d, K, Date{base.secs + 7200 + 7201}));
    EXPECT_TRUE(setDicDate(d, K, std::nullopt));
    EXPECT_FALSE(d.contains(K));
    EXPECT_FALSE(setDicDate(d, K, std::nullopt));
}

TEST(Accessors, FlagsAndAdders)
{
    Dict d = Dict::make();
    // 0x5 sets bits 4 and 1; clearing 1 leaves 4, and adding -4 then reaches 0, which removes the
    // key.
    setDicFlags(d, K, 0x5);
    EXPECT_TRUE(dicFlag(d, K, 0x4));
    EXPECT_FALSE(dicFlag(d, K, 0x2));
    clearDicFlags(d, K, 0x1);
    EXPECT_EQ(dicLong(d, K), 4);
    addDicLong(d, K, -4);
    EXPECT_FALSE(d.contains(K));
    addDicDouble(d, K, 1.5);
    addDicDouble(d, K, -1.5);
    EXPECT_FALSE(d.contains(K));
    addDicLongLong(d, K, 5000000000);
    EXPECT_EQ(dicLongLong(d, K), 5000000000);
}

TEST(Accessors, DeepCopyIsIndependent)
{
    Dict rec = Dict::make();
    // The container readers create their container inside rec, and groups stays a handle to the
    // live set, so it would show the 9 if the copy shared it.
    IndexSet groups = dicIndexSet(rec, QStringLiteral("GroupIdxSet"));
    groups.add(3);
    dicArray(rec, QStringLiteral("Lines")).append(Value(Dict::make()));
    Dict copy = deepCopyDictionary(rec);
    dicIndexSet(copy, QStringLiteral("GroupIdxSet")).add(9);
    // Goes two levels down, through the array into its dictionary, since a copy that shared inner
    // containers would change rec here.
    setDicLong(dicArray(copy, QStringLiteral("Lines")).at(0).toDict(), K, 1);
    EXPECT_EQ(groups.indexes(), (QList<quint64>{3}));
    EXPECT_EQ(dicLong(dicArray(rec, QStringLiteral("Lines")).at(0).toDict(), K), 0);
    EXPECT_TRUE(Value(deepCopyArray(dicArray(rec, QStringLiteral("Lines"))))
                    .deepEquals(Value(dicArray(rec, QStringLiteral("Lines")))));
}

TEST(Accessors, DeepCopyOfASelfContainingRecordIsRefused)
{
    test::ProtocolCapture log;
    Dict rec = Dict::make();
    // Closes a loop: rec holds the array and the array holds rec, which a plain recursive copy
    // would follow without end.
    dicArray(rec, QStringLiteral("Self")).append(Value(rec));
    EXPECT_EQ(deepCopyDictionary(rec).count(), 0);
    EXPECT_EQ(log.entries(ProtocolKind::Error).size(), 1);
    dicArray(rec, QStringLiteral("Self")).clear(); // break the cycle for the shared pointers
}
