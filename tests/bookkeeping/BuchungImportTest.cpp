// The booking import: the last line without a line end, empty lines, a
// transfer by a money account's number, new and kept numbers, an unknown
// account stopping at its line, unreadable values listed and booked only
// when the user says so.

#include "bookkeeping/BuchungImport.h"
#include "core/Globals.h"
#include "tests/bookkeeping/BookkeepingFixture.h"
#include "tests/support/ImportSaves.h"
#include "tests/support/TestPrompter.h"

#include <QSet>
#include <limits>

using namespace orv;
using namespace orv::test;

namespace {

class BuchungImportTest : public BookkeepingTest {
protected:
    enum : qint32 { kBank = 1, kKasse = 2, kErloese = 10, kBuero = 11 };

    BuchungImportTest()
    {
        g.fieldSeparator = QStringLiteral(";");
        addKonto(kBank, kKontoGeld, 0, 0, QStringLiteral("Bank"));
        addKonto(kKasse, kKontoGeld, 0, 0, QStringLiteral("Kasse"));
        addKonto(kErloese, kKontoEinnahme, 2, 0, QStringLiteral("Erlöse"));
        addKonto(kBuero, 0, 2, 0, QStringLiteral("Büro"));
        setPrefBool(QStringLiteral("Euro"), true);
    }
    static const BuchStruct *withText(const QString &name)
    {
        for (qint64 i = 0; i < journal().count(); ++i)
            if (dicString(journal().buchDic(i), QStringLiteral("Name")) == name)
                return &journal().buch(i);
        return nullptr;
    }
    TestPrompter prompter;
};

} // namespace

TEST_F(BuchungImportTest, LastLineWithoutLineEndAndEmptyLines)
{
    const QString text = QStringLiteral("1.2.2026;Miete;-500,00;0;11;1;1\r\n\r\n"
                                        "2026-02-03;Verkauf;119;19;10;2;2\n\n\n"
                                        "5.2.2026;\"Umbuchung; bar\";200;0;2;1;3");
    EXPECT_EQ(importBuchungen(text, false), 3);
    ASSERT_EQ(journal().count(), 3);
    const BuchStruct *verkauf = withText(QStringLiteral("Verkauf"));
    ASSERT_TRUE(verkauf);
    EXPECT_EQ(verkauf->date(), day(2026, 2, 3));
    EXPECT_EQ(verkauf->wert_brutto(), 11900);
    EXPECT_EQ(verkauf->umst(), 1900);
    EXPECT_EQ(verkauf->gegenLinkNew(), kErloese);
    EXPECT_EQ(verkauf->geldLinkNew(), kKasse);
    EXPECT_EQ(verkauf->buch_nr(), 2);
    EXPECT_TRUE(verkauf->euro());
    // A money account's number as counter account: a transfer.
    const BuchStruct *transfer = withText(QStringLiteral("Umbuchung; bar"));
    ASSERT_TRUE(transfer);
    EXPECT_EQ(transfer->gegenLinkNew(), kKasse);
    EXPECT_EQ(transfer->geldLinkNew(), kBank);
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(BuchungImportTest, NewNumbersPerYearAndKeptNumbersChecked)
{
    addBuchung(day(2026, 1, 5), 100, kBank, kBuero, 0, 7);
    addBuchung(day(2025, 6, 5), 100, kBank, kBuero, 0, 3);
    EXPECT_EQ(importBuchungen(QStringLiteral("1.3.2026;A;1;0;11;1;1\n1.3.2025;B;1;0;11;1;1\n"), true), 2);
    EXPECT_EQ(withText(QStringLiteral("A"))->buch_nr(), 8);
    EXPECT_EQ(withText(QStringLiteral("B"))->buch_nr(), 4);
    // Kept numbers: 3 of 2026 is free (3 is taken in 2025 only); 7 of 2026 stops at line 2.
    prompter.expect(QStringLiteral("Buchungsnummer 7 im Jahr 2026"), QStringLiteral("OK"));
    EXPECT_EQ(importBuchungen(QStringLiteral("2.3.2026;C;1;0;11;1;3\n2.3.2026;D;1;0;11;1;7\n2.3.2026;E;1;0;11;1;9\n"),
                              false),
              1);
    EXPECT_EQ(withText(QStringLiteral("C"))->buch_nr(), 3);
    EXPECT_FALSE(withText(QStringLiteral("D")));
    EXPECT_FALSE(withText(QStringLiteral("E")));
}

TEST_F(BuchungImportTest, UnknownAccountStopsAtItsLine)
{
    prompter.expect(QStringLiteral("Gegenkonto"), QStringLiteral("OK"));
    EXPECT_EQ(importBuchungen(QStringLiteral("1.2.2026;A;1;0;11;1;1\n1.2.2026;B;1;0;4711;1;2\n1.2.2026;C;1;0;11;1;3\n"),
                              false),
              1);
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().first().rawText, QStringLiteral("Gegenkonto|4711|in Zeile 2 nicht vorhanden"));
    EXPECT_TRUE(withText(QStringLiteral("A")));
    EXPECT_EQ(journal().count(), 1);
    prompter.expect(QStringLiteral("Geldkonto"), QStringLiteral("OK"));
    EXPECT_EQ(importBuchungen(QStringLiteral("1.2.2026;F;1;0;11;10;4\n"), false), 0); // 10 is no money account
}

TEST_F(BuchungImportTest, UnreadableValuesAreListedNotStoredAsZero)
{
    const QString text = QStringLiteral("1.2.2026;Gut;10,00;19;11;1;1\n"
                                        "1.2.2026;Betrag;zehn Euro;19;11;1;2\n"
                                        "31.2.2026;Datum;5;19;11;1;3\n");
    // Leaving the lines out books only the readable one.
    prompter.expect(QStringLiteral("2 Werte konnten nicht gelesen werden"), QStringLiteral("Zeilen auslassen"));
    EXPECT_EQ(importBuchungen(text, true), 1);
    EXPECT_TRUE(withText(QStringLiteral("Gut")));
    EXPECT_FALSE(withText(QStringLiteral("Betrag")));
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_TRUE(prompter.shown().first().text.contains(QStringLiteral("Zeile 2: Betrag „zehn Euro“")));
    // Cancelling books nothing; booking them anyway takes them with 0.
    prompter.expect(QStringLiteral("nicht gelesen"), QStringLiteral("Import abbrechen"));
    EXPECT_EQ(importBuchungen(text, true), 0);
    prompter.expect(QStringLiteral("nicht gelesen"), QStringLiteral("Trotzdem buchen"));
    EXPECT_EQ(importBuchungen(text, true), 3);
    EXPECT_EQ(withText(QStringLiteral("Betrag"))->wert_brutto(), 0);
}

// Values beyond what a booking holds would be stored as other values (a
// day wrapping into another century, a rate cut to 16 bits, a number that
// makes the next one overflow): such lines are never booked and are listed.
TEST_F(BuchungImportTest, ValuesBeyondTheLimitsRefuseTheirLine)
{
    const QString text = QStringLiteral("1.2.2026;Gut;10,00;19;11;1;1\n"
                                        "1.1.2100;Jahr 2100;10,00;19;11;1;2\n"
                                        "31.12.1903;Jahr 1903;10,00;19;11;1;3\n"
                                        "1.2.2026;Satz 655,36;10,00;655,36;11;1;4\n"
                                        "1.2.2026;Satz 400;10,00;400;11;1;5\n"
                                        "1.2.2026;Satz negativ;10,00;-7;11;1;6\n"
                                        "1.2.2026;Betrag riesig;9999999999999999;0;11;1;7\n"
                                        "1.2.2026;Nummer groß;10,00;0;11;1;2147483647\n"
                                        "5.6.2083;Letzter Tag;1.000.000,00;100;11;1;999999999\n");
    prompter.expect(QStringLiteral("außerhalb der Grenzen"), QStringLiteral("OK"));
    EXPECT_EQ(importBuchungen(text, false), 2);
    ASSERT_EQ(prompter.shown().size(), 1);
    const QString box = prompter.shown().first().text;
    for (const char *line : {"Zeile 2: Datum „1.1.2100“", "Zeile 3: Datum „31.12.1903“", "Zeile 4: MwSt-Satz „655,36“",
                             "Zeile 5: MwSt-Satz „400“", "Zeile 6: MwSt-Satz „-7“",
                             "Zeile 7: Betrag „9999999999999999“", "Zeile 8: Buchungsnummer „2147483647“"})
        EXPECT_TRUE(box.contains(QString::fromUtf8(line))) << line << "\n" << qPrintable(box);
    EXPECT_FALSE(box.contains(QStringLiteral("Zeile 9"))) << qPrintable(box);
    for (const char *name : {"Jahr 2100", "Jahr 1903", "Satz 655,36", "Satz 400", "Satz negativ", "Betrag riesig",
                             "Nummer groß"})
        EXPECT_FALSE(withText(QString::fromUtf8(name))) << name;
    const BuchStruct *last = withText(QStringLiteral("Letzter Tag"));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->date(), day(2083, 6, 5));
    EXPECT_EQ(last->umst(), 10000);
    EXPECT_EQ(last->buch_nr(), 999999999);
    // The next number after the highest one a booking holds does not wrap.
    addBuchung(day(2026, 3, 1), 100, kBank, kBuero, 0, std::numeric_limits<qint32>::max());
    EXPECT_GT(journal().nextFreeBuchNr(2026), 0);
}

// A rate is held in hundredths of a percent and a day by its day number,
// where 0 is no day: a rate with more decimals would be rounded, and
// 1.1.1904 would be booked without a day. Both lines are refused and
// named; the range the message gives is the one taken, both ends included.
// So is a booking text longer than a text of the program may be.
TEST_F(BuchungImportTest, RatesWithMoreDecimalsTheFirstDayAndOverlongTextsAreRefused)
{
    const QString text = QStringLiteral("1.2.2026;Satz 19,999;10,00;19,999;11;1;1\n"
                                        "1.2.2026;Satz 7,005;10,00;7,005;11;1;2\n"
                                        "1.2.2026;Satz 7,50;10,00;7,50;11;1;3\n"
                                        "1.2.2026;Satz 19,000;10,00;19,000;11;1;4\n"
                                        "1.1.1904;Erster Tag;10,00;0;11;1;5\n"
                                        "2.1.1904;Zweiter Tag;10,00;0;11;1;6\n"
                                        "5.6.2083;Letzter Tag;10,00;0;11;1;7\n"
                                        "1.2.2026;%1;10,00;0;11;1;8\n"
                                        "1.2.2026;Betrag 10,005;10,005;0;11;1;9\n"
                                        "1.2.2026;Betrag 10,010;10,010;0;11;1;10\n"
                                        "1.2.2026;Bank an Bank;10,00;0;1;1;11\n")
                             .arg(QString(1001, u't'));
    prompter.expect(QStringLiteral("außerhalb der Grenzen"), QStringLiteral("OK"));
    EXPECT_EQ(importBuchungen(text, false), 5);
    ASSERT_EQ(prompter.shown().size(), 1);
    const QString box = prompter.shown().first().text;
    for (const char *line : {"Zeile 1: MwSt-Satz „19,999“ hat mehr als zwei Nachkommastellen",
                             "Zeile 2: MwSt-Satz „7,005“ hat mehr als zwei Nachkommastellen",
                             "Zeile 5: Datum „1.1.1904“ liegt nicht zwischen 2.1.1904 und 5.6.2083",
                             "Zeile 8: Feld 2 „tttttttttttttttttttt…“ hat 1.001 Zeichen, höchstens 1.000",
                             "Zeile 9: Betrag „10,005“ hat mehr als zwei Nachkommastellen",
                             "Zeile 11: Geldkonto und Gegenkonto sind dasselbe Konto (1)"})
        EXPECT_TRUE(box.contains(QString::fromUtf8(line))) << line << "\n" << qPrintable(box);
    EXPECT_EQ(withText(QStringLiteral("Betrag 10,010"))->wert_brutto(), 1001);
    for (const char *name : {"Satz 19,999", "Satz 7,005", "Erster Tag", "Betrag 10,005", "Bank an Bank"})
        EXPECT_FALSE(withText(QString::fromUtf8(name))) << name;
    EXPECT_EQ(withText(QStringLiteral("Satz 7,50"))->umst(), 750);
    EXPECT_EQ(withText(QStringLiteral("Satz 19,000"))->umst(), 1900);
    EXPECT_EQ(withText(QStringLiteral("Zweiter Tag"))->date(), 1);
    EXPECT_EQ(withText(QStringLiteral("Letzter Tag"))->date(), 65535);
}

// A line without a number is given one only after the lines that keep
// theirs are counted: it never takes a number a later line keeps.
TEST_F(BuchungImportTest, ALineWithoutNumberNeverTakesOneALaterLineKeeps)
{
    addBuchung(day(2026, 1, 5), 100, kBank, kBuero, 0, 1);
    EXPECT_EQ(importBuchungen(QStringLiteral("1.3.2026;Ohne;1;0;11;1;\n1.3.2026;Zwei;1;0;11;1;2\n"), false), 2);
    EXPECT_EQ(withText(QStringLiteral("Zwei"))->buch_nr(), 2);
    EXPECT_EQ(withText(QStringLiteral("Ohne"))->buch_nr(), 3);
}

// Cancelling (the button, or a stop by the system) while the lines are
// booked keeps the bookings made so far, with their balances, and books
// no more; cancelling while the file is read books nothing.
TEST_F(BuchungImportTest, CancelKeepsTheBookingsMadeSoFar)
{
    QString text;
    for (int i = 1; i <= 200; ++i)
        text += QStringLiteral("2.3.2026;Zeile %1;1,00;0;11;1;\n").arg(i);
    for (const auto &[share, booked] : {std::pair{0.25, 0}, std::pair{0.75, 100}}) {
        ImportProgress progress;
        progress.step = [share = share](qint64 done, qint64 whole) { return done < qint64(double(whole) * share); };
        const qsizetype before = journal().count();
        const qsizetype imported = importBuchungen(text, true, progress);
        EXPECT_NEAR(double(imported), booked, 2.0) << share;
        EXPECT_EQ(journal().count() - before, imported);
    }
    // The bookings kept have their numbers in a row and count in the balance.
    QSet<qint32> numbers;
    for (qint64 i = 0; i < journal().count(); ++i)
        numbers.insert(journal().buch(i).buch_nr());
    EXPECT_EQ(numbers.size(), journal().count());
    EXPECT_EQ(numbers.contains(1) && numbers.contains(qint32(journal().count())), true);
}

// The import saves its bookings in one step once they stand in their
// places: what is saved is the journal as the import leaves it.
TEST_F(BuchungImportTest, SavesOnceWithTheBookingsInTheirPlaces)
{
    addBuchung(day(2026, 3, 1), 100, kBank, kBuero, 0, 1);
    const auto journalText = [] {
        QStringList texts;
        for (qint64 i = 0; i < journal().count(); ++i)
            texts << QString::number(journal().buch(i).buch_nr());
        return texts.join(u' ');
    };
    const ImportSaves saves(journalText);
    EXPECT_EQ(importBuchungen(QStringLiteral("5.3.2026;C;1;0;11;1;4\n2.2.2026;A;1;0;11;1;2\n3.3.2026;B;1;0;11;1;3\n"),
                              false),
              3);
    EXPECT_EQ(saves.text(), journalText().toStdString());
    EXPECT_EQ(journalText().count(u' '), 3) << "every booking is in";
}
