#include "core/record/Value.h"

#include <QPointer>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace orv;

namespace {

// Every way a text or byte array reaches a value: from a literal, from
// raw data, cut at its front, shared with a caller, null and empty.
struct TextCase {
    const char *name;
    QString text;
    bool sharesBlock; // kept as the caller's own block of characters, not copied
};

std::vector<TextCase> textCases()
{
    QString cut = QStringLiteral("xxxxHauptstraße 12");
    cut.remove(0, 4); // its characters no longer start its block
    static const char16_t raw[] = u"Rohdaten";
    QString shared = QString::fromUtf8("Müller & Partner GmbH");
    return {{"null", QString(), false},
            {"empty", QStringLiteral(""), false},
            {"literal", QStringLiteral("Deutschland"), false},
            {"raw", QString::fromRawData(reinterpret_cast<const QChar *>(raw), 8), false},
            {"cut at the front", cut, false},
            {"shared", shared, true},
            {"long", QString(5000, QChar(u'ä')), true}};
}

} // namespace

TEST(Value, TextsKeepTheirCharactersNullnessAndIndependence)
{
    for (const TextCase &c : textCases()) {
        SCOPED_TRACE(c.name);
        QString given = c.text;
        const Value v(given);
        EXPECT_EQ(v.kind(), Value::Kind::String);
        EXPECT_EQ(v.toString(), c.text);
        EXPECT_EQ(v.toString().isNull(), c.text.isNull());
        EXPECT_EQ(v.stringView(), c.text);
        EXPECT_EQ(v.stringView().isNull(), c.text.isNull());
        if (c.sharesBlock) { // what Qt's text layout, as the value relies on it, allows
            EXPECT_EQ(v.stringView().data(), c.text.constData());
        }
        given.append(u'!'); // the caller's text changes, the value's does not
        EXPECT_EQ(v.toString(), c.text);
        QString out = v.toString();
        out.append(u'?'); // nor through a text taken out of it
        EXPECT_EQ(v.toString(), c.text);
        EXPECT_EQ(v.toString().size(), c.text.size());
        EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t *>(v.toString().utf16())), c.text); // ends there

        Value copy = v;
        Value moved = std::move(copy);
        Value assigned;
        assigned = moved;
        assigned = assigned; // NOLINT: self-assignment keeps the value
        EXPECT_TRUE(assigned.deepEquals(v));
        EXPECT_EQ(moved.toString(), c.text);
        EXPECT_TRUE(copy.isNull()); // NOLINT: a moved-from value is null
    }
}

TEST(Value, ByteArraysLikeTexts)
{
    static const char raw[] = "\x01\x02\x03";
    const std::vector<QByteArray> cases = {QByteArray(), QByteArray(""), QByteArray("abc"),
                                           QByteArray::fromRawData(raw, 3), QByteArray(100000, 'z')};
    for (const QByteArray &bytes : cases) {
        QByteArray given = bytes;
        const Value v(given);
        given.append('!');
        EXPECT_EQ(v.kind(), Value::Kind::Data);
        EXPECT_EQ(v.toData(), bytes);
        EXPECT_EQ(v.toData().isNull(), bytes.isNull());
        const Value copy = v;
        EXPECT_TRUE(copy.deepEquals(Value(bytes)));
    }
}

// Numbers, dates, boxed kinds and containers survive copies, moves and
// swaps with their kind; a container lives on in a value after its last
// other handle is gone.
TEST(Value, EveryKindSurvivesCopiesAndMoves)
{
    QObject owner;
    Dict d = Dict::make();
    d.insert(QStringLiteral("Name"), Value(QStringLiteral("Anna")));
    Array a = Array::make();
    a.append(Value(qint64(7)));
    IndexSet s = IndexSet::make();
    s.addRange(3, 2);
    AttrString attr{QStringLiteral("fett"), {}};
    const std::vector<Value> values = {Value(),
                                       Value(true),
                                       Value(qint32(-5)),
                                       Value(qint64(1) << 40),
                                       Value(2.5),
                                       Value(Date{86400.5}),
                                       Value(Color::rgba(0.1, 0.2, 0.3)),
                                       Value(attr),
                                       Value(ObjectRef{QPointer<QObject>(&owner)}),
                                       Value(d),
                                       Value(a),
                                       Value(s)};
    for (const Value &v : values) {
        SCOPED_TRACE(int(v.kind()));
        Value copy = v;
        EXPECT_TRUE(copy.identical(v));
        Value moved = std::move(copy);
        EXPECT_TRUE(moved.identical(v));
        Value other(QStringLiteral("anders"));
        other.swap(moved);
        EXPECT_TRUE(other.identical(v));
        EXPECT_EQ(moved.toString(), QStringLiteral("anders"));
    }
    EXPECT_EQ(values[3].toLongLong(), qint64(1) << 40);
    EXPECT_TRUE(values[3].stringView().isNull()); // a number holds no text
    EXPECT_EQ(values[5].toDate().secs, 86400.5);
    EXPECT_EQ(values[7].toAttrString().text, QStringLiteral("fett"));
    EXPECT_EQ(values[8].toObject(), &owner);

    Value kept(d);
    d = Dict();
    EXPECT_EQ(kept.dictRef().value(QStringLiteral("Name")).toString(), QStringLiteral("Anna"));
}
