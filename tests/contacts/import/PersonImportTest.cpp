/*
 * Feeds small separated-text samples to importPersLine() and checks what arrives in the contact
 * dictionary. The caller owns the cursor: a TextRange starts over the whole text, each call takes
 * one line off its front, and -1 reports that nothing is left. Fields are placed by position, some
 * in the contact itself and some in its first address entry. Both tests set the global
 * g.fieldSeparator before the first call, because the separator is not passed as an argument.
 */
#include "contacts/PersonImport.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/time/TimeBase.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

// Builds a contact with two empty entries in PersAdrArray. The importer gets a contact that
// already has its entries; the tests look only at entry 0.
Dict newContact()
{
    const Dict p = Dict::make();
    const Array entries = dicArray(p, QStringLiteral("PersAdrArray"));
    entries.append(Value(Dict::make()));
    entries.append(Value(Dict::make()));
    return p;
}

Array groups()
{
    const Array a = Array::make();
    for (const auto &[link, name] : {std::pair{1, "Kunde"}, {2, "Lieferant"}, {5, "Mitarbeiter"}}) {
        const Dict gr = Dict::make();
        setDicLong(gr, QStringLiteral("Link"), link);
        setDicStr(gr, QStringLiteral("Name"), QString::fromUtf8(name));
        a.append(Value(gr));
    }
    return a;
}

Dict entry0(const Dict &p) { return dicArray(p, QStringLiteral("PersAdrArray")).at(0).toDict(); }

} // namespace

TEST(PersonImport, TwentyThreeFieldsGoToContactAndBillingEntry)
{
    g.fieldSeparator = QStringLiteral(",");
    // The quoted first field contains the separator, so "Müller, Hans" must come out as one field
    // without its quotes. Field 15, "kunde", differs in case from the group "Kunde" and still has
    // to find its Link 1.
    const QString text = QStringLiteral(
        "\"Müller, Hans\",GmbH,Hauptstr. 1,50667,Köln,D,0221 1,0221 2,0171 3,0221 4,h@example.de,Herr,B1,B2,"
        "kunde,1001,HM,DE123,Sparkasse,37050198,12345,K-7,1.2.1990\r\n");
    TextRange r{0, text.size()};
    const Dict p = newContact();
    QStringList unreadable;
    ASSERT_EQ(importPersLine(text, r, p, groups(), &unreadable), 0);
    const Dict e = entry0(p);
    const struct {
        bool entry;
        const char *key;
        const char *value;
    } expected[] = {
        {true, "Name1", "Müller, Hans"},
        {true, "Name2", "GmbH"},
        {true, "Strasse", "Hauptstr. 1"},
        {true, "PLZ", "50667"},
        {true, "Ort", "Köln"},
        {true, "Land", "D"},
        {true, "Telefon", "0221 1"},
        {true, "Fax", "0221 2"},
        {true, "Mobil", "0171 3"},
        {true, "Privat", "0221 4"},
        {true, "E-Mail", "h@example.de"},
        {true, "Anrede", "Herr"},
        {false, "Bemerk1", "B1"},
        {false, "Bemerk2", "B2"},
        {false, "Nr", "1001"},
        {true, "IhrZeichen", "HM"},
        {false, "UmstId", "DE123"},
        {false, "Bank", "Sparkasse"},
        {false, "BLZ", "37050198"},
        {false, "Konto", "12345"},
        {false, "EigKdNr", "K-7"},
    };
    for (const auto &x : expected)
        EXPECT_EQ(dicString(x.entry ? e : p, QString::fromUtf8(x.key)), QString::fromUtf8(x.value)) << x.key;
    EXPECT_TRUE(dicIndexSet(p, QStringLiteral("GroupIdxSet")).contains(1));
    EXPECT_EQ(dicIndexSet(p, QStringLiteral("GroupIdxSet")).count(), 1u);
    const QDateTime birthday = dicDate(e, QStringLiteral("Geburtstag")).toDateTime();
    // Day comes before month: 1.2.1990 is 1 February. The stored time is noon, not midnight.
    EXPECT_EQ(birthday.date(), QDate(1990, 2, 1));
    EXPECT_EQ(birthday.time(), QTime(12, 0));
    EXPECT_TRUE(unreadable.isEmpty());
    EXPECT_EQ(r.length, 0);
    EXPECT_EQ(importPersLine(text, r, newContact(), groups(), &unreadable), -1);
}

TEST(PersonImport, ShortLinesUnknownGroupsAndBadBirthdays)
{
    g.fieldSeparator = QStringLiteral(";");
    // Field 15 is a group name that groups() lacks and field 16 is the number, after which the
    // first line simply stops. The empty line must be skipped, or the second call would not return
    // Schulz, whose only other value is field 23, the birthday.
    const QString text = QStringLiteral("Meier;;;;;;;;;;;;;;Händler;7\n\nSchulz;;;;;;;;;;;;;;;;;;;;;;31.02.1990");
    TextRange r{0, text.size()};
    const Dict a = newContact();
    QStringList unreadable;
    ASSERT_EQ(importPersLine(text, r, a, groups(), &unreadable), 0);
    EXPECT_EQ(dicString(entry0(a), QStringLiteral("Name1")), QStringLiteral("Meier"));
    EXPECT_EQ(dicString(a, QStringLiteral("Nr")), QStringLiteral("7"));
    EXPECT_EQ(dicIndexSet(a, QStringLiteral("GroupIdxSet")).count(), 0u); // no group is made
    // Fields beyond the end of a short line leave no key behind, not even an empty one.
    EXPECT_FALSE(dicHas(a, QStringLiteral("Bank")));
    EXPECT_TRUE(unreadable.isEmpty());

    const Dict b = newContact(); // the last line has no line end and is read
    ASSERT_EQ(importPersLine(text, r, b, groups(), &unreadable), 0);
    EXPECT_EQ(dicString(entry0(b), QStringLiteral("Name1")), QStringLiteral("Schulz"));
    EXPECT_FALSE(dicHas(entry0(b), QStringLiteral("Geburtstag")));
    // A date that does not exist is no failure of the line: the call returns 0, the key stays away
    // and the text is reported in the list.
    EXPECT_EQ(unreadable, QStringList{QStringLiteral("Geburtstag „31.02.1990“ ist kein Datum")});
    EXPECT_EQ(importPersLine(text, r, newContact(), groups(), &unreadable), -1);
}
