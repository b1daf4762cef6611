// The statements of the account-group window and the account outputs over
// a small journal whose figures are worked out by hand: two money accounts
// (one overdrawn) in one group, revenue and office costs at 19 %, a phone
// account with 40 % private share, a fully private account, the VAT-only
// account and an empty counter group. The formats are small test formats
// whose rows name their code, so every placed row shows in the text.

#include "bookkeeping/Konten.h"
#include "bookkeeping/KontoTabelle.h"
#include "bookkeeping/output/BookkeepingProviders.h"
#include "bookkeeping/output/KontoOutputs.h"
#include "bookkeeping/output/ProfitStatements.h"
#include "core/log/MessageList.h"
#include "core/record/PrefAccessors.h"
#include "output/engine/OutputEngine.h"
#include "tests/bookkeeping/BookkeepingFixture.h"
#include "tests/support/TestPrompter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace orv;
using namespace orv::test;

namespace {

enum : qint32 { kOKasse = 1, kOBank = 2, kOErloese = 20, kOBuero = 21, kOTelefon = 22, kOPrivat = 23, kOPorto = 24 };
enum : qint32 { kOGeld = 100, kOErloesGruppe = 101, kOKosten = 102, kOLeer = 103 };

class BookkeepingOutputsTest : public BookkeepingTest {
protected:
    BookkeepingOutputsTest()
    {
        installBookkeepingProviders();
        g.formZoom = 1.0;
        g.dataFolder = dir.path() + QLatin1Char('/');
        const struct {
            qint32 link;
            bool geld;
            int nr;
            const char *name;
        } groups[] = {{kOGeld, true, 1, "Geld"},
                      {kOErloesGruppe, false, 2, "Erloese"},
                      {kOKosten, false, 3, "Kosten"},
                      {kOLeer, false, 4, "Leer"}};
        for (const auto &grp : groups) {
            const qint64 i = addGruppe(grp.link, grp.geld);
            gruppen().gruppe(i).setNr(grp.nr);
            setDicStr(gruppen().gruppeDic(i), QStringLiteral("Name"), QString::fromLatin1(grp.name));
        }
        addKonto(kOKasse, kKontoGeld, 0, kOGeld, QStringLiteral("Kasse"));
        addKonto(kOBank, kKontoGeld, 0, kOGeld, QStringLiteral("Bank"));
        addKonto(kOErloese, kKontoEinnahme, 2, kOErloesGruppe, QStringLiteral("Erloese"));
        addKonto(kOBuero, 0, 2, kOKosten, QStringLiteral("Buero"));
        konten().konto(addKonto(kOTelefon, 0, 0, kOKosten, QStringLiteral("Telefon"))).setPriv_proz(4000);
        konten().konto(addKonto(kOPrivat, 0, 0, kOKosten, QStringLiteral("Privat"))).setPriv_proz(10000);
        addKonto(kOPorto, 0, 0, kOKosten, QStringLiteral("Porto"));
        addKonto(kMwstSoloLink, 0, 0, 0, QStringLiteral("Solo"));
        konten().konto(konten().findKontoIdx(kOKasse)).setDatev_nr(1000);
        booking(day(2026, 2, 1), 11900, kOKasse, kOErloese, 1900, "Umsatz");
        booking(day(2026, 2, 2), 5950, kOKasse, kOBuero, 1900, "Papier");
        booking(day(2026, 2, 3), 5000, kOKasse, kMwstSoloLink, 0, "Vorauszahlung");
        booking(day(2026, 2, 4), 10000, kOBank, kOTelefon, 0, "Telefon");
        booking(day(2026, 2, 5), 3000, kOBank, kOPrivat, 0, "Entnahme");
        recalcKonten(true);
    }

    void booking(DayNumber date, Amount gross, qint32 geld, qint32 gegen, qint16 rate, const char *text)
    {
        const qint64 i = addBuchung(date, gross, geld, gegen, rate);
        setDicStr(journal().buchDic(i), QStringLiteral("Name"), QString::fromLatin1(text));
    }

    // A format file of plain rows under the data folder.
    void writeFormat(const QString &relPath, const QStringList &rows)
    {
        QDir().mkpath(QFileInfo(g.dataFolder + relPath).absolutePath());
        QFile f(g.dataFolder + relPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Helvetica;}}\\f0\\fs20 ");
        for (const QString &row : rows)
            f.write(row.toLatin1() + "\\par\n");
        f.write("}");
    }

    // The text of the placed rows, one entry a row.
    template <class Place> QStringList placed(Place place)
    {
        OutputState o;
        QString text;
        o.textBuffer = &text;
        const bool ok = place(o);
        EXPECT_TRUE(ok);
        QStringList lines = text.split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        for (QString &l : lines)
            l = l.trimmed();
        return lines;
    }

    qint64 kontoIdx(qint32 link) { return konten().findKontoIdx(link); }

    QTemporaryDir dir;
};

const QStringList kCounterFormat = {"#KK",
                                    "#EE <GNAME> <GSUMME> <GPRIV_SUMME>",
                                    "#AA <GNAME> <GSUMME> <GPRIV_SUMME>",
                                    "#SS <GGRUPPENAME>",
                                    "#GG <PGES_SOLL> <PPRIV_GES_SOLL>",
                                    "#ZZ"};

} // namespace

TEST_F(BookkeepingOutputsTest, FiveStatementsRowByRow)
{
    writeFormat(QStringLiteral("Formate/Gewinn/Einnahme-Überschuß.Form"),
                {"#KK", "#A0A0 <PEIN_NETTO0>", "#A1A1 <PEIN_NETTOX>", "#BB <PEIN_BRUTTO> <PAUS_BRUTTO> <PAUS_MWST>",
                 "#C1C1 <PEIN_MWSTX>", "#DD <PGEWINN> <PUMST>"});
    writeFormat(QStringLiteral("Formate/Gewinn/Bilanz.Form"),
                {"#KK", "#AA <GGRUPPENAME> <GAKTIVA>", "#PP <GGRUPPENAME> <GPASSIVA>", "#CC",
                 "#HH <GGRUPPENAME> <GHABEN>", "#SS <GGRUPPENAME> <GSOLL>", "#DD <PAUS_MWSTREST>",
                 "#FF <PAUS_MWSTSOLO>", "#GG <PEIN_MWSTX>", "#TT <PGES_SOLL> <PGES_HABEN>", "#ZZ <PVERMOEGEN>"});
    writeFormat(QStringLiteral("Formate/Gewinn/Geschäftsgegenkonten.Form"), kCounterFormat);
    writeFormat(QStringLiteral("Formate/Gewinn/Privatgegenkonten.Form"), kCounterFormat);
    writeFormat(QStringLiteral("Formate/Gewinn/Geldkonten.Form"),
                {"#KK", "#AA <GNAME> <GSTAND>", "#SS <GGRUPPENAME> <GGELDGRUPPESUM>", "#GG <PVERMOEGEN>", "#ZZ"});
    const struct {
        quint32 code;
        QStringList rows;
    } cases[] = {
        // No revenue at 0 %: no "#A0"; the phone's business 60,00 is an expense, the private account none.
        {kStatementEUe, {"K", "A1 100,00", "B 119,00 169,50 59,50", "C1 19,00", "D -50,50 -40,50"}},
        // The money group with assets and liabilities gives one row; the empty group none.
        {kStatementBil,
         {"K", "A Geld 9,50", "C", "H Erloese 100,00", "S Kosten 110,00", "D 9,50", "F 50,00", "G 19,00",
          "T 160,00 100,00", "Z -120,50"}},
        // The fully private account is no business account; the phone counts in both; the VAT-only
        // account, in no group, comes after the groups and in the total.
        {kStatementBus,
         {"K", "E Erloese 100,00 0,00", "S Erloese", "A Buero 50,00 0,00", "A Telefon 60,00 40,00", "S Kosten",
          "A Solo 50,00 0,00", "G 160,00 70,00", "Z"}},
        {kStatementPrv, {"K", "A Telefon 60,00 40,00", "A Privat 0,00 30,00", "S Kosten", "G 160,00 70,00", "Z"}},
        {kStatementGld, {"K", "A Kasse 9,50", "A Bank -130,00", "S Geld -120,50", "G -120,50", "Z"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(statementFormatName(c.code).toStdString());
        EXPECT_EQ(placed([&c](OutputState &o) { return placeStatement(o, c.code); }), c.rows);
    }
}

// With the accounts shown gross, the business statement adds up line by
// line to the profit the window shows: the pure VAT amount of an asset's
// purchase (on the VAT-only account, in no group) is one of its lines.
TEST_F(BookkeepingOutputsTest, TheBusinessStatementAddsUpToTheProfit)
{
    setPrefBool(QStringLiteral("ShowKontoBrutto"), true);
    recalcKonten(true);
    writeFormat(QStringLiteral("Formate/Gewinn/Geschäftsgegenkonten.Form"),
                {"#KK", "#EE <GNAME> <GSUMME>", "#AA <GNAME> <GSUMME>", "#SS", "#GG <PGES_HABEN> <PGES_SOLL>",
                 "#ZZ <PGEWINN>"});
    // 119,00 revenue less 59,50 office, 60,00 of the phone and the 50,00 of VAT alone.
    EXPECT_EQ(placed([](OutputState &o) { return placeStatement(o, kStatementBus); }),
              (QStringList{"K", "E Erloese 119,00", "S", "A Buero 59,50", "A Telefon 60,00", "S", "A Solo 50,00",
                           "G 119,00 169,50", "Z -50,50"}));
    setPrefBool(QStringLiteral("ShowKontoBrutto"), false);
}

// Revenue at a rate outside the VAT table is missing from the VAT figures:
// the printed VAT payable says so, as the window does, and says nothing
// once the rate is in the table.
TEST_F(BookkeepingOutputsTest, AnIncompleteVatPayableIsMarkedInPrint)
{
    writeFormat(QStringLiteral("Formate/Gewinn/Einnahme-Überschuß.Form"),
                {"#KK", "#A0A0", "#A1A1", "#BB", "#C1C1", "#DD <PEIN_BRUTTO> <PUMST>"});
    setMessageSink([](const QString &, MessageColor) {});
    const qint64 odd = addBuchung(day(2026, 2, 6), 11600, kOKasse, kOErloese, 1600); // 16 %
    recalcKonten(true);
    const auto lastRow = [this] {
        return placed([](OutputState &o) { return placeStatement(o, kStatementEUe); }).value(4);
    };
    // The gross revenue counts the 116,00; the VAT payable lacks its 16,00.
    EXPECT_EQ(lastRow(), QStringLiteral("D 235,00 -40,50 (unvollständig)"));
    journal().buch(odd).setUmst(1900);
    recalcKonten(true);
    EXPECT_EQ(lastRow(), QStringLiteral("D 235,00 -21,98"));
    setMessageSink({});
}

TEST_F(BookkeepingOutputsTest, AStatementStopsAtAMissingRowAndWithoutItsFormat)
{
    EXPECT_FALSE(QFile::exists(statementFormatPath(kStatementGld)));
    TestPrompter boxes;
    boxes.expect(QStringLiteral("Geldkonten-Format-Datei"), QStringLiteral("OK"));
    boxes.expect(QStringLiteral("#S-Zeile im Layout-Format nicht vorhanden"), QStringLiteral("OK"));
    OutputState o;
    EXPECT_FALSE(placeStatement(o, kStatementGld)); // no file, no file panel
    writeFormat(QStringLiteral("Formate/Gewinn/Geldkonten.Form"), {"#KK", "#AA <GNAME>", "#GG"});
    EXPECT_FALSE(placeStatement(o, kStatementGld)); // "#S" is missing
    EXPECT_TRUE(o.rowMissingReported);
    EXPECT_EQ(boxes.pendingSteps(), 0);
}

TEST_F(BookkeepingOutputsTest, BookingsVatListsAndOverviews)
{
    // A transfer from the cash box to the bank: an expense of the cash box on the bank.
    booking(day(2026, 2, 6), 1000, kOKasse, kOBank, 0, "Einzahlung");
    booking(day(2027, 1, 1), 999, kOKasse, kOErloese, 1900, "Spaeter");
    recalcKonten(true);
    writeFormat(
        QStringLiteral("Formate/Konten/Buchungen Geldkonten.Form"),
        {"#KK <GNAME>", "#DD <BTEXT> <GNAME> <BSALDO>", "#EE <BTEXT> <GNAME> <BSALDO>", "#ZZ <GNAME> <GSTAND>"});
    writeFormat(QStringLiteral("Formate/Konten/Buchungen Gegenkonten.Form"),
                {"#KK <GNAME>", "#BB <BTEXT> <GNAME>", "#ZZ <GNAME>"});
    writeFormat(QStringLiteral("Formate/Konten/Mehrwertsteuer Ausgaben.Form"),
                {"#KK", "#B1S <BTEXT>", "#B2B <BTEXT>", "#ZZ"});
    writeFormat(QStringLiteral("Formate/Konten/Mehrwertsteuer Einnahmen.Form"),
                {"#KK", "#B1S <BTEXT>", "#B2B <BTEXT>", "#ZZ"});
    writeFormat(QStringLiteral("Formate/Konten/Gegenkonten Übersicht.Form"), {"#DD <GNAME> <GGRUPPENR>"});
    const struct {
        int mode;
        QList<qint64> marked;
        QStringList rows;
    } cases[] = {
        {kListeBuchungenGeld,
         {kontoIdx(kOKasse), kontoIdx(kOBank)},
         {"K Kasse", "E Umsatz Erloese 119,00", "D Papier Buero 59,50", "D Vorauszahlung Solo 9,50",
          "D Einzahlung Bank -0,50", "Z Kasse -0,50", "K Bank", "D Telefon Telefon -100,00",
          "D Entnahme Privat -130,00", "E Einzahlung Kasse -120,00", "Z Bank -120,00"}},
        // A marked account without bookings in the period gives no section.
        {kListeBuchungenGegen, {kontoIdx(kOTelefon), kontoIdx(kOPorto)}, {"K Telefon", "B Telefon Bank", "Z Telefon"}},
        // The VAT-only booking is in, the bookings at 0 % are not.
        {kListeMwstAusgaben, {}, {"K", "B Papier", "S Vorauszahlung", "Z"}},
        {kListeMwstEinnahmen, {}, {"K", "B Umsatz", "Z"}},
        // No head or foot rows in the format: none placed; MwstSolo has no group.
        {kListeGegenkonten,
         {},
         {"D Erloese 02", "D Buero 03", "D Telefon 03", "D Privat 03", "D Porto 03", "D Solo 00"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(kontoListTitle(c.mode).toStdString());
        EXPECT_EQ(placed([&c](OutputState &o) { return placeKontoListe(o, c.mode, c.marked); }), c.rows);
    }
    // The balances follow the period's end again.
    EXPECT_EQ(konten().konto(kontoIdx(kOKasse)).stand(), -50);
}

TEST_F(BookkeepingOutputsTest, DayJournalOfTheCashBox)
{
    booking(day(2026, 2, 6), 1000, kOKasse, kOBank, 0, "Einzahlung");
    booking(day(2026, 2, 6), 500, kOKasse, kOErloese, 1900, "Barverkauf");
    booking(day(2026, 2, 6), 700, kOBank, kOBuero, 1900, "Andere Kasse");
    recalcKonten(true);
    OutputState o;
    QString text;
    o.textBuffer = &text;
    ASSERT_TRUE(placeTagesjournal(o, kontoIdx(kOKasse), day(2026, 2, 6), day(2026, 2, 6)));
    // Only the cash box's two bookings of the day; the transfer is an expense.
    EXPECT_EQ(dayJournalTotals().income, 500);
    EXPECT_EQ(dayJournalTotals().expense, 1000);
    EXPECT_TRUE(text.contains(QStringLiteral("Einzahlung"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("Barverkauf"))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("Andere Kasse"))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("Papier"))) << qPrintable(text);
    const QStringList lines = text.split(QLatin1Char('\n'));
    const auto line = [&lines](const char *word) {
        for (const QString &l : lines)
            if (l.contains(QLatin1String(word)))
                return l;
        return QString();
    };
    // The transfer's row names the bank; the head shows the balance of the day before.
    EXPECT_TRUE(line("Einzahlung").contains(QStringLiteral("Bank"))) << qPrintable(text);
    EXPECT_TRUE(line("Vortag").contains(QStringLiteral("9,50"))) << qPrintable(text);
    EXPECT_TRUE(line("Summe").contains(QStringLiteral("5,00"))) << qPrintable(text);
    EXPECT_TRUE(line("Summe").contains(QStringLiteral("10,00"))) << qPrintable(text);

    // Without an account numbered 1000: head and foot only.
    OutputState none;
    QString empty;
    none.textBuffer = &empty;
    ASSERT_TRUE(placeTagesjournal(none, -1, day(2026, 2, 6), day(2026, 2, 6)));
    EXPECT_FALSE(empty.contains(QStringLiteral("Einzahlung")));
    EXPECT_TRUE(empty.contains(QStringLiteral("Tagesjournal")));
}

// Over several days the head shows the balance before the first day (the
// rows carry the days' movements), and a transfer into the cash box from
// the bank is one of its rows, as income.
TEST_F(BookkeepingOutputsTest, DayJournalOverSeveralDays)
{
    booking(day(2026, 2, 5), 2000, kOBank, kOKasse, 0, "Abhebung");
    recalcKonten(true);
    OutputState o;
    QString text;
    o.textBuffer = &text;
    ASSERT_TRUE(placeTagesjournal(o, kontoIdx(kOKasse), day(2026, 2, 2), day(2026, 2, 6)));
    EXPECT_EQ(dayJournalTotals().income, 2000);
    EXPECT_EQ(dayJournalTotals().expense, 5950 + 5000);
    EXPECT_TRUE(text.contains(QStringLiteral("Abhebung"))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("Umsatz"))) << qPrintable(text);
    const QStringList head = text.split(QLatin1Char('\n')).filter(QStringLiteral("Vortag"));
    ASSERT_EQ(head.size(), 1) << qPrintable(text);
    EXPECT_TRUE(head.first().contains(QStringLiteral("119,00"))) << qPrintable(text); // after 1 February only
}

TEST_F(BookkeepingOutputsTest, YearlyTableCountsEachBookingInItsYear)
{
    booking(day(2025, 1, 1), 2000, kOKasse, kOErloese, 0, "Neujahr");
    booking(day(2025, 12, 31), 300, kOKasse, kOBuero, 0, "Silvester");
    const DayNumber start = DayNumber(prefLong(QStringLiteral("TimeStart"), 0));
    const QString table =
        kontoJahresTabelle({kontoIdx(kOKasse), kontoIdx(kOErloese), kontoIdx(kOBuero)}, false, 2025, 2026);
    // Counter tab: the money account gets empty fields; the 19 % booking counts net.
    EXPECT_EQ(table, QStringLiteral("Jahr\tKasse\tErloese\tBuero\t\n"
                                    "2025\t\t20,00\t3,00\t\n"
                                    "2026\t\t100,00\t50,00\t\n"));
    EXPECT_EQ(kontoJahresTabelle({kontoIdx(kOKasse)}, true, 2025, 2026),
              QStringLiteral("Jahr\tKasse\t\n2025\t17,00\t\n2026\t26,50\t\n"));
    // The period and the figures are as before.
    EXPECT_EQ(prefLong(QStringLiteral("TimeStart"), 0), start);
    EXPECT_EQ(gruppen().results.slot[ProfitResults::kUmsatzBrutto], 11900);
}
