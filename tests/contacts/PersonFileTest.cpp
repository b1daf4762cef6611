/*
 * Checks what a load makes of the contact file: default lists, conversion of old records, purging,
 * cleaning and refusal, and how far address entries stay undecoded. Most tests fill the store in
 * memory with person(), then call writeAndReload(), which saves the store and starts an empty one,
 * so that load() has to bring everything back from disk. The settings are kept apart from that
 * file, which lets a test change them between writing and loading.
 */
#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "contacts/PersonSearch.h"
#include "core/Globals.h"
#include "core/archive/Archive.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/recordfile/LittleEndian.h"
#include "core/recordfile/StoreDesc.h"
#include "core/recordfile/StoreFile.h"
#include "core/time/TimeBase.h"
#include "framework/ListSearch.h"
#include "framework/SearchTextCache.h"
#include "tests/framework/CacheSearch.h"
#include "tests/contacts/PersonFixture.h"

#include <QTemporaryDir>

using namespace orv;
using namespace orv::test;

namespace {

struct PersonFileTest : PersonFixture {
    void SetUp() override
    {
        // The base has to run first, because it makes the store whose file path is set below.
        PersonFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("Personen"));
        ClPerson::adr4c()->setFilepath(path);
    }

    // Writes the store as it stands, with n legacy records whose fields are
    // filled by the caller, and starts the firm again.
    void writeAndReload(qint64 legacyCount = 0, const std::function<void(char *record, qint64 k)> &fillLegacy = {})
    {
        // A reference, not a copy: the record buffer and the capacity have to change in the store
        // table itself, from which the save takes them.
        StoreDesc &slot1 = storeTable()[kSlotPersonen];
        // Each legacy record takes 1024 zeroed bytes, so a caller writes only the fields it cares
        // about. With a count of 0 the buffer becomes empty and the loop never calls fillLegacy,
        // which is why its empty default does no harm.
        slot1.records->fill('\0', legacyCount * 1024);
        slot1.capacity = legacyCount;
        for (qint64 k = 0; k < legacyCount; ++k)
            fillLegacy(slot1.records->data() + k * 1024, k);
        ASSERT_EQ(saveStoreFile(path, {{&slot1, legacyCount}, {&storeTable()[kSlotPersonen2], 0}},
                                ClPerson::adr4c()->baseDic(), false),
                  0);
        // Drops the contacts in memory, so what a test sees after load() can only come from the
        // file. The path is set again for the new store, as in SetUp().
        iniPersonStore();
        ClPerson::adr4c()->setFilepath(path);
    }

    // Removes the directory and the saved file when the test object goes, so no test finds the
    // file of another.
    QTemporaryDir dir;
    QString path;
};

// Both helpers ask the store at each call, so a test does not go on reading a dictionary or array
// from before a reload.
Dict root() { return ClPerson::adr4c()->baseDic(); }
Array persons() { return ClPerson::adr4c()->data(); }

} // namespace

TEST_F(PersonFileTest, NoFileGivesTheDefaultLists)
{
    ASSERT_EQ(ClPerson::adr4c()->load(), 0);
    // Without a file the load still succeeds with 0, and it has to fill the salutations, payment
    // methods and groups itself.
    const Array anreden = ClPerson::adr4c()->anredeArray();
    ASSERT_EQ(anreden.count(), 9);
    EXPECT_EQ(dicString(anreden.at(1).toDict(), QStringLiteral("Text")),
              QStringLiteral("Sehr geehrter Herr <KNACHNAME>,"));
    const Array methods = ClPerson::adr4c()->zahlartArray();
    ASSERT_EQ(methods.count(), 9);
    // The discount is held in hundredths of a percent, so 200 means 2 %.
    EXPECT_EQ(dicLong(methods.at(3).toDict(), QStringLiteral("SkontoProz")), 200);
    EXPECT_FALSE(dicHas(methods.at(0).toDict(), QStringLiteral("Link")));
    const Array groups = ClPerson::adr4c()->groupArray();
    ASSERT_EQ(groups.count(), 5);
    EXPECT_TRUE(dicBool(groups.at(1).toDict(), QStringLiteral("NoDelete")));
    EXPECT_EQ(dicString(groups.at(4).toDict(), QStringLiteral("Name")), QStringLiteral("Mitarbeiter"));
    for (const char *marker : {"Conv11_0_1", "Conv11_5", "Conv11_7_6_7"})
        EXPECT_TRUE(dicBool(root(), QString::fromLatin1(marker))) << marker;
    EXPECT_FALSE(ClPerson::adr4c()->listChanged()); // nothing to save before the user changes something
}

TEST_F(PersonFileTest, LegacyRecordsAreConvertedOnce)
{
    // The payment method "Bar" below has no reminder period of its own; the conversion has to give
    // it these 21 days as "Mahnfrist".
    setPrefLong(QStringLiteral("FristMahnung"), 21);
    // An old file: contacts without the markers, their flags in the legacy records.
    const Dict a = person(0, QStringLiteral("1"), QStringLiteral("Alt<Anna"), {},
                          {{"Geburtstag", Value(dateOfSeconds(nowSeconds() - 3600 * 9))},
                           {"ArtklPicOnDisk", Value(true)},
                           {"PersImage", Value(QByteArray("png"))}});
    // Entry 1 already has the Link 1 from person(). The conversion must put this 7 in its place,
    // as checked after the load.
    setDicLong(persAdrEntry(a, 1), QStringLiteral("PersApLink"), 7);
    person(0, QStringLiteral("2"), QStringLiteral("Beta"));
    const Dict z = Dict::make();
    setDicStr(z, QStringLiteral("Name"), QStringLiteral("Bar"));
    ClPerson::adr4c()->zahlartArray().append(Value(z));
    // One row for each legacy record: the first word goes to byte offset 4, the second to offset
    // 6. Row 0 makes contact "Alt" inactive, free of VAT and sets its "Einzugsart" to 1; row 1
    // belongs to "Beta", which is gone after the load.
    const quint16 flags[2][2] = {{0x0000, 0x0040 | 0x8000 | 0x2000}, {0x0400, 0x0080}};
    writeAndReload(2, [&flags](char *r, qint64 k) {
        le::put16(r + 4, flags[k][0]);
        le::put16(r + 6, flags[k][1]);
        // The number at offset 8 becomes the contact's Link: record 0 holds 0x100, which must
        // replace the 0 that person() was given.
        le::put32(r + 8, quint32(0x100 + k));
        le::put32(r + 996, quint32(k));
    });
    setPrefLong(QStringLiteral("ClientServer"), 1); // a network firm keeps a deleted contact with a change to send
    ASSERT_EQ(ClPerson::adr4c()->load(), 0);
    ASSERT_EQ(persons().count(), 1); // the deleted one had nothing left to send
    const Dict p = persons().at(0).toDict();
    // From here on each check belongs to one old value: flags and Link from the legacy record,
    // renamed picture keys in entry 0, and values taken over from other keys or settings.
    EXPECT_EQ(dicLong(p, QStringLiteral("Link")), 0x100);
    EXPECT_TRUE(dicBool(p, QStringLiteral("Inaktiv")));
    EXPECT_TRUE(dicBool(p, QStringLiteral("NoMwst")));
    EXPECT_EQ(dicLong(p, QStringLiteral("Einzugsart")), 1);
    const Dict e0 = persAdrEntry(p, 0);
    EXPECT_TRUE(dicBool(e0, QStringLiteral("PicOnDisk")));
    EXPECT_FALSE(dicHas(e0, QStringLiteral("ArtklPicOnDisk")));
    EXPECT_EQ(dicObject(e0, QStringLiteral("Image")).toData(), QByteArray("png"));
    // The birthday was stored as a moment nine hours before now. The conversion moves it to noon,
    // so the remainder within the day is 43200 seconds whatever the time of the test clock.
    EXPECT_EQ(secondsOfDate(dicDate(e0, QStringLiteral("Geburtstag"))) % 86400, 12 * 3600);
    EXPECT_EQ(dicLong(persAdrEntry(p, 1), QStringLiteral("Link")), 7);
    EXPECT_EQ(dicLong(ClPerson::adr4c()->zahlartArray().at(0).toDict(), QStringLiteral("Mahnfrist")), 21);
    // Converted data has to be saved, so the list counts as changed here, while a load that only
    // fills in the defaults leaves it unchanged.
    EXPECT_TRUE(ClPerson::adr4c()->listChanged());

    // Saved and read again: the markers stop a second conversion.
    setDicBool(p, QStringLiteral("Inaktiv"), false);
    ClPerson::adr4c()->clean(true);
    // The new legacy record again carries the flag 0x0040. Were it converted a second time, the
    // contact would be inactive again in spite of the value set above.
    writeAndReload(1, [](char *r, qint64) { le::put16(r + 6, 0x0040); });
    ASSERT_EQ(ClPerson::adr4c()->load(), 0);
    EXPECT_FALSE(dicBool(persons().at(0).toDict(), QStringLiteral("Inaktiv")));
    EXPECT_EQ(ClPerson::adr4c()->zahlartArray().count(), 1);
}

TEST_F(PersonFileTest, PurgeAndDefaultFirma)
{
    // A deleted contact survives the load only if both conditions hold: a station number other
    // than 0 and a change still to be sent. Each of the other two rows lacks one of them.
    const struct {
        qint64 station;
        bool pendingChange;
        bool kept;
    } cases[] = {{0, true, false}, {1, true, true}, {1, false, false}};
    for (const auto &c : cases) {
        iniPersonStore();
        ClPerson::adr4c()->setFilepath(path);
        // The store is built and written as a single-user firm in every round; the station of the
        // case is set only just before the load, which is the step under test.
        setPrefLong(QStringLiteral("ClientServer"), 0);
        person(1, QStringLiteral("1"), QStringLiteral("Firma A"), {}, {{"IsFirma", Value(true)}});
        person(2, QStringLiteral("2"), QStringLiteral("Firma B"), {}, {{"IsFirma", Value(true)}});
        const Dict gone = person(3, QStringLiteral("3"), QStringLiteral("Weg"), {{"Deleted", Value(true)}});
        // The set may be empty: that the key "ChangeSet" is there is enough to keep the contact on
        // station 1.
        if (c.pendingChange)
            gone.insert(QStringLiteral("ChangeSet"), Value(IndexSet::make()));
        writeAndReload();
        setPrefLong(QStringLiteral("ClientServer"), c.station);
        ASSERT_EQ(ClPerson::adr4c()->load(), 0);
        EXPECT_EQ(persons().count(), c.kept ? 3 : 2) << c.station << c.pendingChange;
        // Two firms of three (or of two left) are more than half.
        EXPECT_TRUE(prefBool(QStringLiteral("DefaultFirma"), false));
    }
    // The loop leaves "DefaultFirma" true. With one firm among two contacts the load has to write
    // false over it, and reading it with true as the default also catches a missing setting.
    iniPersonStore();
    ClPerson::adr4c()->setFilepath(path);
    person(1, QStringLiteral("1"), QStringLiteral("Firma"), {}, {{"IsFirma", Value(true)}});
    person(2, QStringLiteral("2"), QStringLiteral("Meier<Hans"));
    writeAndReload();
    ASSERT_EQ(ClPerson::adr4c()->load(), 0);
    EXPECT_FALSE(prefBool(QStringLiteral("DefaultFirma"), true)); // 0.5 is not above 0.5
}

TEST_F(PersonFileTest, WorkingKeysGoAndSmallListsAreCleaned)
{
    // These keys are of use only while the program runs or come from older data. The load must
    // drop them from the contact and from its first address entry alike.
    const Dict p = person(1, QStringLiteral("1"), QStringLiteral("A"),
                          {{"Mark", Value(true)}, {"IcalId", QStringLiteral("cal")}, {"Changed", Value(true)}},
                          {{"PersAltKdNr", QStringLiteral("9")}});
    const Dict deletedGroup = Dict::make();
    setDicStr(deletedGroup, QStringLiteral("Name"), QStringLiteral("Alt"));
    setDicBool(deletedGroup, QStringLiteral("Deleted"), true);
    const Dict liveGroup = Dict::make();
    setDicStr(liveGroup, QStringLiteral("Name"), QStringLiteral("Projekt X"));
    setDicBool(liveGroup, QStringLiteral("Changed"), true);
    ClPerson::adr4c()->groupArray().append(Value(deletedGroup));
    ClPerson::adr4c()->groupArray().append(Value(liveGroup));
    writeAndReload();
    ASSERT_EQ(ClPerson::adr4c()->load(), 0);
    const Dict loaded = persons().at(0).toDict();
    for (const char *key : {"Mark", "IcalId", "Changed"})
        EXPECT_FALSE(dicHas(loaded, QString::fromLatin1(key))) << key;
    EXPECT_FALSE(dicHas(persAdrEntry(loaded, 0), QStringLiteral("PersAltKdNr")));
    const Array groups = ClPerson::adr4c()->groupArray();
    // The list was not empty in the file, so the five default groups are not added to it either.
    ASSERT_EQ(groups.count(), 1); // the deleted group went
    EXPECT_EQ(dicString(groups.at(0).toDict(), QStringLiteral("Name")), QStringLiteral("Projekt X"));
    EXPECT_FALSE(dicHas(groups.at(0).toDict(), QStringLiteral("Changed")));
}

TEST_F(PersonFileTest, FilesOfOldVersionsAreRefused)
{
    person(1, QStringLiteral("1"), QStringLiteral("A"));
    // The version is changed before writing, so that the file itself carries the old number and
    // load() meets it there.
    storeTable()[kSlotPersonen].version = 0x0B000000;
    writeAndReload();
    // The box comes up during load(), so the expected text and the answer have to be in place
    // before the call.
    prompter.expect(QStringLiteral("können nicht automatisch konvertiert werden"), QStringLiteral("OK"));
    EXPECT_EQ(ClPerson::adr4c()->load(), -1);
    EXPECT_EQ(persons().count(), 0);
}

TEST_F(PersonFileTest, BrokenFileFailsWithoutChange)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("kein Datenfile");
    f.close();
    prompter.expect(QString(), QStringLiteral("OK"));
    EXPECT_NE(ClPerson::adr4c()->load(), 0);
    // A missing file gives nine salutations, a broken one must give none: filling in the defaults
    // here would make a damaged file look like a new, empty firm.
    EXPECT_EQ(ClPerson::adr4c()->anredeArray().count(), 0);
}

TEST_F(PersonFileTest, AddressEntriesStayInTheirBytesAndReadAsWritten)
{
    // The start asks each contact's first entry whether it is a firm and
    // drops an old number there; everything else is left unbuilt.
    struct Case {
        const char *name;
        std::initializer_list<std::pair<const char *, Value>> first;
        std::initializer_list<std::pair<const char *, Value>> second;
        bool builtByTheStart; // the old number lies in its bytes
    };
    // The lists inside each Case point to arrays that live as long as cases, because the elements
    // are initialised in place. A Case copied out of this function would not keep them alive.
    const Case cases[] = {
        {"firm", {{"IsFirma", Value(true)}, {"Ort", QStringLiteral("Köln")}}, {}, false},
        {"person", {{"IsFirma", Value(false)}}, {{"IsFirma", Value(true)}}, false},
        {"old number first", {{"PersAltKdNr", QStringLiteral("9")}}, {}, true},
        {"old number second", {}, {{"PersAltKdNr", QStringLiteral("8")}}, true},
        {"firm with old number", {{"IsFirma", Value(true)}, {"PersAltKdNr", QStringLiteral("7")}}, {}, true},
    };
    qint64 link = 0;
    for (const Case &c : cases) {
        ++link;
        const Dict p = person(link, QString::number(link), QString::fromLatin1(c.name), {}, c.first);
        for (const auto &[key, value] : c.second)
            persAdrEntry(p, 1).insert(QString::fromLatin1(key), value);
    }
    // Written as the store stands: what every reader must see after the load.
    const Array written = persons().copy();
    // The bytes of each contact's entries are encoded now, because a later step removes keys from
    // the dictionaries in written.
    const QList<QByteArray> writtenEntries = [&written] {
        QList<QByteArray> out;
        for (const Value &p : written.items())
            out << encodeArchive(Value(persAdrArray(p.toDict()).copy()));
        return out;
    }();
    writeAndReload();
    ASSERT_EQ(ClPerson::adr4c()->load(), 0);
    // Ends the test if the counts differ, since the loops below use the contact's position as
    // index into cases.
    ASSERT_EQ(persons().count(), qsizetype(std::size(cases)));
    // Two firms of five by their first entries: the second entry's mark counts not.
    EXPECT_FALSE(prefBool(QStringLiteral("DefaultFirma"), true));
    // undecoded() gives null once an array has been built. This has to be asked before anything
    // reads an entry, as at() further down builds them.
    for (qsizetype i = 0; i < persons().count(); ++i)
        EXPECT_EQ(persAdrArray(persons().at(i).toDict()).undecoded() == nullptr, cases[i].builtByTheStart)
            << cases[i].name;
    // Encoded while the entries of the first two contacts are still raw bytes, to be compared at
    // the end with the same store fully built.
    const QByteArray unread = encodeArchive(Value(root()));
    for (qsizetype i = 0; i < persons().count(); ++i) {
        const Array entries = persAdrArray(persons().at(i).toDict());
        ASSERT_EQ(entries.count(), 2) << cases[i].name;
        // Only the first entry's old number went.
        const Dict expectedFirst = persAdrArray(written.at(i).toDict()).at(0).toDict();
        // A Dict is a handle, so this changes the entry inside written too. Where the key is
        // absent nothing happens, and the second entry is left alone: its number 8 must still be
        // there after the load.
        expectedFirst.remove(QStringLiteral("PersAltKdNr"));
        EXPECT_TRUE(entries.at(0).deepEquals(Value(expectedFirst))) << cases[i].name;
        EXPECT_TRUE(entries.at(1).deepEquals(persAdrArray(written.at(i).toDict()).at(1))) << cases[i].name;
        // Entries the start had to build are compared by value only; the others must give exactly
        // the bytes they had before the file was written.
        if (!cases[i].builtByTheStart) {
            EXPECT_EQ(encodeArchive(Value(entries)), writtenEntries[i]) << cases[i].name;
        }
    }
    // Every entry built now: the store is written as it was while unread.
    EXPECT_EQ(encodeArchive(Value(root())), unread);
}

// The search texts of address entries the open left in their bytes are
// read from those bytes: the list finds the same contacts as the word test
// finds in them, and keeps the same folded texts as of the built entries,
// for words with umlauts, ß and either case.
TEST_F(PersonFileTest, SearchTextsOfEntriesInTheirBytesAreThoseOfTheBuiltEntries)
{
    using Entry = std::initializer_list<std::pair<const char *, Value>>;
    // The names and fields mix plain letters with characters beyond one byte, such as "Ω", "€",
    // the capital "ẞ" and the Kelvin sign U+212A, whose lower case is an ordinary "k". There are
    // also a text of 301 characters, an empty "Ort" and an "Ort" that is a number.
    const struct {
        const char *name1;
        Entry billing;
    } contacts[] = {
        {"Müller<Jürgen", {{"Strasse", QStringLiteral("Hauptstraße 5")}, {"Ort", QStringLiteral("MÜNCHEN")}}},
        {"Schneider & Partner GmbH", {{"Ort", QStringLiteral("Köln")}, {"E-Mail", QStringLiteral("INFO@Example.de")}}},
        {"STRAẞENBAU Nord", {{"Ort", QStringLiteral("Nürnberg")}, {"Titel", QStringLiteral("Firma")}}},
        {"Ωmega Büro", {{"Land", QStringLiteral("Österreich")}, {"Fax", QStringLiteral("€ 0 – 5")}}},
        {"Meier<Hans", {{"Telefon", QString(300, u'7') + QStringLiteral("Ä")}, {"Ort", QString()}}},
        {"\u212Aelvin-Straße", {{"Ort", Value(qint64(7))}, {"PLZ", QStringLiteral("80331")}}},
    };
    qint64 link = 0;
    for (const auto &c : contacts) {
        ++link;
        const Dict p = person(link, QString::number(link), QString::fromUtf8(c.name1), {}, c.billing);
        // Puts a text with "ß" into the second entry of every contact, so that reading only entry
        // 0 would show as a difference.
        setDicStr(persAdrEntry(p, 1), QStringLiteral("Ort"), QStringLiteral("Straße %1").arg(link));
    }
    writeAndReload();
    ASSERT_EQ(ClPerson::adr4c()->load(), 0);
    const Array data = persons();
    // Collects for each contact the folded texts in two buffers, one of single bytes and one of
    // 16-bit units, exactly as the sink filled them. Run before and after the entries are built,
    // both results must agree.
    const auto folded = [&data] {
        QList<std::pair<std::string, std::u16string>> out;
        for (const Value &p : data.items()) {
            FoldedUnits<char> bytes;
            FoldedUnits<char16_t> wide;
            SearchTextSink sink(TextFolding::PerUnit, bytes, wide);
            forEachPersonSearchText(p.dictRef(), sink);
            out.append({std::string(bytes.data(), bytes.size()), std::u16string(wide.data(), wide.size())});
        }
        return out;
    };
    // If the load had already built the entries, the comparison at the end would set built entries
    // against built ones and show nothing.
    for (const Value &p : data.items())
        ASSERT_NE(persAdrArray(p.toDict()).undecoded(), nullptr);
    const auto unbuilt = folded();
    const SearchTexts texts{0, TextFolding::PerUnit, forEachPersonSearchText, personSearchContainerKeys()};
    // One cache serves all the words, so later searches also test the texts it kept from earlier
    // ones.
    SearchTextCache cache;
    for (const char *word : {"müller", "MÜLLER", "jürgen", "straße", "STRASSE", "straßenbau", "münchen", "köln",
                             "KÖLN", "österreich", "€ 0", "ωmega", "kelvin", "example.de", "7ä", "ä", "ß"}) {
        const QString search = QString::fromUtf8(word);
        // The expected positions come from testing every contact directly with each word, without
        // the cache, so no result is written down by hand for spellings such as "STRASSE" against
        // "straße".
        std::vector<qsizetype> expected;
        for (qsizetype i = 0; i < data.count(); ++i)
            if (compareAllWords(searchWords(search), [&](const QString &w) {
                    return personMatchesWord(data.at(i).dictRef(), w, false);
                }))
                expected.push_back(i);
        EXPECT_EQ(test::cacheSearch(cache, data, texts, search), expected) << word;
    }
    // Has to follow the searches and come before the loop below, which builds the entries on
    // purpose by calling items().
    for (const Value &p : data.items())
        EXPECT_NE(persAdrArray(p.toDict()).undecoded(), nullptr) << "the search built no entries";
    for (const Value &p : data.items())
        persAdrArray(p.toDict()).items();
    EXPECT_EQ(folded(), unbuilt);
}
