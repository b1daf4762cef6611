/*
 * Checks the rules for single contacts and the small lists beside them: names, numbers, sorting,
 * lookup, creation, removal, searching, group conditions and payment methods. Most tests append
 * contacts with person() to the fresh store of the fixture, then call the function under test and
 * look at the record or the list. Records are handles, so a test sees changes in the Dict it
 * already holds, and same() tells whether two handles mean one record.
 */
#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "contacts/PersonCompare.h"
#include "contacts/PersonSearch.h"
#include "contacts/PersonStore.h"
#include "contacts/SmallListValues.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/SyncMarks.h"
#include "core/time/TimeBase.h"
#include "tests/contacts/PersonFixture.h"

using namespace orv;
using namespace orv::test;

namespace {

using RecordTest = PersonFixture;

Value text(const char *s) { return Value(QString::fromUtf8(s)); }

} // namespace

TEST(PersonNames, StoredLastFirstShowsFirstLast)
{
    // The stored name is split at the first "<" only, so "von Au<Eva<Maria" keeps its second one
    // in the first name. Without a first name no space is put in front, but without a last name
    // the space after "Hans" stays.
    const struct {
        const char *stored, *shown;
    } cases[] = {{"Meier<Hans", "Hans Meier"},
                 {"Meier<", "Meier"},
                 {"Meier", "Meier"},
                 {"<Hans", "Hans "},
                 {"", ""},
                 {"von Au<Eva<Maria", "Eva<Maria von Au"}};
    for (const auto &c : cases)
        EXPECT_EQ(nameFirstLast(QString::fromUtf8(c.stored)), QString::fromUtf8(c.shown)) << c.stored;
}

TEST_F(RecordTest, NextCustomerNumber)
{
    // With start 0 the new number is one above the highest: "15a" counts as 15 and "A12" not at
    // all, which gives 16. With a start above 0 it is the first free number from there: 5 and 6
    // are taken, so 7 is given although 8 exists. Deleted contacts free their numbers, as 99 and
    // 102 show.
    const struct {
        qint64 start;
        QList<std::pair<const char *, bool>> existing; // number, deleted
        const char *expected;
    } cases[] = {
        {0, {}, "1"},
        {0, {{"7", false}, {"A12", false}, {"15a", false}}, "16"},
        {0, {{"7", false}, {"99", true}}, "8"},
        {100, {{"100", false}, {"101", false}, {"102", true}}, "102"},
        {100, {}, "100"},
        {5, {{"5", false}, {"6x", false}, {"8", false}}, "7"},
    };
    for (const auto &c : cases) {
        // Empties the store for each case, since a contact left over from the last one would
        // change the next number.
        iniPersonStore();
        setPrefLong(QStringLiteral("NextPersNr"), c.start);
        qint64 link = 1;
        for (const auto &[nr, deleted] : c.existing)
            person(link++, QString::fromUtf8(nr), QStringLiteral("X"), {{"Deleted", Value(deleted)}});
        const Dict fresh = person(link, QString(), QStringLiteral("Neu"));
        set_kund_nr(fresh);
        EXPECT_EQ(dicString(fresh, QStringLiteral("Nr")), QString::fromUtf8(c.expected)) << c.start;
        // Reading with -1 as the default also shows that the setting is still there.
        EXPECT_EQ(prefLong(QStringLiteral("NextPersNr"), -1), c.start); // the setting itself stays
        set_kund_nr(fresh);                                             // a number is kept
        EXPECT_EQ(dicString(fresh, QStringLiteral("Nr")), QString::fromUtf8(c.expected));
    }
}

TEST_F(RecordTest, NumberSortAndTies)
{
    // Plain numbers sort by value, so 2 comes before 10, and they stand before numbers with
    // letters. Descending order turns that round and puts "A5" first.
    const struct {
        QStringList numbers;
        bool ascending;
        QStringList expected;
    } cases[] = {
        {{"2", "10", "1"}, true, {"1", "2", "10"}},
        {{"10", "A5", "9"}, true, {"9", "10", "A5"}},
        {{"10", "A5", "9"}, false, {"A5", "10", "9"}},
        {{"b7", "B7", "a7"}, true, {"a7", "b7", "B7"}}, // equal ignoring case: former order
    };
    ClPerson &store = *ClPerson::adr4c();
    for (const auto &c : cases) {
        iniPersonStore();
        qint64 link = 1;
        for (const QString &nr : c.numbers)
            person(link++, nr, QStringLiteral("X"));
        store.sortData(QStringLiteral("Nr"), c.ascending);
        EXPECT_EQ(numbers(store.data()), c.expected) << c.numbers.join(u',').toStdString();
        // The store remembers the key and direction it was last sorted by, besides moving the
        // contacts.
        EXPECT_EQ(store.sortKey(), QStringLiteral("Nr"));
        EXPECT_EQ(store.sortAscending(), c.ascending);
    }
}

// Names sort as a German reader looks them up: umlauts beside their
// vowel, "ß" as "ss", upper and lower case alike.
TEST_F(RecordTest, NamesSortInGermanOrder)
{
    ClPerson &store = *ClPerson::adr4c();
    qint64 link = 1;
    for (const char *name : {"Stahlhandel", "Özdemir", "becker", "Bäckerei", "Zander", "Straße", "Oberle", "Baum"}) {
        person(link, QString::number(link), QString::fromUtf8(name));
        ++link;
    }
    store.sortData(QStringLiteral("Name1"), true);
    QStringList names;
    for (const Value &v : store.data().items())
        names << getPersName1(v.toDict(), 0);
    // With "ä" treated as "a", "Bäckerei" comes before "Baum" because "c" is before "u". "Oberle"
    // precedes "Özdemir" for the same reason, "b" before "z", and "Stahlhandel" stands before
    // "Straße" by its third letter.
    EXPECT_EQ(names.join(u','), QStringLiteral("Bäckerei,Baum,becker,Oberle,Özdemir,Stahlhandel,Straße,Zander"));
}

TEST_F(RecordTest, ColumnKeysCompareTheirValues)
{
    // The groups only need Links here, as the comparison gets the list to find the place of a
    // contact's groups in it.
    const Array groups = ClPerson::adr4c()->groupArray();
    for (qint64 l : {1, 2, 3}) {
        const Dict gr = Dict::make();
        setDicLong(gr, QStringLiteral("Link"), l);
        groups.append(Value(gr));
    }
    auto groupsOf = [](std::initializer_list<int> links) {
        const IndexSet s = IndexSet::make();
        for (int l : links)
            s.add(quint64(l));
        return Value(s);
    };
    const Dict a = person(1, QStringLiteral("1"), QStringLiteral("meier<Zoe"),
                          {{"Umsatz", Value(qint64(500))}, {"GroupIdxSet", groupsOf({3})}},
                          {{"Ort", text("berlin")}, {"Geburtstag", Value(dateOfDayMonthYear(2, 12, 1980))}});
    const Dict b = person(2, QStringLiteral("2"), QStringLiteral("Müller<Anna"),
                          {{"Umsatz", Value(qint64(70))}, {"GroupIdxSet", groupsOf({1, 3})}},
                          {{"Ort", text("Aachen")}, {"Geburtstag", Value(dateOfDayMonthYear(30, 1, 1999))}});
    const Dict c = person(3, QStringLiteral("3"), QStringLiteral("Meier"), {{"LastPos", Value(qint64(5))}});
    // The expected sign is that of x against y. The keys test different rules: text ignoring case,
    // amounts as numbers (500 above 70), and groups by the first one a contact is in. For
    // "Unbekannt" the position 5 of c is above the missing one of a, so a comes first.
    const struct {
        const char *key;
        const Dict &x;
        const Dict &y;
        int expected;
    } cases[] = {
        {"Name1", a, b, -1},                                                 // by last name, ignoring case
        {"Ort", a, b, 1},         {"Umsatz", a, b, 1}, {"Gruppe", b, a, -1}, // group 1 before group 3
        {"Geburtstag", b, a, -1}, // January before December, whatever the year
        {"Geburtstag", c, a, -1}, // none first
        {"Name1", a, c, 1},       // "meier<zoe" after "meier"
        {"Unbekannt", a, c, -1},  // equal: "LastPos" decides
        {"ChangeTime", a, b, 0},
    };
    // Compares two records directly, without sorting the store, so that each rule shows its own
    // result.
    for (const auto &k : cases)
        EXPECT_EQ(cmp_pers(QString::fromUtf8(k.key), true, k.x, k.y, groups), k.expected) << k.key;
    EXPECT_TRUE(dicHas(a, QStringLiteral("GroupSortWords"))); // the sort key is kept in the record
}

TEST_F(RecordTest, FindByNumberIgnoresCaseAndTakesTheLast)
{
    const Dict first = person(1, QStringLiteral("k-7"), QStringLiteral("A"));
    const Dict second = person(2, QStringLiteral("K-7"), QStringLiteral("B"));
    person(3, QStringLiteral("K-7"), QStringLiteral("C"), {{"Deleted", Value(true)}});
    const Dict none = person(4, QString(), QStringLiteral("D"));
    // The last contact with the number wins, but the deleted third one is passed over. The second
    // argument names a contact to leave out, so the next line falls back to the first.
    EXPECT_TRUE(findPersByNr(QStringLiteral("K-7"), Dict()).same(second));
    EXPECT_TRUE(findPersByNr(QStringLiteral("k-7"), second).same(first));
    // An empty number is looked up like any other and finds the contact that has none.
    EXPECT_TRUE(findPersByNr(QString(), Dict()).same(none));
    EXPECT_FALSE(findPersByNr(QStringLiteral("K-8"), Dict()));
}

TEST_F(RecordTest, FindForImportFolds)
{
    // Stored with an abbreviated street and the last name first. The import writes both
    // differently, so both sides have to be folded before they are compared.
    const Dict street =
        person(1, QStringLiteral("10"), QStringLiteral("Müller<Jürgen"), {}, {{"Strasse", text("Hauptstr. 5")}});
    const Dict mail =
        person(2, QStringLiteral("11"), QStringLiteral("Schmidt"), {}, {{"E-Mail", text("Info@Schmidt-Bau.de")}});
    const Dict shop = person(3, QStringLiteral("70005"), QStringLiteral("Shopkunde"), {{"ShopKdNr", text("S-99")}});
    person(4, QStringLiteral("12"), QStringLiteral("Gelöscht"), {{"Deleted", Value(true)}},
           {{"E-Mail", text("weg@example.de")}});
    // A null pointer in expected means that no contact may be found. Name and street have to agree
    // together, down to the house number: 5 matches and 7 does not. An e-mail alone is enough, and
    // a shop number works with a name that is otherwise unknown, but "0" counts as no shop number.
    const struct {
        const char *name, *street, *mail, *shop;
        const Dict *expected;
    } cases[] = {
        {"Jürgen Müller", "Hauptstraße 5", "", "", &street},
        {"JUERGEN MUELLER", "Haupt-Strasse 5", "", "", &street},
        {"Jürgen Müller", "Hauptstraße 7", "", "", nullptr},
        {"", "", "info@schmidt-bau.de", "", &mail},
        {"Irgendwer", "", "", "S-99", &shop},
        {"Irgendwer", "", "", "0", nullptr},
        {"", "", "weg@example.de", "", nullptr},    // deleted contacts are passed over
        {"", "Hauptstraße 5", "", "S-99", nullptr}, // no name and no e-mail: nothing
    };
    for (const auto &c : cases) {
        const Dict found = findPersForImport(QString::fromUtf8(c.name), QString::fromUtf8(c.street),
                                             QString::fromUtf8(c.mail), QString::fromUtf8(c.shop), Dict());
        if (c.expected)
            EXPECT_TRUE(found.same(*c.expected)) << c.name << " " << c.mail;
        else
            EXPECT_FALSE(found) << c.name << " " << c.mail;
    }
    // The last argument leaves out the contact itself, so its own address does not count as a
    // match.
    EXPECT_FALSE(findPersForImport(QStringLiteral("x"), {}, QStringLiteral("info@schmidt-bau.de"), {}, mail));
    setPrefBool(QStringLiteral("Did2AduruShop"), true); // the shop mode passes over numbers above 69999
    // The same shop number found its contact above, but that contact has the number 70005 and is
    // now passed over.
    EXPECT_FALSE(findPersForImport(QStringLiteral("x"), {}, {}, QStringLiteral("S-99"), Dict()));
}

TEST_F(RecordTest, AccessorsReadEntryZeroOutsideTheEntries)
{
    const Dict p = person(1, QStringLiteral("1"), QStringLiteral("Meier<Hans"), {},
                          {{"Telefon", text("030 1234")}, {"PLZ", text("10115")}, {"Ort", text("Berlin")}});
    const Dict other = person(2, QStringLiteral("K-2"), QStringLiteral("Rechnungsstelle"));
    // Refers to the other contact by its number, written in lower case while that contact has
    // "K-2". getPersAdrDic() below must still follow it.
    setDicStr(persAdrEntry(p, 1), QStringLiteral("PersAltKdNr"), QStringLiteral("k-2"));
    // A contact has two entries here, so 5 and -1 both lie outside and must read entry 0.
    EXPECT_EQ(getPersTelefon(p, 5), QStringLiteral("030 1234"));
    EXPECT_EQ(getPersTelefon(p, -1), QStringLiteral("030 1234"));
    EXPECT_EQ(getPersName1(p, 0), QStringLiteral("Hans Meier"));
    EXPECT_EQ(getPersName1Raw(p, 0), QStringLiteral("Meier<Hans"));
    EXPECT_EQ(getPersPlzOrt(p, 0), QStringLiteral("10115 Berlin"));
    EXPECT_EQ(getPersTelefon(Dict(), 0), QString());
    EXPECT_FALSE(getPersGeburtstag(p, 0));
    // The second argument is the Link looked for, the third the index to return if no entry has
    // it. Link 1 is found at index 1, while Link 9 gives back 1 or 0 as asked.
    EXPECT_EQ(persAdrIdxForLink(p, 1, 0), 1);
    EXPECT_EQ(persAdrIdxForLink(p, 9, 1), 1);
    EXPECT_EQ(persAdrIdxForLink(p, 9, 0), 0);
    setPersAdrLong(p, 1, QStringLiteral("IsFirma"), 1);
    EXPECT_EQ(getPersAdrLong(p, 1, QStringLiteral("IsFirma")), 1);
    qsizetype idx = 1;
    // Entry 1 points to another contact, so that contact is returned and idx is set to 0 to fit
    // it. With idx 7, outside the entries, the contact itself comes back, again with idx 0.
    EXPECT_TRUE(getPersAdrDic(p, &idx).same(other));
    EXPECT_EQ(idx, 0);
    idx = 7;
    EXPECT_TRUE(getPersAdrDic(p, &idx).same(p));
    EXPECT_EQ(idx, 0);
    // Each station keeps its address book id under its own key. With station 0 the plain "ABID" is
    // read, with station 3 the key "ABID3".
    setDicStr(persAdrEntry(p, 0), QStringLiteral("ABID"), QStringLiteral("ab-0"));
    setDicStr(persAdrEntry(p, 0), QStringLiteral("ABID3"), QStringLiteral("ab-3"));
    EXPECT_EQ(getPersABID(p, 0), QStringLiteral("ab-0"));
    setPrefLong(QStringLiteral("ClientServer"), 3);
    EXPECT_EQ(getPersABID(p, 0), QStringLiteral("ab-3"));
    // Unlike the telephone number, the id does not fall back to entry 0: an index outside the
    // entries gives a null string.
    EXPECT_TRUE(getPersABID(p, 4).isNull());
}

TEST_F(RecordTest, NewContactWithoutTemplate)
{
    setPrefBool(QStringLiteral("DefaultFirma"), true);
    setDicLong(secData, QStringLiteral("MitarbeiterLink"), 0x205);
    // Sets what the new contact has to follow: Link 0x30 leads to 0x31 and number 41 to 42.
    person(0x30, QStringLiteral("41"), QStringLiteral("Vorhanden"));
    const Array methods = ClPerson::adr4c()->zahlartArray();
    // The method with Link 7 is deleted and stands first, so the new contact must skip it and take
    // 8.
    for (qint64 link : {7, 8}) {
        const Dict z = Dict::make();
        setDicLong(z, QStringLiteral("Link"), link);
        setDicBool(z, QStringLiteral("Deleted"), link == 7);
        methods.append(Value(z));
    }
    const Dict p = newPersDic(Dict());
    EXPECT_EQ(dicLong(p, QStringLiteral("Link")), 0x31);
    EXPECT_EQ(dicString(p, QStringLiteral("Nr")), QStringLiteral("42"));
    EXPECT_EQ(dicLong(p, QStringLiteral("ZahlartLink")), 8); // the first not deleted
    EXPECT_EQ(dicLong(p, QStringLiteral("RechStatus")), -2);
    EXPECT_EQ(dicLong(p, QStringLiteral("Mitarbeiter")), 0x205);
    // Ends the test here if an entry is missing, since both entries are read below.
    ASSERT_EQ(persAdrArray(p).count(), 2);
    EXPECT_EQ(dicLong(persAdrEntry(p, 1), QStringLiteral("Link")), 1);
    EXPECT_TRUE(dicBool(persAdrEntry(p, 0), QStringLiteral("IsFirma")));
    EXPECT_TRUE(dicHas(p, QStringLiteral("CreateTime")));
    EXPECT_TRUE(ClPerson::adr4c()->listChanged());
    // The new contact is not only returned but also in the store, where a lookup by its Link has
    // to find the same record.
    EXPECT_TRUE(persDicForLink(0x31).same(p));

    // Now both methods are deleted. The new contact then gets no "ZahlartLink" at all, not a 0 or
    // the Link of a deleted method.
    setDicBool(methods.at(1).toDict(), QStringLiteral("Deleted"), true);
    EXPECT_FALSE(dicHas(newPersDic(Dict()), QStringLiteral("ZahlartLink")));
}

TEST_F(RecordTest, NewContactFromTemplateIsADeepCopy)
{
    // Carries values that belong to this one contact, such as turnover, calendar id and address
    // book ids. They must not pass to a copy, while the name must.
    const Dict templ = person(5, QStringLiteral("9"), QStringLiteral("Vorlage"),
                              {{"Umsatz", Value(qint64(100))}, {"IcalId", text("cal-1")}},
                              {{"ABID", text("x")}, {"ABID7", text("y")}, {"PersSyncAB", Value(true)}});
    templ.insert(QStringLiteral("AnhangArray"), Value(Array::make()));
    markChanged(templ, 0);
    const Dict p = newPersDic(templ);
    EXPECT_FALSE(p.same(templ));
    // Link and number are given anew: the template has number 9, so the copy gets 10.
    EXPECT_NE(dicLong(p, QStringLiteral("Link")), 5);
    EXPECT_EQ(dicString(p, QStringLiteral("Nr")), QStringLiteral("10"));
    for (const char *key : {"Umsatz", "IcalId", "AnhangArray"})
        EXPECT_FALSE(dicHas(p, QString::fromLatin1(key))) << key;
    const Dict e = persAdrEntry(p, 0);
    // The address entries must be copied too. If both contacts shared entry 0, editing the new one
    // would also change the template.
    EXPECT_FALSE(persAdrEntry(templ, 0).same(e));
    // The ids of other stations go as well, so the plain key "ABID" and the one with a station
    // number both have to be absent.
    for (const char *key : {"ABID", "ABID7", "PersSyncAB"})
        EXPECT_FALSE(dicHas(e, QString::fromLatin1(key))) << key;
    EXPECT_EQ(dicString(e, QStringLiteral("Name1")), QStringLiteral("Vorlage"));
}

TEST_F(RecordTest, MissingContactWarnsUntilSilenced)
{
    person(1, QStringLiteral("1"), QStringLiteral("A"));
    EXPECT_FALSE(persDicForLink(99)); // no warning asked
    // With a document number the box names that document; with -1 it shows the general text
    // expected below. Each expectation is set just before the call that brings up its box.
    prompter.expect(QStringLiteral("Person aus Fakturierungssatz 17"), QStringLiteral("OK"));
    EXPECT_FALSE(persDicForLink(99, true, 17));
    prompter.expect(QStringLiteral("Person ist nicht in der Personenliste"), QStringLiteral("Nicht mehr melden"));
    // Starts with an index that could be real, to show that a missing contact sets it to -1.
    qsizetype idx = 5;
    EXPECT_FALSE(persDicForLink(99, true, -1, &idx));
    EXPECT_EQ(idx, -1);
    EXPECT_FALSE(persDicForLink(98, true, 3)); // silenced: no third box
    // Three calls asked for a warning, but the answer "Nicht mehr melden" suppressed the last,
    // which is why only two boxes were shown.
    EXPECT_EQ(prompter.shown().size(), 2);
}

TEST_F(RecordTest, RemoveSoftlyOrForGood)
{
    const Dict a = person(1, QStringLiteral("1"), QStringLiteral("A"), {{"Mark", Value(true)}});
    const Dict b = person(2, QStringLiteral("2"), QStringLiteral("B"));
    // With true the contact stays in the store, marked as deleted and without its "Mark". With
    // false, as for b below, it is taken out and its Link finds nothing.
    removePerson(a, true);
    EXPECT_TRUE(dicBool(a, QStringLiteral("Deleted")));
    EXPECT_FALSE(dicHas(a, QStringLiteral("Mark")));
    EXPECT_EQ(ClPerson::adr4c()->data().count(), 2);
    removePerson(b, false);
    EXPECT_EQ(ClPerson::adr4c()->data().count(), 1);
    EXPECT_FALSE(persDicForLink(2));
    // The Link of a contact removed for good is not given again.
    const Dict c = newPersDic(Dict());
    const qint64 linkC = dicLong(c, QStringLiteral("Link"));
    removePerson(c, false);
    // The contact with linkC is already gone, so a Link worked out from the highest one left in
    // the list would come out as linkC again. The store must remember the last Link it gave.
    EXPECT_EQ(dicLong(newPersDic(Dict()), QStringLiteral("Link")), linkC + 1);
}

TEST_F(RecordTest, SearchWordsOverEveryEntry)
{
    // The Link 0xAB is searched in its hexadecimal form and only in debug mode. "Info" holds
    // formatted text, of which the plain characters have to be found.
    const Dict p =
        person(0xAB, QStringLiteral("4711"), QStringLiteral("Meier<Hans"),
               {{"Bemerk2", text("Stammkunde")}, {"Info", Value(AttrString{QStringLiteral("VIP Notiz"), {}})}});
    setDicStr(persAdrEntry(p, 1), QStringLiteral("PLZ"), QStringLiteral("80331"));
    setDicStr(persAdrEntry(p, 1), QStringLiteral("Anrede"), QStringLiteral("Lieber Hans"));
    // A word may be just the beginning of a text and may differ in case, and "803" is found in
    // entry 1, so both entries are searched. An empty word matches every contact.
    const struct {
        const char *word;
        bool debug;
        bool matches;
    } cases[] = {{"meier", false, true}, {"803", false, true}, {"stamm", false, true},   {"vip", false, true},
                 {"47", false, true},    {"", false, true},    {"lieber", false, false}, // "Anrede" is not searched
                 {"AB", false, false},   {"AB", true, true},   {"b", true, true}, // a part of the Link (Debug)
                 {"köln", false, false}};
    for (const auto &c : cases)
        EXPECT_EQ(personMatchesWord(p, QString::fromUtf8(c.word), c.debug), c.matches) << c.word;
}

TEST_F(RecordTest, GroupConditions)
{
    const Dict p = person(1, QStringLiteral("1"), QStringLiteral("A"),
                          {{"Umsatz", Value(qint64(150000))}, {"LastBuy", Value(qint64(dayNumberOfDate(nowDate())))}},
                          {{"PLZ", text("80331")}});
    // Builds a group with one condition. The date is always filled with today, so a condition on a
    // date needs no value and can pass an empty one.
    auto group = [](qint64 field, qint64 op, const char *value) {
        const Dict gr = Dict::make();
        setDicBool(gr, QStringLiteral("GroupCondition"), true);
        setDicLong(gr, QStringLiteral("ConditionField"), field);
        setDicLong(gr, QStringLiteral("ConditionOperator"), op);
        setDicStr(gr, QStringLiteral("ConditionValue"), QString::fromUtf8(value));
        setDicDate(gr, QStringLiteral("ConditionDate"), nowDate());
        return gr;
    };
    // An ordinary group without a condition lets every contact pass. The operator 7 is unknown and
    // makes the condition fail without a box, while the unknown field 9 below fails with one.
    const struct {
        Dict group;
        bool passes;
    } cases[] = {
        {Dict::make(), true},     {group(0, 3, "1500"), true},  {group(0, 2, "1500"), false},
        {group(1, 0, "0"), true}, {group(2, 2, "90000"), true}, {group(2, 0, "80331"), true},
        {group(3, 0, ""), true},  {group(4, 1, ""), true},      {group(0, 7, "0"), false},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(checkPersCondition(p, cases[i].group), cases[i].passes) << i;
    prompter.expect(QStringLiteral("Die Bedingung der Gruppe fragt nach einem Feld, das Personen nicht haben"),
                    QStringLiteral("OK"));
    EXPECT_FALSE(checkPersCondition(p, group(9, 0, "0")));
}

TEST_F(RecordTest, PaymentMethodInUseStays)
{
    const Dict z = Dict::make();
    setDicLong(z, QStringLiteral("Link"), 4);
    setDicStr(z, QStringLiteral("Name"), QStringLiteral("Bankeinzug"));
    // A deleted contact that still names the method does not keep it from being deleted, so the
    // first check gives an empty string, which means no refusal.
    person(1, QStringLiteral("1"), QStringLiteral("Weg"),
           {{"ZahlartLink", Value(qint64(4))}, {"Deleted", Value(true)}});
    std::optional<ZahlartDocumentUse> document;
    // Holds document by reference, so the test can change the answer of the finder without
    // building a new one.
    const ZahlartDocumentFinder finder = [&document](qint64 link) { return link == 4 ? document : std::nullopt; };
    EXPECT_EQ(zahlartDeleteRefusal(z, ClPerson::adr4c()->data(), finder), QString());
    document = ZahlartDocumentUse{QStringLiteral("1234/26")};
    EXPECT_EQ(zahlartDeleteRefusal(z, ClPerson::adr4c()->data(), finder),
              QStringLiteral("Zahlart \"Bankeinzug\" kann nicht gelöscht werden, weil sie von Fakturierung "
                             "1234/26 verwendet wird."));
    // The document is still set, but the message now names the contact: contacts are looked at
    // before documents. The name appears as "Hans Meier", not in its stored form.
    person(2, QStringLiteral("2"), QStringLiteral("Meier<Hans"), {{"ZahlartLink", Value(qint64(4))}});
    EXPECT_EQ(zahlartDeleteRefusal(z, ClPerson::adr4c()->data(), finder),
              QStringLiteral("Zahlart \"Bankeinzug\" kann nicht gelöscht werden, weil sie von \"Hans Meier\" "
                             "verwendet wird."));
}

TEST(SmallListValues, MenuTitlesAndContactPersonNames)
{
    const Dict z = Dict::make();
    setDicStr(z, QStringLiteral("Name"), QStringLiteral("14 Tage"));
    setDicLong(z, QStringLiteral("Zahlfrist"), 14);
    setDicLong(z, QStringLiteral("Skontofrist"), 8);
    setDicLong(z, QStringLiteral("SkontoProz"), 200);
    // The title joins the name, the payment period of 14 days, the discount period of 8 days and
    // the discount. A discount of 200 hundredths shows as "2%" without decimals, and 250 below as
    // "2,5%".
    EXPECT_EQ(zahlartMenuTitle(z), QStringLiteral("14 Tage/B/14/8/2%"));
    // The separator is a global that no fixture resets in this test, so the old value is kept and
    // put back after the check.
    const QString separator = g.decimalSeparator;
    g.decimalSeparator = QStringLiteral(",");
    setDicLong(z, QStringLiteral("SkontoProz"), 250);
    EXPECT_EQ(zahlartMenuTitle(z), QStringLiteral("14 Tage/B/14/8/2,5%"));
    g.decimalSeparator = separator;

    const Dict e = Dict::make();
    setDicStr(e, QStringLiteral("Name1"), QStringLiteral("Meier<Hans"));
    // A person is shown by "Name1" with the first name in front. For a firm that field holds the
    // firm's name, so "Name2" is used instead, and a filled "Name" goes before both.
    EXPECT_EQ(ansprechpartnerName(e), QStringLiteral("Hans Meier"));
    setDicBool(e, QStringLiteral("IsFirma"), true);
    setDicStr(e, QStringLiteral("Name2"), QStringLiteral("Einkauf"));
    EXPECT_EQ(ansprechpartnerName(e), QStringLiteral("Einkauf"));
    setDicStr(e, QStringLiteral("Name"), QStringLiteral("Zentrale"));
    EXPECT_EQ(ansprechpartnerName(e), QStringLiteral("Zentrale"));
}
