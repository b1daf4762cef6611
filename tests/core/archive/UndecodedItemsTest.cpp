// Arrays a reader leaves undecoded (a data file's document lines) must be
// invisible: every reader sees what an archive read whole gives, a change
// counts as it does there, and an array never read is written back as the
// bytes it was read from.
#include "core/archive/Archive.h"
#include "core/archive/ArchiveFormat.h"
#include "core/archive/KeyedArchive.h"
#include "core/record/SearchedKeys.h"
#include "core/record/Value.h"
#include "tests/core/archive/ArchiveEnvelope.h"

#include <QCborStreamWriter>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace orv;

namespace {

const QString kLinesKey = QStringLiteral("Zeilen");
const QStringList kUndecoded{kLinesKey};

Dict lineOf(int i)
{
    Dict line = Dict::make();
    line.insert(QStringLiteral("Bezeich"), Value(QStringLiteral("Kopierpapier A4 Nr. %1 – Grüße").arg(i)));
    line.insert(QStringLiteral("Anzahl"), Value(qint64(100 * i)));
    line.insert(QStringLiteral("Int32"), Value(qint32(-i)));
    line.insert(QStringLiteral("Preis"), Value(2.5 * i));
    line.insert(QStringLiteral("Datum"), Value(Date{1234567890.0 + i}));
    line.insert(QStringLiteral("Fett"), Value(AttrString{QStringLiteral("fett"), {AttrRun{0, 2, Dict::make()}}}));
    IndexSet s = IndexSet::make();
    s.addRange(quint64(i), 3);
    line.insert(QStringLiteral("Menge"), Value(s));
    line.insert(QStringLiteral("Daten"), Value(QByteArray("\0\1", 2)));
    if (i % 2 == 0) { // lines of their own, left undecoded in turn
        Array inner = Array::make();
        inner.append(Value(qint64(i)));
        line.insert(kLinesKey, Value(inner));
    }
    return line;
}

// A store's root: documents with lines of every kind of value, one with
// none at all and one with an empty list.
Dict firmRoot()
{
    Array docs = Array::make();
    for (int d = 0; d < 4; ++d) {
        Dict doc = Dict::make();
        doc.insert(QStringLiteral("Link"), Value(qint64(d + 1)));
        doc.insert(QStringLiteral("Name"), Value(QStringLiteral("Bäckerei %1").arg(d)));
        if (d != 3) {
            Array lines = Array::make();
            for (int l = 0; l < d * 2; ++l)
                lines.append(Value(lineOf(l)));
            if (d == 2)
                lines.append(Value()); // an empty slot stays a slot
            doc.insert(kLinesKey, Value(lines));
        }
        docs.append(Value(doc));
    }
    Dict root = Dict::make();
    root.insert(QStringLiteral("FakturArray"), Value(docs));
    root.insert(kLinesKey, Value(QStringLiteral("a text under the key stays a text")));
    return root;
}

Dict readLazily(const QByteArray &bytes)
{
    const std::optional<Value> v = decodeArchiveLeavingUndecoded(bytes, kUndecoded);
    EXPECT_TRUE(v);
    return v ? v->toDict() : Dict();
}

Dict readWhole(const QByteArray &bytes)
{
    const std::optional<Value> v = decodeArchive(bytes);
    EXPECT_TRUE(v);
    return v ? v->toDict() : Dict();
}

Dict docAt(const Dict &root, qsizetype i) { return root.value(QStringLiteral("FakturArray")).toArray().at(i).toDict(); }
Array linesOf(const Dict &root, qsizetype i) { return docAt(root, i).value(kLinesKey).toArray(); }
// The line arrays of a root read lazily beside those of the same root read
// whole: the root's own lines, then those of its first three documents.
std::vector<std::pair<Array, Array>> lazyAndWholeLines(const Dict &lazy, const Dict &whole)
{
    std::vector<std::pair<Array, Array>> arrays{{lazy.value(kLinesKey).toArray(), whole.value(kLinesKey).toArray()}};
    for (qsizetype d = 0; d < 3; ++d)
        arrays.emplace_back(linesOf(lazy, d), linesOf(whole, d));
    return arrays;
}

// Another writer's lines: a key twice (a flag, a text), a null, an item
// that is no dictionary, one of unknown length, an empty one.
QByteArray linesByAnotherWriter()
{
    return testarchive::enveloped([](QCborStreamWriter &w) {
        w.startMap(1);
        w.append(kLinesKey);
        w.startArray(4);
        w.startMap(3);
        w.append(QStringLiteral("Fett"));
        w.append(true);
        w.append(QStringLiteral("Leer"));
        w.append(nullptr);
        w.append(QStringLiteral("Fett"));
        w.append(false);
        w.endMap();
        w.append(QStringLiteral("kein Dictionary"));
        w.startMap(); // of unknown length
        w.append(QStringLiteral("Name"));
        w.append(QStringLiteral("Grüße"));
        w.append(QStringLiteral("Bezeich"));
        w.append(QStringLiteral("alt"));
        w.append(QStringLiteral("Bezeich"));
        w.append(QStringLiteral("Zeile A4"));
        w.endMap();
        w.startMap(0);
        w.endMap();
        w.endArray();
        w.endMap();
    });
}

// What anyItemValues gives of every item, a line per item, "-" for a key
// the item lacks.
QStringList itemValuesOf(const Array &a, const SearchedKeys &keys)
{
    QStringList out;
    a.anyItemValues(keys, [&](const Value *const *found) {
        QStringList line;
        for (qsizetype k = 0; k < keys.size(); ++k)
            line << (found[k] ? QStringLiteral("%1:%2").arg(int(found[k]->kind())).arg(found[k]->toString())
                              : QStringLiteral("-"));
        out << line.join(u'|');
        return false;
    });
    return out;
}

// The same of anyItemTexts: a text given as its bytes reads as the text
// value it holds.
QStringList itemTextsOf(const Array &a, const SearchedKeys &keys)
{
    QStringList out;
    a.anyItemTexts(keys, [&](const ItemText *found) {
        QStringList line;
        for (qsizetype k = 0; k < keys.size(); ++k) {
            const ItemText &t = found[k];
            EXPECT_FALSE(t.utf8 && t.value);
            line << (t.utf8    ? QStringLiteral("%1:%2")
                                  .arg(int(Value::Kind::String))
                                  .arg(QString::fromUtf8(t.utf8, qsizetype(t.size)))
                     : t.value ? QStringLiteral("%1:%2").arg(int(t.value->kind())).arg(t.value->toString())
                               : QStringLiteral("-"));
        }
        out << line.join(u'|');
        return false;
    });
    return out;
}

// Texts in every form the bytes hold them: of every length a head tells
// (in itself, in one, two and four more bytes), empty, beside another
// value under the same key, and beyond ASCII.
QByteArray textsOfEveryForm()
{
    return testarchive::enveloped([](QCborStreamWriter &w) {
        const QString name = QStringLiteral("Name"), bezeich = QStringLiteral("Bezeich");
        w.startMap(1);
        w.append(kLinesKey);
        w.startArray(6);
        for (const qsizetype length : {23, 24, 255, 256, 70000}) {
            w.startMap(2);
            w.append(name);
            w.append(QString(length - 3, u'x') + QStringLiteral("Äß"));
            w.append(bezeich);
            w.append(QStringLiteral("€ 5 – Grüße"));
            w.endMap();
        }
        w.startMap(5);
        w.append(name);
        w.append(QString()); // empty: the null text
        w.append(bezeich);
        w.append(QStringLiteral("Zeile"));
        w.append(QStringLiteral("Fett"));
        w.append(qint64(5));
        w.append(QStringLiteral("Fett"));
        w.append(QStringLiteral("Text nach einer Zahl"));
        w.append(QStringLiteral("Leer"));
        w.append(QStringLiteral("Text vor einer Zahl"));
        w.endMap();
        w.endArray();
        w.endMap();
    });
}

} // namespace

TEST(UndecodedItems, ReadLeftUndecodedReadsAsReadWhole)
{
    const QByteArray bytes = encodeArchive(Value(firmRoot()));
    const Dict lazy = readLazily(bytes);
    const Dict whole = readWhole(bytes);
    // Before any item is built: the counts, then the bytes written back.
    for (qsizetype d = 0; d < 4; ++d) {
        EXPECT_EQ(linesOf(lazy, d).undecoded() != nullptr, d < 3) << d;
        EXPECT_EQ(linesOf(lazy, d).count(), linesOf(whole, d).count()) << d;
    }
    EXPECT_EQ(encodeArchive(Value(lazy)), bytes);
    EXPECT_EQ(archivedLength(Value(lazy)), bytes.size());
    EXPECT_TRUE(Value(lazy).deepEquals(Value(whole)));
    EXPECT_EQ(encodeArchive(Value(lazy)), encodeArchive(Value(whole)));
    EXPECT_EQ(lazy.value(kLinesKey).toString(), whole.value(kLinesKey).toString());
    // The nested lines of a line are left undecoded too, and read the same.
    const Array nested = linesOf(lazy, 2).at(0).toDict().value(kLinesKey).toArray();
    EXPECT_EQ(nested.count(), 1);
    EXPECT_EQ(nested.at(0).toLongLong(), 0);
}

TEST(UndecodedItems, EveryUseSeesAndCountsWhatAWholeReadGives)
{
    const QByteArray bytes = encodeArchive(Value(firmRoot()));
    struct Use {
        const char *name;
        bool changes; // counts as a change of the array
        std::function<void(const Array &lines)> act;
    };
    const Dict extra = lineOf(9);
    const std::vector<Use> uses = {
        {"count", false, [](const Array &a) { EXPECT_EQ(a.count(), 5); }},
        {"at", false, [](const Array &a) { EXPECT_EQ(a.at(1).toDict().value(QStringLiteral("Anzahl")).toLongLong(), 100); }},
        {"items", false, [](const Array &a) { EXPECT_EQ(a.items().size(), 5); }},
        {"index of identical", false, [](const Array &a) { EXPECT_EQ(a.indexOfIdentical(a.at(2)), 2); }},
        {"copy", false, [](const Array &a) { a.copy().append(Value(qint64(7))); }},
        {"reserve", false, [](const Array &a) { a.reserve(20); }},
        {"line changed in place", false,
         [](const Array &a) { a.at(0).toDict().insert(QStringLiteral("Anzahl"), Value(qint64(5))); }},
        {"append", true, [&](const Array &a) { a.append(Value(extra)); }},
        {"insert", true, [&](const Array &a) { a.insert(0, Value(extra)); }},
        {"replace", true, [&](const Array &a) { a.replace(3, Value(extra)); }},
        {"remove", true, [](const Array &a) { a.removeAt(1); }},
        {"remove identical", true, [](const Array &a) { EXPECT_TRUE(a.removeIdentical(a.at(2))); }},
        {"clear", true, [](const Array &a) { a.clear(); }},
    };
    for (const Use &use : uses) {
        const Dict lazy = readLazily(bytes);
        const Dict whole = readWhole(bytes);
        const Array lazyLines = linesOf(lazy, 2);
        const Array wholeLines = linesOf(whole, 2);
        const quint64 lazyBefore = lazyLines.lastChange();
        const quint64 wholeBefore = wholeLines.lastChange();
        const quint64 count = recordMutationCount();
        use.act(lazyLines);
        const quint64 lazyCounted = recordMutationCount() - count;
        use.act(wholeLines);
        EXPECT_EQ(lazyLines.lastChange() != lazyBefore, use.changes) << use.name;
        EXPECT_EQ(wholeLines.lastChange() != wholeBefore, use.changes) << use.name;
        EXPECT_EQ(lazyCounted, recordMutationCount() - count - lazyCounted) << use.name;
        if (use.changes) {
            bool told = false;
            EXPECT_TRUE(changedContainersSince(count, [&](const void *id) { told |= id == lazyLines.identity(); }));
            EXPECT_TRUE(told) << use.name;
        }
        EXPECT_TRUE(Value(lazy).deepEquals(Value(whole))) << use.name;
        EXPECT_EQ(encodeArchive(Value(lazy)), encodeArchive(Value(whole))) << use.name;
        // The record still holds that very array, the one the use changed.
        EXPECT_TRUE(linesOf(lazy, 2).same(lazyLines)) << use.name;
    }
}

TEST(UndecodedItems, LinesOfAFileReadAfterAnotherFileWentGiveTheirOwnTexts)
{
    // Two files (large enough for their short texts to be shared) whose
    // lines hold the same texts, longer than the head kept of them: the first file's lines are built and let
    // go, with the bytes they were read from; then the second file's lines
    // build from their own bytes, not from what the first left behind.
    const auto fileOf = [](const QString &tail) {
        Array docs = Array::make();
        for (int d = 0; d < 4000; ++d) {
            Dict doc = Dict::make();
            Array lines = Array::make();
            for (int l = 0; l < 3; ++l) {
                Dict line = Dict::make();
                line.insert(QStringLiteral("Bezeich"),
                            Value(QStringLiteral("Papierblock A4 %1 %2").arg(l).arg(tail))); // 22 bytes: a short text
                lines.append(Value(line));
            }
            doc.insert(kLinesKey, Value(lines));
            docs.append(Value(doc));
        }
        Dict root = Dict::make();
        root.insert(QStringLiteral("FakturArray"), Value(docs));
        return encodeArchive(Value(root));
    };
    const QByteArray first = fileOf(QStringLiteral("erste"));
    ASSERT_GT(first.size(), 256 * 1024);
    const auto linesOfAll = [](const QByteArray &bytes) {
        QStringList texts;
        const Dict root = readLazily(bytes);
        for (const Value &doc : root.value(QStringLiteral("FakturArray")).toArray().items())
            for (const Value &line : doc.toDict().value(kLinesKey).toArray().items())
                texts << line.toDict().value(QStringLiteral("Bezeich")).toString();
        return texts;
    };
    EXPECT_TRUE(linesOfAll(first).first().endsWith(QStringLiteral("erste")));
    for (const QString &tail : {QStringLiteral("erste"), QStringLiteral("zweit")}) {
        const QStringList texts = linesOfAll(fileOf(tail));
        ASSERT_EQ(texts.size(), 12000);
        for (const QString &text : texts)
            ASSERT_TRUE(text.endsWith(tail)) << qPrintable(text);
    }
}

TEST(UndecodedItems, AnItemsValueReadFromTheBytesIsTheBuiltItemsAndBuildsNothing)
{
    // Our own lines of every kind of value, and lines by another writer.
    const QByteArray ours = encodeArchive(Value(firmRoot()));
    const QByteArray other = linesByAnotherWriter();
    const QStringList keys{QStringLiteral("Bezeich"), QStringLiteral("Anzahl"), QStringLiteral("Int32"),
                           QStringLiteral("Preis"),   QStringLiteral("Datum"),  QStringLiteral("Fett"),
                           QStringLiteral("Menge"),   QStringLiteral("Daten"),  kLinesKey,
                           QStringLiteral("Leer"),    QStringLiteral("Name"),   QStringLiteral("Fehlt")};
    const auto arraysOf = [](const Dict &root) {
        std::vector<Array> arrays;
        for (qsizetype d = 0; d < 3; ++d)
            arrays.push_back(linesOf(root, d));
        arrays.push_back(root.value(kLinesKey).toArray());
        return arrays;
    };
    for (const QByteArray &bytes : {ours, other}) {
        const Dict lazy = readLazily(bytes);
        const Dict whole = readWhole(bytes);
        const std::vector<Array> lazyArrays = arraysOf(lazy), wholeArrays = arraysOf(whole);
        for (size_t a = 0; a < lazyArrays.size(); ++a) {
            const Array &unbuilt = lazyArrays[a], &built = wholeArrays[a];
            if (built.isNull())
                continue;
            ASSERT_NE(unbuilt.undecoded(), nullptr) << a;
            for (qsizetype i = -1; i <= built.count(); ++i)
                for (const QString &key : keys) {
                    const Value expected = built.at(i).toDict().value(key);
                    const Value read = unbuilt.itemValue(i, key);
                    EXPECT_EQ(read.kind(), expected.kind()) << a << " " << i << " " << qPrintable(key);
                    EXPECT_TRUE(read.deepEquals(expected)) << a << " " << i << " " << qPrintable(key);
                    EXPECT_TRUE(built.itemValue(i, key).deepEquals(expected))
                        << a << " " << i << " " << qPrintable(key);
                }
            EXPECT_NE(unbuilt.undecoded(), nullptr) << a;
        }
        EXPECT_EQ(encodeArchive(Value(lazy)), bytes);
    }
}


TEST(UndecodedItems, TheValuesOfEveryItemReadFromTheBytesAreTheBuiltItemsAndBuildNothing)
{
    const QStringList keyList{QStringLiteral("Bezeich"), QStringLiteral("Anzahl"), QStringLiteral("Int32"),
                              QStringLiteral("Preis"),   QStringLiteral("Datum"),  QStringLiteral("Fett"),
                              QStringLiteral("Menge"),   QStringLiteral("Daten"),  kLinesKey,
                              QStringLiteral("Leer"),    QStringLiteral("Name"),   QStringLiteral("Fehlt")};
    const SearchedKeys keys(keyList);
    for (const QByteArray &bytes : {encodeArchive(Value(firmRoot())), linesByAnotherWriter()}) {
        const Dict lazy = readLazily(bytes);
        const Dict whole = readWhole(bytes);
        for (const auto &[unbuilt, built] : lazyAndWholeLines(lazy, whole)) {
            if (built.isNull())
                continue;
            ASSERT_NE(unbuilt.undecoded(), nullptr);
            const QStringList read = itemValuesOf(unbuilt, keys);
            EXPECT_EQ(read, itemValuesOf(built, keys));
            // Each value as the built item holds it, not only its text; kept
            // past the test that was given it, while later items are read.
            QList<Value> kept;
            unbuilt.anyItemValues(keys, [&](const Value *const *found) {
                for (qsizetype k = 0; k < keys.size(); ++k)
                    kept << (found[k] ? *found[k] : Value());
                return false;
            });
            QList<Value> expected;
            for (const Value &item : built.items())
                if (item.kind() == Value::Kind::Dict)
                    for (const QString &key : keyList)
                        expected << item.toDict().value(key);
            ASSERT_EQ(kept.size(), expected.size());
            for (qsizetype i = 0; i < kept.size(); ++i)
                EXPECT_TRUE(kept[i].deepEquals(expected[i])) << qPrintable(keyList[i % keys.size()]);
            EXPECT_NE(unbuilt.undecoded(), nullptr);
        }
        EXPECT_EQ(encodeArchive(Value(lazy)), bytes);
    }
    // The other writer's lines, read to the end: a key read twice gives its last value, the null none.
    EXPECT_EQ(itemValuesOf(readLazily(linesByAnotherWriter()).value(kLinesKey).toArray(), keys).join(u'/'),
              QStringLiteral("-|-|-|-|-|1:0|-|-|-|-|-|-/5:Zeile A4|-|-|-|-|-|-|-|-|-|5:Grüße|-/-|-|-|-|-|-|-|-|-|-|-|-"));
}

TEST(UndecodedItems, TheTextsOfEveryItemReadFromTheBytesAreTheBuiltItemsValues)
{
    const SearchedKeys keys({QStringLiteral("Bezeich"), QStringLiteral("Anzahl"), QStringLiteral("Fett"),
                             QStringLiteral("Datum"), QStringLiteral("Leer"), QStringLiteral("Name"),
                             QStringLiteral("Fehlt")});
    for (const QByteArray &bytes : {encodeArchive(Value(firmRoot())), linesByAnotherWriter(), textsOfEveryForm()}) {
        const Dict lazy = readLazily(bytes);
        const Dict whole = readWhole(bytes);
        for (const auto &[unbuilt, built] : lazyAndWholeLines(lazy, whole)) {
            if (built.isNull())
                continue;
            ASSERT_NE(unbuilt.undecoded(), nullptr);
            const QStringList expected = itemValuesOf(built, keys);
            EXPECT_EQ(itemTextsOf(unbuilt, keys), expected);
            EXPECT_EQ(itemTextsOf(built, keys), expected);
            EXPECT_NE(unbuilt.undecoded(), nullptr);
        }
        EXPECT_EQ(encodeArchive(Value(lazy)), bytes);
    }
    // A test reading another array of the same bytes meanwhile leaves the texts it was given standing.
    const Dict lazy = readLazily(encodeArchive(Value(firmRoot())));
    const Array lines = linesOf(lazy, 2), others = linesOf(lazy, 1);
    QStringList seen;
    lines.anyItemTexts(keys, [&](const ItemText *found) {
        const auto name = [&found] { return QString::fromUtf8(found[0].utf8, qsizetype(found[0].size)); };
        const QString before = name();
        others.anyItemTexts(keys, [&](const ItemText *inner) {
            seen << QString::fromUtf8(inner[0].utf8, qsizetype(inner[0].size));
            return true;
        });
        seen << (name() == before ? before : QStringLiteral("verändert"));
        return false;
    });
    EXPECT_EQ(seen.size(), 8); // four lines, and a slot that is no dictionary
    EXPECT_EQ(seen.at(1), linesOf(readWhole(encodeArchive(Value(firmRoot()))), 2).at(0).toDict().value(QStringLiteral("Bezeich")).toString());
    EXPECT_FALSE(seen.contains(QStringLiteral("verändert")));
}

TEST(UndecodedItems, TheValuesOfItemsStopAtTheFirstTestThatAnswersTrue)
{
    // And a test may read another array of the same bytes meanwhile, in
    // either way, its own values standing.
    const Dict lazy = readLazily(encodeArchive(Value(firmRoot())));
    const Array lines = linesOf(lazy, 2), others = linesOf(lazy, 1);
    ASSERT_NE(lines.undecoded(), nullptr);
    const SearchedKeys keys({QStringLiteral("Anzahl")});
    QList<qint64> seen;
    EXPECT_TRUE(lines.anyItemValues(keys, [&](const Value *const *found) {
        seen << found[0]->toLongLong() << others.itemValue(1, QStringLiteral("Anzahl")).toLongLong();
        others.anyItemValues(keys, [&](const Value *const *inner) {
            seen << inner[0]->toLongLong();
            return true;
        });
        seen << found[0]->toLongLong();
        return found[0]->toLongLong() == 200;
    }));
    EXPECT_EQ(seen, (QList<qint64>{0, 100, 0, 0, 100, 100, 0, 100, 200, 100, 0, 200}));
    EXPECT_FALSE(lines.anyItemValues(keys, [](const Value *const *) { return false; }));
    EXPECT_NE(lines.undecoded(), nullptr);
    EXPECT_NE(others.undecoded(), nullptr);
}

TEST(UndecodedItems, AnArrayBuiltByTheTestOfItsOwnItemsIsReadOnToTheEnd)
{
    // The only unbuilt array of its bytes: building it lets go of them but
    // for the reading under way, in either way of reading.
    Array written = Array::make();
    for (int i = 0; i < 3; ++i)
        written.append(Value(lineOf(i)));
    Dict root = Dict::make();
    root.insert(kLinesKey, Value(written));
    const QByteArray bytes = encodeArchive(Value(root));
    const SearchedKeys keys({QStringLiteral("Anzahl"), QStringLiteral("Bezeich")});
    for (const bool texts : {false, true}) {
        const Array lines = readLazily(bytes).value(kLinesKey).toArray();
        ASSERT_NE(lines.undecoded(), nullptr);
        QStringList seen;
        const auto buildAndNote = [&](qint64 anzahl, const QString &bezeich) {
            seen << QStringLiteral("%1 %2 %3")
                        .arg(anzahl)
                        .arg(bezeich)
                        .arg(lines.at(0).toDict().value(QStringLiteral("Anzahl")).toLongLong());
            return false;
        };
        if (texts)
            EXPECT_FALSE(lines.anyItemTexts(keys, [&](const ItemText *found) {
                return buildAndNote(found[0].value->toLongLong(),
                                    QString::fromUtf8(found[1].utf8, qsizetype(found[1].size)));
            }));
        else
            EXPECT_FALSE(lines.anyItemValues(keys, [&](const Value *const *found) {
                return buildAndNote(found[0]->toLongLong(), found[1]->toString());
            }));
        QStringList expected;
        for (int i = 0; i < 3; ++i)
            expected << QStringLiteral("%1 %2 0").arg(100 * i).arg(
                lineOf(i).value(QStringLiteral("Bezeich")).toString());
        EXPECT_EQ(seen, expected) << texts;
        EXPECT_EQ(lines.undecoded(), nullptr);
        EXPECT_TRUE(lines.at(2).toDict().value(QStringLiteral("Anzahl")).deepEquals(Value(qint64(200))));
    }
}

TEST(UndecodedItems, AnArrayNeverReadGoesBackAsTheBytesItWasReadFrom)
{
    // Lines of unknown length, as another writer may write them: unread,
    // they are written back so; once read, as every array is written.
    const QByteArray bytes = testarchive::enveloped([](QCborStreamWriter &w) {
        w.startMap(2);
        w.append(QStringLiteral("A"));
        w.startArray();
        w.append(QStringLiteral("eins"));
        w.append(qint64(2));
        w.endArray();
        w.append(kLinesKey);
        w.startArray();
        w.startMap();
        w.append(QStringLiteral("Bezeich"));
        w.append(QStringLiteral("Zeile"));
        w.endMap();
        w.append(qint64(3));
        w.endArray();
        w.endMap();
    });

    const Dict lazy = readLazily(bytes);
    const Dict whole = readWhole(bytes);
    const QByteArray unread = encodeArchive(Value(lazy));
    EXPECT_NE(unread, encodeArchive(Value(whole)));
    const qsizetype lines = bytes.indexOf(QByteArray::fromHex("9fbf")); // the lines' own bytes
    ASSERT_GT(lines, 0);
    EXPECT_TRUE(unread.endsWith(bytes.mid(lines)));
    EXPECT_EQ(lazy.value(kLinesKey).toArray().count(), 2);
    EXPECT_TRUE(Value(lazy).deepEquals(Value(whole)));
    EXPECT_EQ(encodeArchive(Value(lazy)), encodeArchive(Value(whole)));
}

TEST(UndecodedItems, DamageInLinesIsRefusedWhenTheArchiveIsRead)
{
    // Each a document's lines holding one damaged item: refused at once,
    // with the message of a whole read.
    const QByteArray head = QByteArray::fromHex("d9d9f7da4f5600008201") + "\xa1\x66Zeilen";
    const std::vector<std::pair<const char *, QByteArray>> cases = {
        {"text not UTF-8", "\x81\x61\xff"},
        {"key not UTF-8", "\x81\xa1\x61\xff\x01"},
        {"non-text key", "\x81\xa1\x01\x02"},
        {"unknown tag", QByteArray::fromHex("81da0001869f01")},
        {"int32 out of range", QByteArray::fromHex("81da4f5600011b0000010000000000")},
        {"integer beyond 64 bits", QByteArray::fromHex("811bffffffffffffffff")},
        {"undefined", QByteArray::fromHex("81f7")},
        {"break for a value", QByteArray::fromHex("81ff")},
        {"reserved head", QByteArray::fromHex("811c")},
        {"map ending after a key", QByteArray::fromHex("81bf6141ff")},
        {"attribute run outside text", QByteArray::fromHex("81da4f5600038462616201" "05a0")},
        {"truncated", QByteArray::fromHex("826141")},
        {"too deep", QByteArray(archiveformat::kMaxDepth, char(0x81)) + char(0x01)},
    };
    for (const auto &[name, lines] : cases) {
        const QByteArray bytes = head + lines;
        QString wholeError, lazyError;
        EXPECT_FALSE(decodeArchive(bytes, &wholeError)) << name;
        EXPECT_FALSE(decodeArchiveLeavingUndecoded(bytes, kUndecoded, &lazyError)) << name;
        EXPECT_FALSE(wholeError.isEmpty()) << name;
        EXPECT_EQ(lazyError, wholeError) << name;
    }
}

TEST(UndecodedItems, LinesAreBuiltAfterTheArchiveIsGone)
{
    // The archive's memory becomes a record array right after it is read:
    // the lines keep their own bytes, read and written after it is gone.
    const QByteArray original = encodeArchive(Value(firmRoot()));
    Dict lazy;
    {
        QByteArray bytes(original.constData(), original.size());
        lazy = readLazily(bytes);
        EXPECT_TRUE(bytes.isDetached());
        bytes.fill('\xff');
    }
    EXPECT_EQ(encodeArchive(Value(lazy)), original);
    EXPECT_TRUE(Value(lazy).deepEquals(Value(readWhole(original))));
    EXPECT_EQ(linesOf(lazy, 2).undecoded(), nullptr);
    // Through the keyed entry point the same.
    const std::optional<Value> keyed = unarchive(original, true, kUndecoded);
    ASSERT_TRUE(keyed);
    EXPECT_NE(linesOf(keyed->toDict(), 1).undecoded(), nullptr);
    EXPECT_TRUE(keyed->deepEquals(Value(readWhole(original))));
}

TEST(UndecodedItems, AnUnreadArrayMovedTooDeepIsRefusedAsAnyOther)
{
    const Dict lazy = readLazily(encodeArchive(Value(firmRoot())));
    const Array lines = linesOf(lazy, 1);
    ASSERT_NE(lines.undecoded(), nullptr);
    Value v(lines);
    for (int i = 0; i < archiveformat::kMaxDepth; ++i) {
        Array a = Array::make();
        a.append(v);
        v = Value(a);
    }
    EXPECT_FALSE(archiveProblem(v).isEmpty());
}

TEST(UndecodedItems, WhetherAnArrayMayHoldATextIsToldFromItsBytes)
{
    // A pass over every record skips those whose bytes lack a text; a
    // built array may hold anything.
    const Dict lazy = readLazily(encodeArchive(Value(firmRoot())));
    const Array lines = linesOf(lazy, 2);
    ASSERT_NE(lines.undecoded(), nullptr);
    struct Case {
        QString text;
        bool mayHold;
    };
    const Case cases[] = {{QStringLiteral("Kopierpapier A4 Nr. 3"), true},
                          {QStringLiteral("Grüße"), true},
                          {QStringLiteral("Bezeich"), true},
                          {QString(), true},
                          {QStringLiteral("Kopierpapier A4 Nr. 4"), false},
                          {QStringLiteral("Gruesse"), false}};
    for (const Case &c : cases) {
        EXPECT_EQ(lines.mayHoldUtf8(c.text.toUtf8()), c.mayHold) << qPrintable(c.text);
        EXPECT_EQ(lines.mayHold(c.text), c.mayHold) << qPrintable(c.text);
    }
    EXPECT_NE(lines.undecoded(), nullptr);
    EXPECT_TRUE(linesOf(readWhole(encodeArchive(Value(firmRoot()))), 2).mayHold(QStringLiteral("Gruesse")));
}
