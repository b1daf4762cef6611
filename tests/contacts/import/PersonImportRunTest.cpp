#include "contacts/ClPerson.h"
#include "contacts/PersonImport.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "tests/contacts/PersonFixture.h"

using namespace orv;
using namespace orv::test;

namespace {

struct PersonImportRun : PersonFixture {
    void SetUp() override
    {
        PersonFixture::SetUp();
        g.fieldSeparator = QStringLiteral(";");
        const Dict kunde = Dict::make();
        setDicLong(kunde, QStringLiteral("Link"), 1);
        setDicStr(kunde, QStringLiteral("Name"), QStringLiteral("Kunde"));
        ClPerson::adr4c()->groupArray().append(Value(kunde));
    }
    // A line of 23 fields: name, group, number, birthday.
    static QString line(const char *name, const char *group, const char *nr, const char *birthday)
    {
        return QStringLiteral("%1;;;;;;;;;;;;;;%2;%3;;;;;;;%4")
            .arg(QString::fromUtf8(name), QString::fromUtf8(group), QString::fromUtf8(nr), QString::fromUtf8(birthday));
    }
    static Dict billing(const Dict &p) { return dicArray(p, QStringLiteral("PersAdrArray")).at(0).toDict(); }
};

} // namespace

TEST_F(PersonImportRun, DuplicateNumberStopsAtItsLine)
{
    const QString text = line("Müller<Hans", "kunde", "1001", "01.02.1990") + QStringLiteral("\r\n") +
                         line("Schulz", "", "1002", "") + QStringLiteral("\r\n") + line("Meier", "", "1001", "") +
                         QStringLiteral("\r\n");
    prompter.expect(QStringLiteral("Kundennummer 1001 in Zeile 3 ist doppelt"), QStringLiteral("OK"));
    EXPECT_EQ(importPersons(text, false), 2);
    const Array all = ClPerson::adr4c()->data();
    EXPECT_EQ(numbers(all), (QStringList{"1001", "1002"}));
    const Dict first = all.at(0).toDict();
    EXPECT_TRUE(dicIndexSet(first, QStringLiteral("GroupIdxSet")).contains(1));
    EXPECT_EQ(dicDate(billing(first), QStringLiteral("Geburtstag")).toDateTime(),
              QDateTime(QDate(1990, 2, 1), QTime(12, 0)));
    EXPECT_EQ(dicString(billing(first), QStringLiteral("Name1")), QStringLiteral("Müller<Hans"));
    EXPECT_EQ(prompter.shown().size(), 1);
}

TEST_F(PersonImportRun, NewNumbersAndLastLineWithoutLineEnd)
{
    person(1, QStringLiteral("500"), QStringLiteral("Alt"));
    const QString text = line("A", "", "500", "") + QStringLiteral("\n\n") + line("B", "", "500", "") +
                         QStringLiteral("\n") + line("C", "", "", "30.2.2000");
    prompter.expect(QStringLiteral("Geburtstag „30.2.2000“ ist kein Datum"), QStringLiteral("OK"));
    EXPECT_EQ(importPersons(text, true), 3);
    EXPECT_EQ(numbers(ClPerson::adr4c()->data()), (QStringList{"500", "501", "502", "503"}));
}
