#include "contacts/ClPerson.h"
#include "contacts/PersonImport.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "tests/contacts/PersonFixture.h"
#include "tests/support/ImportSaves.h"

#include <QSet>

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

// Lines that can't be a contact are refused and listed, never half made:
// another separator, too many fields. A quoted field may hold a separator,
// a doubled quote and a line break (RFC 4180) and stays one field; control
// characters are dropped; a line without number gets the next one.
TEST_F(PersonImportRun, HostileLinesAreRefusedOrReadWhole)
{
    person(1, QStringLiteral("500"), QStringLiteral("Alt"));
    const QString tooMany = line("Zuviel", "", "1009", "") + QStringLiteral(";x;y");
    const QString text = line("Müller", "", "1001", "") + QStringLiteral("\n") + // 1
                         QStringLiteral("Schulz\t\t\t\t1002\n") +                // 2: tabs
                         QStringLiteral("\"Meier; \"\"Bau\"\"\";;;;;;;;;;;;\"Zeile eins\nZeile zwei\";;;1003\n") +
                         tooMany + QStringLiteral("\n") +                                          // 5
                         QStringLiteral("Nu") + QChar(0) + QStringLiteral("ll;;;;;;;;;;;;;;;\n") + // 6
                         line("Ohne Nummer", "", "", "") + QStringLiteral("\n") +                  // 7
                         QStringLiteral("\"unclosed;x;x;x;x;x;x;x;x;x;x;x;x;x;x;1008\n");        // 8
    prompter.expect(QStringLiteral("passen nicht zum Format"), QStringLiteral("OK"));
    EXPECT_EQ(importPersons(text, false), 4);
    const QString shown = prompter.shown().value(0).text;
    EXPECT_TRUE(shown.contains(QStringLiteral("Zeile 2: nur ein Feld"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Zeile 5: 25 Felder"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Zeile 8: ein Anführungszeichen wird nicht geschlossen")))
        << shown.toStdString();
    const Array all = ClPerson::adr4c()->data();
    EXPECT_EQ(numbers(all), (QStringList{"500", "1001", "1003", "1004", "1005"}));
    const Dict meier = all.at(2).toDict();
    EXPECT_EQ(dicString(billing(meier), QStringLiteral("Name1")), QStringLiteral("Meier; \"Bau\""));
    EXPECT_EQ(dicString(meier, QStringLiteral("Bemerk1")), QStringLiteral("Zeile eins\nZeile zwei"));
    EXPECT_EQ(dicString(billing(all.at(3).toDict()), QStringLiteral("Name1")), QStringLiteral("Null"));
    EXPECT_EQ(dicString(billing(all.at(4).toDict()), QStringLiteral("Name1")), QStringLiteral("Ohne Nummer"));
}

// A field longer than a contact's field may be (a name of megabytes) refuses
// its line, named with the field; a name right at the limit is taken.
TEST_F(PersonImportRun, OverlongFieldsRefuseTheirLine)
{
    const QString text = line(QString(1000, u'n').toUtf8().constData(), "", "1001", "") + QStringLiteral("\n") +
                         line(QString(3 * 1024 * 1024, u'x').toUtf8().constData(), "", "1002", "") +
                         QStringLiteral("\n") + line("Kurz", "", "1003", "") + QStringLiteral("\n");
    prompter.expect(QStringLiteral("passen nicht zum Format"), QStringLiteral("OK"));
    EXPECT_EQ(importPersons(text, false), 2);
    EXPECT_TRUE(prompter.shown().value(0).text.contains(
        QStringLiteral("Zeile 2: Feld 1 „xxxxxxxxxxxxxxxxxxxx…“ hat 3.145.728 Zeichen, höchstens 1.000")))
        << qPrintable(prompter.shown().value(0).text);
    EXPECT_EQ(numbers(ClPerson::adr4c()->data()), (QStringList{"1001", "1003"}));
}

// A file that yields no contact says so, instead of nothing at all.
TEST_F(PersonImportRun, FileWithoutContactsSaysSo)
{
    for (const QString &text : {QString(), QStringLiteral("\n\n"), QStringLiteral("x\ty\nfoo,bar\n")}) {
        prompter.expect(QStringLiteral("keine Personen/Firmen"), QStringLiteral("OK"));
        EXPECT_EQ(importPersons(text, true), 0);
    }
    // Random bytes are no text at all.
    QString noise;
    for (int i = 0; i < 2000; ++i)
        noise += QChar(char16_t((i * 7919) % 251 + 1));
    prompter.expect(QStringLiteral("keine Textdatei"), QStringLiteral("OK"));
    EXPECT_EQ(importPersons(noise, true), 0);
    EXPECT_EQ(prompter.pendingSteps(), 0);
    EXPECT_EQ(ClPerson::adr4c()->data().count(), 0);
}

// Cancelled in the progress window: the contacts made so far stay whole
// (number, Link), nothing after the cancel is made.
TEST_F(PersonImportRun, CancelKeepsWhatWasImportedWhole)
{
    QString text;
    for (int i = 0; i < 10; ++i)
        text += line("Kunde", "", "", "") + u'\n';
    int steps = 0;
    ClPerson::adr4c()->hooks.importProgress.step = [&](qint64 done, qint64 whole) {
        EXPECT_LE(done, whole);
        return ++steps <= 3;
    };
    EXPECT_EQ(importPersons(text, true), 3);
    ClPerson::adr4c()->hooks.importProgress = {};
    const Array all = ClPerson::adr4c()->data();
    ASSERT_EQ(all.count(), 3);
    QSet<qint64> links;
    for (const Value &v : all.items()) {
        EXPECT_FALSE(dicString(v.toDict(), QStringLiteral("Nr")).isEmpty());
        links.insert(dicLong(v.toDict(), QStringLiteral("Link")));
    }
    EXPECT_EQ(links.size(), 3);
    EXPECT_EQ(prompter.shown().size(), 0);
}

// The import saves its contacts in one step once the last is made and
// before its summary tells of them, also after a cancel (what it made
// stays): a crash after the summary loses none of them.
TEST_F(PersonImportRun, SavesOnceWithEveryContactBeforeTheSummary)
{
    const QString text = line("Müller", "", "1001", "") + QStringLiteral("\n") +
                         line("Schulz", "", "1002", "") + QStringLiteral(";x;y\n") + line("Meier", "", "1003", "") +
                         QStringLiteral("\n") + line("Kurz", "", "1004", "") + QStringLiteral("\n");
    const struct {
        int stepsBeforeCancel; // -1: never cancelled
        const char *seen;
    } cases[] = {{-1, "3 neue Kontakte, 0 Meldungen"}, {3, "2 neue Kontakte, 0 Meldungen"}};
    for (const auto &c : cases) {
        int steps = 0;
        ClPerson::adr4c()->hooks.importProgress.step = [&](qint64, qint64) {
            return c.stepsBeforeCancel < 0 || ++steps <= c.stepsBeforeCancel;
        };
        const qsizetype contacts = ClPerson::adr4c()->data().count(), boxes = prompter.shown().size();
        const ImportSaves saves([&] {
            return QStringLiteral("%1 neue Kontakte, %2 Meldungen")
                .arg(ClPerson::adr4c()->data().count() - contacts)
                .arg(prompter.shown().size() - boxes);
        });
        prompter.expect(QStringLiteral("passen nicht zum Format"), QStringLiteral("OK"));
        importPersons(text, true);
        EXPECT_EQ(saves.text(), c.seen) << c.stepsBeforeCancel;
        ClPerson::adr4c()->hooks.importProgress = {};
    }
    EXPECT_EQ(prompter.pendingSteps(), 0);
}
