/*
 * Checks what a load makes of stored invoicing documents: which bytes it keeps, which older data
 * it converts, which deleted documents it drops and what it reports or refuses. A document
 * consists of a fixed-size record and a dictionary in the store's data list, joined by an index,
 * so many checks look at both halves. The usual path is to build documents in memory, spoil or age
 * them, write them out, start the store afresh, load, and read the result back through the store.
 * Conversion markers in the base dictionary decide whether a load converts, so tests remove them
 * to imitate old data and load twice to prove that a conversion does not repeat.
 */
#include "core/Globals.h"
#include "core/log/MessageList.h"
#include "core/archive/Archive.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/recordfile/StoreFile.h"
#include "documents/FakturKinds.h"
#include "documents/FormArtklDic.h"
#include "tests/documents/DocumentsFixture.h"
#include "tests/support/TestPrompter.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstring>

using namespace orv;
using namespace orv::test;

namespace {
// Each test gets its own instance and thus its own directory, so a file written by one test is not
// found by another.
class LoadTest : public DocumentsTest {
protected:
    QString path() const { return dir.filePath(QStringLiteral("Fakturierung")); }
    // Saves as the firm's save does, then starts the store afresh and loads.
    int saveAndLoad()
    {
        // The tidying has to come before the write, or its result would be missing from the file
        // that the load then reads.
        store().clean(true);
        // EXPECT is used because ASSERT cannot stand in a function that returns a value; a failed
        // save is recorded and the load still runs. The second table is written with 0 records.
        EXPECT_EQ(saveStoreFile(
                      path(),
                      {{&storeTable()[kSlotFaktur], storeTable()[kSlotFaktur].count}, {&storeTable()[kSlotFaktur2], 0}},
                      store().baseDic(), false),
                  0);
        // After this, records and dictionaries must be fetched again from the store; those a test
        // took earlier belong to the state before the load.
        ClFaktur::adr4c()->setUp();
        store().setFilepath(path());
        return store().load();
    }
    QTemporaryDir dir;
};

// Flags in the base dictionary, one per conversion. Removing them makes data look old; setting
// them to true keeps the conversions from running.
const char *const kMarkers[] = {"Conv11_6", "Conv11_7", "Conv11_7_6_7", "Conv15_4_0_1"};
} // namespace

// Record bytes nobody names come back exactly as they were; the mark bit
// does not survive a load.
TEST_F(LoadTest, RoundTripKeepsReservedBytes)
{
    const qint64 i = addDoc(kRechnung, day(2026, 2, 1), 3, 2);
    FaktStruct &r = store().fakt(i);
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator rng(1904);
    // A copy, not a reference: it has to keep the valid field values while the record itself is
    // overwritten below.
    const FaktStruct named = r;
    for (int b = 0; b < faktfield::kSize; ++b)
        r.bytes()[b] = char(rng.bounded(256));
    // The named fields keep sane values.
    const std::pair<int, int> namedSpans[] = {{4, 2}, {8, 4}, {14, 2}, {16, 28}, {44, 4}, {84, 6}, {186, 4}, {230, 4}};
    // Pairs of offset and width: {16, 28} puts back bytes 16 to 43. Together 54 bytes are
    // restored, and the rest of the record stays random.
    for (const auto &[offset, width] : namedSpans)
        std::memcpy(r.bytes() + offset, named.bytes() + offset, size_t(width));
    // Set after the random fill, because the fill may have left the mark either way; the load then
    // certainly has a mark to clear.
    r.setMark(true);
    const FaktStruct before = r;
    ASSERT_EQ(saveAndLoad(), 0);
    ASSERT_EQ(store().count(), 1);
    FaktStruct expected = before;
    expected.setMark(false);
    // Compares the whole record, so a single changed bit outside the mark fails the test, also in
    // bytes that have no accessor.
    EXPECT_EQ(std::memcmp(store().fakt(0).bytes(), expected.bytes(), faktfield::kSize), 0);
    for (const char *marker : kMarkers)
        EXPECT_TRUE(dicBool(store().baseDic(), QString::fromLatin1(marker))) << marker;
    EXPECT_EQ(store().formArtArray().count(), kFormArtCount);
}

// Data of an older program: each conversion runs once, and its marker
// keeps it from running again.
TEST_F(LoadTest, ConversionsOfOlderData)
{
    const qint64 i = addDoc(kRechnung, day(2026, 2, 1), 3, 2);
    FaktStruct &r = store().fakt(i);
    // From here the record is given values in its old fields, which the load should move into the
    // dictionary and then clear.
    r.setRemindOld(true);
    r.setRemind_date_old(day(2026, 4, 1));
    // Hundredths of a percent: 350 has to arrive as 3.5 in RabProz.
    r.setFRab_proz_old(350);
    r.setF_link(0x01000060);
    // Earlier than the invoice date of 1 February, so it must become the creation time. The load
    // also drops this date, which means it has to derive the creation time first.
    r.setDateOld(kVorabrechnung, day(2026, 1, 1));
    const Dict d = store().faktDic(i);
    d.remove(QStringLiteral("CreateTime"));
    d.remove(QStringLiteral("ChangeTime"));
    // In old data this key holds the format number, while the document's own link stands in the
    // record. The load has to move the 7 to FormatLink before it writes 0x01000060 here.
    setDicLong(d, QStringLiteral("Link"), 7); // an old format number
    setDicStr(d, QStringLiteral("FaktKundenName"), QStringLiteral("Gärtnerei Wagner"));
    setDicStr(d, QStringLiteral("FaktBemerk"), QStringLiteral("Lieferung ab Lager"));
    dicArray(d, QStringLiteral("NibArray"));
    setDicDate(d, QStringLiteral("FertigBisDate"), nowDate());
    // Without the markers the load takes the data as unconverted. The three tables removed below
    // have to be built anew, and the new kind table is what clears the date of kVorabrechnung.
    const Dict root = store().baseDic();
    for (const char *marker : kMarkers)
        root.remove(QString::fromLatin1(marker));
    root.remove(QStringLiteral("FormArtArray"));
    root.remove(QStringLiteral("SubStatusArray"));
    root.remove(QStringLiteral("LieferzeitArray"));
    const Array formats = dicArray(root, QStringLiteral("FormularFormatArray"));
    // Text lists that are too short, too long and much too short for the 14 entries expected after
    // the load. The checks find these formats at indexes 0 to 2, so the array has to be empty
    // before the loop.
    for (const int entries : {11, 16, 3}) {
        const Dict f = Dict::make();
        const Array texts = dicArray(f, QStringLiteral("ArtArray"));
        for (int k = 0; k < entries; ++k) {
            const Dict t = Dict::make();
            setDicStr(t, QStringLiteral("Text"), QStringLiteral("Text %1").arg(k));
            texts.append(Value(t));
        }
        formats.append(Value(f));
    }

    ASSERT_EQ(saveAndLoad(), 0);
    const Dict l = store().faktDic(0);
    const FaktStruct &c = store().fakt(0);
    // The reminder moves from record to dictionary: the date arrives in RemindTime, and both old
    // fields are cleared.
    EXPECT_EQ(dayNumberOfDate(dicDate(l, QStringLiteral("RemindTime"))), day(2026, 4, 1));
    EXPECT_FALSE(c.remindOld());
    EXPECT_EQ(c.remind_date_old(), 0);
    EXPECT_EQ(dicLong(l, QStringLiteral("FormatLink")), 7);
    EXPECT_EQ(dicLong(l, QStringLiteral("Link")), 0x01000060);
    EXPECT_EQ(dicString(l, QStringLiteral("Name")), QStringLiteral("Gärtnerei Wagner"));
    EXPECT_EQ(dicString(l, QStringLiteral("Remark")), QStringLiteral("Lieferung ab Lager"));
    for (const char *gone : {"FaktKundenName", "FaktBemerk", "NibArray", "FertigBisDate"})
        EXPECT_FALSE(dicHas(l, QString::fromLatin1(gone))) << gone;
    EXPECT_DOUBLE_EQ(dicDouble(l, QStringLiteral("RabProz")), 3.5);
    EXPECT_EQ(c.fRab_proz_old(), 0);
    EXPECT_EQ(dayNumberOfDate(dicDate(l, QStringLiteral("CreateTime"))), day(2026, 1, 1)); // the first date of any kind
    // With no change time stored, the load takes the creation time for it.
    EXPECT_EQ(dicDate(l, QStringLiteral("ChangeTime")), dicDate(l, QStringLiteral("CreateTime")));
    EXPECT_EQ(c.dateOld(kVorabrechnung), 0); // a new kind table drops the dates of kinds 11-13
    EXPECT_EQ(kindName(store().formArtArray(), kVorabrechnung), QStringLiteral("Vorabrechnung"));
    EXPECT_EQ(dicObject(store().baseDic(), QStringLiteral("SubStatusArray")).toArray().count(), 4);
    EXPECT_EQ(dicObject(store().baseDic(), QStringLiteral("LieferzeitArray")).toArray().count(), 2);
    const Array loaded = dicObject(store().baseDic(), QStringLiteral("FormularFormatArray")).toArray();
    const auto texts = [&](qsizetype f) {
        return dicObject(loaded.at(f).toDict(), QStringLiteral("ArtArray")).toArray();
    };
    // The list of 11 grows to 14, with "Text 4" copied into entry 13; the list of 16 is cut to 14;
    // in the list of 3, entry 5 is filled with "Text 2".
    EXPECT_EQ(texts(0).count(), 14);
    EXPECT_EQ(dicString(texts(0).at(13).toDict(), QStringLiteral("Text")), QStringLiteral("Text 4"));
    EXPECT_EQ(texts(1).count(), 14);
    EXPECT_EQ(dicString(texts(2).at(5).toDict(), QStringLiteral("Text")), QStringLiteral("Text 2"));
    // Conversions leave the list flagged as changed, whereas the second load below must leave the
    // flag clear.
    EXPECT_TRUE(store().listChanged());

    // Once converted, a later load changes nothing more; the reminder stays.
    store().fakt(0).setDateOld(kVorabrechnung, day(2026, 1, 1));
    // Both this value and the date set above would be lost if a conversion ran again: the date
    // would be dropped and the 9 replaced from Link. Their survival shows that the markers held.
    setDicLong(store().faktDic(0), QStringLiteral("FormatLink"), 9);
    ASSERT_EQ(saveAndLoad(), 0);
    EXPECT_EQ(store().fakt(0).dateOld(kVorabrechnung), day(2026, 1, 1));
    EXPECT_EQ(dicLong(store().faktDic(0), QStringLiteral("FormatLink")), 9);
    EXPECT_EQ(dayNumberOfDate(dicDate(store().faktDic(0), QStringLiteral("RemindTime"))), day(2026, 4, 1));
    EXPECT_FALSE(store().listChanged());
}

// Data without the documents' profits gets them once at load, from the
// line prices (a credit note's the other way round).
TEST_F(LoadTest, ProfitsAreComputedOnceAtLoad)
{
    const Dict article = Dict::make();
    // Knows a single article, under link 1, and returns a default Dict for other links. The lambda
    // holds its own copy of the handle, so it doesn't depend on the local variable.
    store().articles.articleForLink = [article](qint64 link, const QString &) { return link == 1 ? article : Dict(); };
    for (const int kind : {int(kRechnung), int(kGutschrift)}) {
        const qint64 i = addDoc(kind, day(2026, 2, 1), 3, 0);
        const Dict l = Dict::make();
        // Prices are in cents, the quantity and tax rate in hundredths. 1190 gross at 19 % is 1000
        // net; less the cost of 500 that leaves 500 apiece, and 2.00 pieces give a profit of 1000,
        // or -1000 on the credit note.
        setDicLong(l, line::kArtklLink, 1);
        setDicLong(l, line::kAnzahl, 200);
        setDicLong(l, line::kBrutto, 1190);
        setDicLong(l, line::kEkNetto, 500);
        setDicLong(l, line::kMwst, 1900);
        dicArray(store().faktDic(i), line::kLines).append(Value(l));
    }
    // Removing this one marker is enough to make the load compute the profits again.
    store().baseDic().remove(QStringLiteral("Conv11_7"));
    ASSERT_EQ(saveAndLoad(), 0);
    EXPECT_EQ(dicLongLong(store().faktDic(0), QStringLiteral("Gewinn")), 1000);
    EXPECT_EQ(dicLongLong(store().faktDic(1), QStringLiteral("Gewinn")), -1000);
    EXPECT_TRUE(dicBool(store().baseDic(), QStringLiteral("Conv11_7")));
    EXPECT_TRUE(store().listChanged());

    // A value the calculation would not give for this line, so a second computation would show at
    // once.
    setDicLong(store().faktDic(0), QStringLiteral("Gewinn"), 5);
    ASSERT_EQ(saveAndLoad(), 0);
    EXPECT_EQ(dicLongLong(store().faktDic(0), QStringLiteral("Gewinn")), 5) << "once only";
    // Takes the test's article lookup out of the store again, so that it isn't left there for
    // later users.
    store().articles = FakturArticles();
}

// Deleted documents go at load, unless they still have to reach another
// station, or hold an invoice number: those stay.
TEST_F(LoadTest, DeletedDocumentsAtLoad)
{
    // One situation per row: role is written to the ClientServer preference (0 alone, 1 in a
    // network), pendingSync leaves something to send, and a nonzero rechNr makes it an issued
    // invoice.
    struct Case {
        const char *name;
        qint64 role;
        bool pendingSync;
        qint32 rechNr;
        bool stays;
    };
    const Case cases[] = {
        {"alone: removed", 0, false, 0, false},
        {"in a network with nothing to send: removed", 1, false, 0, false},
        {"in a network, still to be sent: stays", 1, true, 0, true},
        {"an issued invoice: stays", 0, false, 12, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All rows run within one test, so the store and the preferences have to be reset by hand
        // between them.
        ClFaktur::adr4c()->setUp();
        prefs = Dict::make();
        setPrefLong(QStringLiteral("ClientServer"), c.role);
        // The deleted invoice is placed between two quotes, so its removal shifts the quote behind
        // it and tests the renumbering.
        addDoc(kAngebot, day(2026, 1, 1), 1);
        const qint64 i = addDoc(kRechnung, day(2026, 1, 2), 2, c.rechNr);
        addDoc(kAngebot, day(2026, 1, 3), 3);
        const Dict d = store().faktDic(i);
        // The deletion is noted in both halves of the document, record and dictionary.
        store().fakt(i).setDeleted(true);
        setDicBool(d, QStringLiteral("Deleted"), true);
        // A change set with an entry stands for changes still to be sent; without the key there is
        // nothing pending.
        if (c.pendingSync)
            dicIndexSet(d, QStringLiteral("ChangeSet")).add(2);
        else
            d.remove(QStringLiteral("ChangeSet"));
        ASSERT_EQ(saveAndLoad(), 0);
        EXPECT_EQ(store().count(), c.stays ? 3 : 2);
        // The dictionary has to go together with its record, or the two lists would no longer
        // match.
        EXPECT_EQ(store().data().count(), store().count());
        for (qint64 k = 0; k < store().count(); ++k) {
            EXPECT_EQ(dicLong(store().faktDic(k), QStringLiteral("Link")), store().link(k));
            // When the document at index 1 is removed, the last one moves from 2 to 1, and its
            // StructIdx has to follow.
            EXPECT_EQ(dicLong(store().faktDic(k), QStringLiteral("StructIdx")), k);
        }
    }
}

// Data from before version 12 is turned away with a message, and the load returns -1 instead of
// converting.
TEST_F(LoadTest, DataOlderThanTwelveIsRefused)
{
    addDoc(kAngebot);
    // The top byte is the major version and the next one the minor: 0x0B is 11 and 0x05 is 5,
    // shown as 11.5 in the message.
    storeTable()[kSlotFaktur].version = 0x0B050000;
    TestPrompter boxes;
    boxes.expect(QStringLiteral("Fakturierungsdaten von Versionen vor 12.0 können nicht automatisch konvertiert "
                                "werden.|Die Daten sind von Version 11.5"),
                 QStringLiteral("OK"));
    EXPECT_EQ(saveAndLoad(), -1);
}

// A record of an unknown kind or with a date in the unused slot 13 is
// kept, reported, and read safely.
TEST_F(LoadTest, RecordsOutsideTheKindTable)
{
    const qint64 i = addDoc(kAngebot, day(2026, 1, 1), 1);
    // Kind 99 lies outside the kind table, so code that uses the kind as an index has to check it
    // first.
    store().fakt(i).setFStatus(99);
    store().fakt(i).setDateOld(kFormArt14, day(2026, 1, 9));
    ASSERT_EQ(saveAndLoad(), 0);
    EXPECT_EQ(store().fakt(0).dateOld(kFormArt14), 0);
    // These calls depend on the kind or the dates. For the unknown kind the document is not due,
    // gets no invoice number, and survives sorting.
    EXPECT_FALSE(store().isFakturDue(0));
    store().assignFakturNumbers(0);
    EXPECT_EQ(store().fakt(0).fRech_nr(), 0);
    store().sortByColumn(QStringLiteral("Datum"), true);
    EXPECT_EQ(store().count(), 1);
}

// Under Master the check reports records and dictionaries that do not
// belong together, and changes nothing.
TEST_F(LoadTest, ConsistencyCheckReports)
{
    QStringList lines;
    // The sink writes to a local list by reference, so it must be taken out again before the test
    // ends.
    setMessageSink([&](const QString &text, MessageColor) { lines.append(text); });
    addDoc(kAngebot, day(2026, 1, 1), 1);
    addDoc(kAngebot, day(2026, 1, 1), 2);
    // A third dictionary for two records, which no record refers to.
    store().data().append(Value(Dict::make()));
    // Marks a file brought along are not the check's own: one far beyond
    // the records, one that names another record.
    setDicLong(store().data().at(0).toDict(), QStringLiteral("Test"), 1000000);
    setDicLong(store().data().at(2).toDict(), QStringLiteral("Test"), 2);
    // Both records now use dictionary 0, which also leaves dictionary 1 without an owner. Messages
    // count from 1, so they speak of records 1, 2 and 3.
    store().fakt(1).setFDicIdx(0);
    // Dictionary and record of the first document now disagree about the link; the message shows
    // both values in hexadecimal, 2A and 10.
    setDicLong(store().data().at(0).toDict(), QStringLiteral("Link"), 0x10);
    store().fakt(0).setF_link(0x2A);
    store().fakt(0).setDateOld(kFormArt14, day(2026, 1, 9));
    store().consistencyCheck();
    setMessageSink(nullptr);
    // The order counts as well: first the differing totals, then the findings for each document,
    // and last the dictionaries that belong to none.
    const QStringList expected = {
        QStringLiteral("Formulardaten: 2 Formulare in der Liste, aber 3 Datensätze. Es wird nichts geändert."),
        QStringLiteral("Formulardaten: Formular 1 trägt die Kennung 2A, sein Datensatz 1 die Kennung 10. "
                       "Es wird nichts geändert."),
        QStringLiteral("Formulardaten: Formular 1 trägt ein Datum bei der unbenutzten Formularart „Freie Art 2“ (09.01.2026). "
                       "Es wird beim Laden entfernt."),
        QStringLiteral("Formulardaten: Formular 2 (Nr. 2, Jahr 2026) verwendet denselben Datensatz 1 wie Formular 1 "
                       "(Nr. 1, Jahr 2026). Beide zeigen dieselben Daten; es wird nichts geändert."),
        QStringLiteral("Formulardaten: Datensatz 2 gehört zu keinem Formular. Er bleibt unverändert in der Datei."),
        QStringLiteral("Formulardaten: Datensatz 3 gehört zu keinem Formular. Er bleibt unverändert in der Datei."),
    };
    EXPECT_EQ(lines, expected) << lines.join(u'\n').toStdString();
    // The check uses the key Test for its own marks and has to remove it everywhere, including
    // values that were there beforehand.
    for (qsizetype j = 0; j < store().data().count(); ++j)
        EXPECT_FALSE(dicHas(store().data().at(j).toDict(), QStringLiteral("Test"))) << j;
}

// A record pointing past the data records: the box, and the rest is checked.
TEST_F(LoadTest, ConsistencyCheckSkipsARecordWithoutData)
{
    QStringList lines;
    setMessageSink([&](const QString &text, MessageColor) { lines.append(text); });
    addDoc(kAngebot, day(2026, 1, 1), 1);
    addDoc(kAngebot, day(2026, 1, 1), 2);
    // Two dictionaries exist, so the valid indexes are 0 and 1. Index 7 appears in the message as
    // 8.
    store().fakt(1).setFDicIdx(7);
    {
        // The expected box is limited to this block, which contains just the check itself.
        TestPrompter p;
        p.expect(QStringLiteral("Die Formulardatei ist beschädigt: Formular 2 verweist auf den fehlenden Datensatz 8 "
                                "(2 vorhanden). Es wird übergangen."),
                 QStringLiteral("OK"));
        store().consistencyCheck();
    }
    setMessageSink(nullptr);
    // Dictionary 2 lost its only user when the index was changed, so it is reported too. The
    // broken reference itself goes to the box and not to the message list.
    EXPECT_EQ(lines, QStringList{QStringLiteral(
                         "Formulardaten: Datensatz 2 gehört zu keinem Formular. Er bleibt unverändert in der Datei.")});
}

// A new firm starts with a quote, an invoice, a credit note, an open order
// and a purchase order.
TEST_F(LoadTest, DemoDocuments)
{
    // Loads the demo file directly, without saving first, so the data is tested as it lies on
    // disk.
    store().setFilepath(QStringLiteral(ORV_DEMO_DATA_DIR "/Fakturierung"));
    ASSERT_EQ(store().load(), 0);
    ASSERT_EQ(store().count(), 5);
    QList<int> kinds;
    for (qint64 i = 0; i < store().count(); ++i) {
        kinds.append(store().fakt(i).fStatus());
        EXPECT_EQ(dicLong(store().faktDic(i), QStringLiteral("Link")), store().link(i));
        EXPECT_FALSE(dicString(store().faktDic(i), QStringLiteral("Name")).isEmpty());
    }
    // The extra parentheses keep the preprocessor from splitting the list at its commas into
    // several macro arguments.
    EXPECT_EQ(kinds, (QList<int>{kAngebot, kRechnung, kGutschrift, kAuftrag, kBestellung}));
    EXPECT_EQ(store().rechNrText(1), QStringLiteral("1/25"));
    // The demo data must already be in the current form: a conversion at load would set this flag.
    EXPECT_FALSE(store().listChanged());
}

// A line's copy of a bundle is tidied at quit as an article's is: members
// lose a kind of 0, an empty member list goes; within a run nothing changes.
TEST_F(LoadTest, CleanAtQuitTidiesTheBundlesOfLines)
{
    const qint64 i = addDoc(kAuftrag, day(2026, 2, 1));
    const Array lines = dicArray(store().faktDic(i), line::kLines);
    const Dict bundleLine = Dict::make();
    const Dict member = Dict::make();
    member.insert(line::kType, Value(qint64(0)));
    const Dict innerMember = Dict::make();
    innerMember.insert(line::kType, Value(qint64(0)));
    // A bundle inside a bundle's member, so the tidying has to descend more than one level.
    dicArray(member, line::kBundle).append(Value(innerMember));
    dicArray(bundleLine, line::kBundle).append(Value(member));
    const Dict emptyBundleLine = Dict::make();
    // Called for its effect: dicArray creates the missing list, which gives this line an empty
    // bundle.
    dicArray(emptyBundleLine, line::kBundle);
    lines.append(Value(bundleLine));
    lines.append(Value(emptyBundleLine));

    store().clean(false);
    EXPECT_TRUE(member.contains(line::kType));
    EXPECT_TRUE(emptyBundleLine.contains(line::kBundle));

    store().clean(true);
    // The local handles share their contents with the store, so the effect of the tidying can be
    // read from them directly.
    EXPECT_FALSE(member.contains(line::kType));
    EXPECT_FALSE(innerMember.contains(line::kType));
    // Losing its kind doesn't remove the member, so this list isn't empty and has to stay.
    EXPECT_EQ(dicObject(bundleLine, line::kBundle).toArray().count(), 1);
    EXPECT_FALSE(emptyBundleLine.contains(line::kBundle));
}

// A document's lines stay in the file's bytes until first read. Read or
// not, they save as lines read whole; unread they go back as they were
// read, and the quit's tidying still reaches the bundles among them.
TEST_F(LoadTest, LinesAreBuiltWhenFirstReadAndSaveAsBefore)
{
    const qint64 plain = addDoc(kRechnung, day(2026, 2, 1), 3, 2);
    for (int n = 1; n <= 2; ++n) {
        const Dict l = Dict::make();
        setDicStr(l, line::kBezeich, QStringLiteral("Kopierpapier A4, %1 Blatt").arg(500 * n));
        setDicLong(l, line::kAnzahl, 100 * n);
        dicArray(store().faktDic(plain), line::kLines).append(Value(l));
    }
    const qint64 bundled = addDoc(kAuftrag, day(2026, 2, 2));
    // A member with kind 0 gives the quit's tidying something to change in this document, while
    // the invoice above has nothing to tidy.
    const Dict member = Dict::make();
    member.insert(line::kType, Value(qint64(0)));
    const Dict bundleLine = Dict::make();
    dicArray(bundleLine, line::kBundle).append(Value(member));
    dicArray(store().faktDic(bundled), line::kLines).append(Value(bundleLine));
    addDoc(kAngebot, day(2026, 2, 3)); // no lines at all
    // With all markers set, the loads below run no conversion that could touch the documents and
    // blur the comparison.
    for (const char *marker : kMarkers)
        setDicBool(store().baseDic(), QString::fromLatin1(marker), true);

    // Saved as a save within the run does (no tidying): what the file's
    // records and dictionary were written from (its blocks are enciphered
    // afresh at every save).
    const auto saved = [&](const QString &name) {
        EXPECT_EQ(saveStoreFile(dir.filePath(name),
                                {{&storeTable()[kSlotFaktur], store().count()}, {&storeTable()[kSlotFaktur2], 0}},
                                store().baseDic(), false),
                  0);
        // The encoded dictionary followed by the raw records in order; two equal results mean that
        // equal content was saved.
        QByteArray written = encodeArchive(Value(store().baseDic()));
        for (qint64 i = 0; i < store().count(); ++i)
            written.append(store().fakt(i).bytes(), faktfield::kSize);
        return written;
    };
    const auto loaded = [&](const QString &name) {
        ClFaktur::adr4c()->setUp();
        store().setFilepath(dir.filePath(name));
        ASSERT_EQ(store().load(), 0);
        ASSERT_EQ(store().count(), 3);
    };
    // Goes through the store on each call, because a load in between replaces the lists.
    const auto linesOf = [&](qint64 i) { return dicArray(store().faktDic(i), line::kLines); };
    const auto readAll = [&] {
        // items() is called for its effect: it makes the list decode its lines.
        for (qint64 i = 0; i < store().count(); ++i)
            linesOf(i).items();
    };
    saved(QStringLiteral("F1"));

    loaded(QStringLiteral("F1"));
    // undecoded() tells the two states apart: not null while the lines are still the file's bytes,
    // null once they have been read.
    EXPECT_NE(linesOf(plain).undecoded(), nullptr);
    EXPECT_EQ(linesOf(plain).count(), 2);
    const QByteArray unread = saved(QStringLiteral("F2"));
    loaded(QStringLiteral("F2"));
    readAll();
    EXPECT_EQ(linesOf(plain).undecoded(), nullptr);
    EXPECT_EQ(dicString(linesOf(plain).at(1).toDict(), line::kBezeich), QStringLiteral("Kopierpapier A4, 1000 Blatt"));
    // F2 was written from unread lines, then read in full and saved as F3. Equal bytes show that
    // decoding and encoding again alter nothing.
    EXPECT_EQ(saved(QStringLiteral("F3")), unread);

    // The quit's tidying, on lines unread and on lines read.
    loaded(QStringLiteral("F1"));
    store().clean(true);
    EXPECT_NE(linesOf(plain).undecoded(), nullptr) << "no bundle in them: left unread";
    // The bundled order was tidied although the test had not read its lines before.
    EXPECT_FALSE(dicArray(linesOf(bundled).at(0).toDict(), line::kBundle).at(0).toDict().contains(line::kType));
    const QByteArray tidiedUnread = saved(QStringLiteral("F4"));
    loaded(QStringLiteral("F1"));
    readAll();
    store().clean(true);
    // Both runs start from the same F1, so whether the lines were read before the tidying must
    // make no difference to what is saved.
    EXPECT_EQ(tidiedUnread, saved(QStringLiteral("F5")));

    // A change of a line read from the file is saved.
    loaded(QStringLiteral("F1"));
    // Changes a value inside a line and the length of the list. If the save still wrote the bytes
    // first loaded, the old quantity of 100 and the second line would come back.
    setDicLong(linesOf(plain).at(0).toDict(), line::kAnzahl, 7);
    linesOf(plain).removeAt(1);
    saved(QStringLiteral("F6"));
    loaded(QStringLiteral("F6"));
    EXPECT_EQ(linesOf(plain).count(), 1);
    EXPECT_EQ(dicLong(linesOf(plain).at(0).toDict(), line::kAnzahl), 7);
}
