// The supplier invoice imports, each on a small file of its own format
// beside this test: the fields taken, the derived VAT rates and value
// dates, the member lookups and fault flags, the lines that are reported
// instead of stored, and an XML file that declares entities refused.

#include "modules/pexo/PexoImport.h"
#include "contacts/ClPerson.h"
#include "core/Globals.h"
#include "core/files/TextFile.h"
#include "core/money/VatTable.h"
#include "core/record/Accessors.h"
#include "core/text/TextEncoding.h"
#include "modules/pexo/ClPexo.h"
#include "tests/contacts/PersonFixture.h"
#include "tests/support/ImportSaves.h"

#include <QDate>
#include <QFile>

using namespace orv;
using namespace orv::test;

namespace {

// Day numbers count from 1 January 1904 as day 0, so day(10, 1, 2025) is 44205. The arguments run
// day, month, year, the reverse of QDate. An impossible date does not fail here: QDate::daysTo
// gives 0 for an invalid date.
DayNumber day(int d, int m, int y) { return DayNumber(QDate(1904, 1, 1).daysTo(QDate(y, m, d))); }

// Returns the raw bytes and leaves decoding to the caller: mail() reads them as Latin-1, while the
// XML test hands them to the reader as they are. EXPECT_TRUE does not stop the test, so a file
// that cannot be opened is named in the failure and then read as empty, and further checks fail
// after it.
QByteArray fixture(const char *name)
{
    QFile f(QStringLiteral(ORV_PEXO_FIXTURES "/") + QString::fromLatin1(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

class PexoImportTest : public PersonFixture {
protected:
    void SetUp() override
    {
        PersonFixture::SetUp();
        // The tests' fixed today. The value date checks depend on it: 15 and 25 January 2025 are 5
        // and 15 days after it, and new bookings must carry it as their create_date.
        g.date = day(10, 1, 2025);
        setDicBool(prefs, QStringLiteral("Euro"), true);
        ClPexo::adr4c()->setUp();
        // The one member the lookups can find. Z-7 and 5 come back as PexoZelm and PexoZahlStatus
        // of a booking, and 4711 as its herst_kd_nr. 5001 stands in the second field of the 81400
        // lines written out below, 4711 in the first field of the 81410 rows. Changing a value
        // here changes what those tests expect.
        person(0x0100'0001, QStringLiteral("100"), QStringLiteral("Radhaus Müller"),
               {{"PexoVerbandNr", Value(QStringLiteral("Z-7"))},
                {"RechStatus", Value(qint64(5))},
                {"PexoTormalNr", Value(qint64(5001))},
                {"PexoWendriNr", Value(qint64(4711))}});
        // The supplier contacts get consecutive links, clear of the member's. 81500 must stay out
        // of this list, because RefusedInputs needs a supplier without a contact.
        qint64 link = 0x0100'0010;
        for (const char *nr : {"80003", "81400", "81410", "81930"})
            person(link++, QString::fromLatin1(nr), QStringLiteral("Lieferant"));
    }
    static ClPexo &store() { return *ClPexo::adr4c(); }
    // The index is the booking's row in the store, not a line of the imported file: lines that are
    // refused take no row. Only the dictionary texts are read here; amounts, dates and flags are
    // in rec(i).
    static QString text(qint64 i, const char *key) { return dicString(store().pexoDic(i), QString::fromLatin1(key)); }
    static QString mail(const char *name) { return decodeText(fixture(name), TextEncoding::Latin1); }
};

} // namespace

TEST_F(PexoImportTest, MailFormat0)
{
    // One message is for the line that cannot be read and is left out, the other for the faults of
    // bookings that are stored all the same. With the last argument false both are shown; with
    // true the faults are only recorded, while unreadable lines are still reported.
    prompter.expect(QStringLiteral("Ungültiges Ziffern-Zeichen x"), QStringLiteral("OK"));
    prompter.expect(QStringLiteral("Kundennr. 999 Zweirad Ost ist nicht in der Kundendatei"), QStringLiteral("OK"));
    const PexoImportResult r =
        parseSupplierMail(store(), PexoMailFormat::Format0, QStringLiteral("80003"), mail("mail80003.txt"), false);
    // The counts are asserted, not just expected, because the checks below index rows 0 to 2.
    ASSERT_EQ(r.imported, 3);
    EXPECT_EQ(r.problems, QStringList{QStringLiteral("Zeile 2: Ungültiges Ziffern-Zeichen x")});
    ASSERT_EQ(store().count(), 3);
    const PexoStruct &a = store().rec(0);
    EXPECT_EQ(text(0, "PexoName"), QStringLiteral("Radhaus Müller"));
    EXPECT_EQ(text(0, "PexoLiefNr"), QStringLiteral("80003"));
    EXPECT_EQ(text(0, "PexoHerstRechNr"), QStringLiteral("R-100"));
    EXPECT_EQ(text(0, "PexoZelm"), QStringLiteral("Z-7"));
    EXPECT_EQ(dicLong(store().pexoDic(0), QStringLiteral("PexoZahlStatus")), 5);
    EXPECT_EQ(a.herst_kd_nr(), 4711);
    EXPECT_EQ(a.rech_date(), day(15, 1, 2025));
    EXPECT_FALSE(a.valuta());
    EXPECT_EQ(a.brutto(), 11900);
    // Rates are kept in hundredths of a percent. A net amount of 10000 and a gross amount of 11900
    // differ by 1900, which is 19 % of the net and is stored as 1900.
    EXPECT_EQ(a.mwst(), 1900);
    EXPECT_FALSE(a.error());
    EXPECT_EQ(a.mail_nr(), 1);
    EXPECT_EQ(a.create_date(), g.date);

    const PexoStruct &credit = store().rec(1);
    // A credit is stored with its sign, flagged and given a remark, not dropped. Its rate stays
    // positive: where net and gross are both negative, their difference divided by the net is
    // positive again.
    EXPECT_EQ(credit.brutto(), -5000);
    EXPECT_EQ(credit.mwst(), 1900);
    EXPECT_TRUE(credit.valuta());
    EXPECT_EQ(credit.valuta_date(), day(28, 2, 2025));
    EXPECT_TRUE(credit.error());
    EXPECT_EQ(text(1, "PexoBemerk"), QStringLiteral("Rechnungsbetrag <= € 0,-"));
    // The flagged booking has -2 as its payment status, where the first booking took the 5 from
    // its member's RechStatus.
    EXPECT_EQ(dicLong(store().pexoDic(1), QStringLiteral("PexoZahlStatus")), -2);
    EXPECT_EQ(r.faults.size(), 2);

    // The booking belongs to member 100 but keeps the name Rad Süd, so the contact's name Radhaus
    // Müller does not replace it.
    EXPECT_EQ(text(2, "PexoName"), QStringLiteral("Rad Süd"));
    EXPECT_EQ(text(2, "PexoKundNr"), QStringLiteral("100"));
    // 7,60 %: the derived rate keeps its decimals and is not brought to a whole percent.
    EXPECT_EQ(store().rec(2).mwst(), 760);
    EXPECT_EQ(store().rec(2).mail_nr(), 1);
}

TEST_F(PexoImportTest, MailFormat1AndTheNextBatch)
{
    // This booking takes row 0, so the imported ones are rows 1 to 3. Its batch number 41 makes
    // the import use 42 for all its bookings; in the empty store of MailFormat0 the number was 1.
    store().rec(store().newPexoRecord()).setMail_nr(41);
    const PexoImportResult r =
        parseSupplierMail(store(), PexoMailFormat::Format1, QStringLiteral("81400"), mail("mail81400.txt"), true);
    ASSERT_EQ(r.imported, 3) << "the heading is skipped, member number 0 ends the import";
    ASSERT_EQ(store().count(), 4);
    EXPECT_EQ(text(1, "PexoHerstRechNr"), QStringLiteral("RE-2001/A"));
    EXPECT_EQ(text(1, "PexoKundNr"), QStringLiteral("100"));
    for (qint64 i = 1; i <= 3; ++i) {
        EXPECT_EQ(store().rec(i).mail_nr(), 42);
        EXPECT_EQ(store().rec(i).mwst(), 1900);
        EXPECT_EQ(store().rec(i).skonto(), 300);
    }
    EXPECT_EQ(store().rec(1).brutto(), 11900) << "an empty value date leaves the amount in its field";
    EXPECT_FALSE(store().rec(1).valuta());
    // The two value dates lie on either side of the limit for the flag without marking its exact
    // day: 15 January is too near to 10 January, 25 January is far enough.
    EXPECT_FALSE(store().rec(2).valuta()) << "5 days after today";
    EXPECT_TRUE(store().rec(2).error());
    EXPECT_TRUE(store().rec(3).valuta()) << "15 days after today";
    EXPECT_EQ(store().rec(3).valuta_date(), day(25, 1, 2025));
    EXPECT_EQ(r.faults.size(), 1) << "quiet: recorded, not shown";
}

TEST_F(PexoImportTest, MailFormat3)
{
    prompter.expect(QStringLiteral("Kundennr. 998 Niemand"), QStringLiteral("OK"));
    const PexoImportResult r =
        parseSupplierMail(store(), PexoMailFormat::Format3, QStringLiteral("81930"), mail("mail81930.txt"), false);
    ASSERT_EQ(r.imported, 2);
    EXPECT_EQ(text(0, "PexoOrt"), QStringLiteral("12345 Velostadt"));
    EXPECT_EQ(store().rec(0).brutto(), 25050);
    // The expected rate is taken from the VAT table and not written as a number, so the check
    // follows the table when its rates change.
    EXPECT_EQ(store().rec(0).mwst(), vatRateOfSlot(2));
    EXPECT_EQ(store().rec(0).herst_kd_nr(), 4711);
    EXPECT_EQ(store().rec(1).rech_date(), day(16, 1, 2025));
    // A member that is not found does not cost the booking: it counts among the two imported and
    // carries the fault flag.
    EXPECT_TRUE(store().rec(1).error());
}

TEST_F(PexoImportTest, SupplierCsv)
{
    prompter.expect(QStringLiteral("Zeile 5"), QStringLiteral("OK"));
    prompter.expect(QStringLiteral("Rechnungsbetrag <= € 0,-"), QStringLiteral("OK"));
    const PexoImportResult r =
        importSupplierCSV(store(), QStringLiteral("81410"),
                          readText(QStringLiteral(ORV_PEXO_FIXTURES "/csv81410.csv"), std::nullopt), false);
    ASSERT_EQ(r.imported, 3);
    ASSERT_EQ(r.problems.size(), 1);
    EXPECT_TRUE(r.problems.first().startsWith(QStringLiteral("Zeile 5: ")));
    EXPECT_EQ(text(0, "PexoKundNr"), QStringLiteral("100"));
    EXPECT_EQ(text(0, "PexoName"), QStringLiteral("Radhaus Müller"));
    EXPECT_EQ(text(0, "PexoHerstRechNr"), QStringLiteral("WR-1"));
    EXPECT_EQ(store().rec(0).brutto(), 123456);
    EXPECT_EQ(store().rec(0).mwst(), 1900);
    // This row and the next mark the edge of the flag: 32 days set it, 31 do not. The value date
    // is the invoice date plus the days, here 15 January + 32 = 16 February 2025.
    EXPECT_TRUE(store().rec(0).valuta()) << "32 days";
    EXPECT_EQ(store().rec(0).valuta_date(), day(15, 1, 2025) + 32);
    EXPECT_FALSE(store().rec(1).valuta()) << "31 days";
    EXPECT_EQ(store().rec(1).brutto(), -250);
    EXPECT_TRUE(store().rec(1).error());
    // Rounding would give 100 here. Amounts lose their third decimal, whereas a VAT rate with
    // three decimals refuses its row, as RefusedInputs shows.
    EXPECT_EQ(store().rec(2).brutto(), 99) << "the last line without line end counts; 0,999 is cut";
    EXPECT_EQ(store().rec(2).mwst(), 700);
    EXPECT_TRUE(store().rec(2).error());
    EXPECT_EQ(text(2, "PexoBemerk"), QStringLiteral("Kundennummer ist nicht in der Kundendatei"));
}

// The import saves its bookings in one step once the last is made and
// before it reports the lines it could not read and the faults it found.
TEST_F(PexoImportTest, SupplierCsvSavesOnceBeforeItsReport)
{
    prompter.expect(QStringLiteral("Zeile 5"), QStringLiteral("OK"));
    prompter.expect(QStringLiteral("Rechnungsbetrag <= € 0,-"), QStringLiteral("OK"));
    // Must exist before the import starts. The function describes the state at the moment of
    // saving, so the text tells how many bookings were made and how many messages had been shown
    // by then.
    const ImportSaves saves(
        [this] { return QStringLiteral("%1 Buchungen, %2 Meldungen").arg(store().count()).arg(prompter.shown().size()); });
    importSupplierCSV(store(), QStringLiteral("81410"),
                      readText(QStringLiteral(ORV_PEXO_FIXTURES "/csv81410.csv"), std::nullopt), false);
    EXPECT_EQ(saves.text(), "3 Buchungen, 0 Meldungen");
    // Shows that both messages did come after the save. Without this check, 0 Meldungen would also
    // fit an import that reports nothing at all.
    EXPECT_EQ(prompter.pendingSteps(), 0);
}

TEST_F(PexoImportTest, SupplierXml)
{
    prompter.expect(QStringLiteral("Kundennr. 999 Unbekannt"), QStringLiteral("OK"));
    // No supplier number is passed, unlike in the mail and CSV imports; 81700 comes out of the
    // import itself, and no contact of that number is set up in this fixture.
    const PexoImportResult r = readPexoXML(store(), fixture("xml81700.xml"), false);
    ASSERT_EQ(r.imported, 2);
    EXPECT_EQ(text(0, "PexoKundNr"), QStringLiteral("100"));
    EXPECT_EQ(text(0, "PexoLiefNr"), QStringLiteral("81700"));
    EXPECT_EQ(text(0, "PexoOrt"), QStringLiteral("12345 Velostadt"));
    EXPECT_EQ(text(0, "PexoRechStatus"), QStringLiteral("offen"));
    const PexoStruct &a = store().rec(0);
    EXPECT_EQ(a.herst_kd_nr(), 777);
    EXPECT_EQ(a.skonto(), 300);
    EXPECT_EQ(a.valuta_date(), day(28, 2, 2025));
    EXPECT_EQ(a.rech_date(), day(15, 1, 2025));
    EXPECT_EQ(a.brutto(), 11900);
    EXPECT_EQ(a.mwst(), 1900);
    EXPECT_EQ(text(1, "PexoKundNr"), QStringLiteral("999"));
    EXPECT_EQ(text(1, "PexoOrt"), QStringLiteral("12345 Velostadt")) << "postal code and town carry over";
    // The first row's net amount is 10000, as its gross of 11900 and rate of 1900 imply. Measured
    // against that, a gross of 10700 gives 700. A reader that cleared its values between rows
    // would lose the net and with it this rate.
    EXPECT_EQ(store().rec(1).mwst(), 700) << "the net amount carries over";
    EXPECT_FALSE(store().rec(1).valuta());
    EXPECT_TRUE(store().rec(1).error());
}

TEST_F(PexoImportTest, RefusedInputs)
{
    // No supplier contact: nothing but the message.
    prompter.expect(QStringLiteral("Lieferant. 81500"), QStringLiteral("OK"));
    // The same text gives three bookings in MailFormat0, so the missing contact alone causes the
    // refusal. -1 means that the import was refused as a whole; 0, as in the cases further down,
    // means that it ran and stored nothing.
    EXPECT_EQ(parseSupplierMail(store(), PexoMailFormat::Format0, QStringLiteral("81500"), mail("mail80003.txt"), true)
                  .imported,
              -1);
    // A text the mail formats cannot take.
    prompter.expect(QStringLiteral("Text kann nicht importiert werden"), QStringLiteral("OK"));
    // The character U+4E2D does not exist in Latin-1, the encoding the mail texts are read in. The
    // result -1 shows that the whole text is turned away, not just its line.
    EXPECT_EQ(
        parseSupplierMail(store(), PexoMailFormat::Format0, QStringLiteral("80003"), QStringLiteral("a;\u4e2d"), true)
            .imported,
        -1);
    // Entities are not expanded.
    prompter.expect(QStringLiteral("Entitäten"), QStringLiteral("OK"));
    // The entity is both declared and used, so a reader that expanded it would find a row with the
    // name aaaa.
    const QByteArray bomb = "<?xml version=\"1.0\"?><!DOCTYPE INVOIC [<!ENTITY a \"aaaa\">]>"
                            "<INVOIC><row><NameKU>&a;</NameKU></row></INVOIC>";
    EXPECT_EQ(readPexoXML(store(), bomb, true).imported, 0);
    // A gross amount beyond what a booking holds is reported, not cut.
    prompter.expect(QStringLiteral("Ungültiger Betrag"), QStringLiteral("OK"));
    // 99.999.999,00 is 9,999,999,900 cents, more than the 2,147,483,647 a signed 32-bit number can
    // hold.
    const PexoImportResult big = importSupplierCSV(
        store(), QStringLiteral("81410"), QStringLiteral("4711;A;B;x;O;R;15.01.2025;0;0;19;99.999.999,00;\n"), true);
    EXPECT_EQ(big.imported, 0);
    EXPECT_EQ(big.problems.size(), 1);
    EXPECT_EQ(store().count(), 0);
    // A name longer than a text of the program may be refuses its line.
    prompter.expect(QStringLiteral("hat 1.001 Zeichen"), QStringLiteral("OK"));
    // 1001 characters is the first length over the limit of 1.000. The message counts fields from
    // 1 and quotes only the beginning of the text.
    const PexoImportResult longName = importSupplierCSV(
        store(), QStringLiteral("81410"), QStringLiteral("4711;%1;B;x;O;R;15.01.2025;0;0;19;10,00;\n").arg(QString(1001, u'n')),
        true);
    EXPECT_EQ(longName.imported, 0);
    EXPECT_EQ(longName.problems, QStringList{QStringLiteral("Zeile 1: Feld 2 „nnnnnnnnnnnnnnnnnnnn…“ hat 1.001 Zeichen, "
                                                            "höchstens 1.000")});
    // Percentages keep to 0 to 100,00 % with two decimals: a cash discount
    // of 700 % is not cut to the booking's 16 bits, a VAT rate of 19,999 %
    // not rounded to 20 %; each row is reported and left out.
    prompter.expect(QStringLiteral("Skonto „700“ liegt außerhalb von 0,00 % bis 100,00 %"), QStringLiteral("OK"));
    // 700 % would be 70000 hundredths. Cut to 16 bits that leaves 70000 - 65536 = 4464, a
    // believable but wrong discount of 44,64 %.
    const PexoImportResult skonto =
        readPexoXML(store(),
                    "<?xml version=\"1.0\"?><INVOIC><row><NummerKU>777</NummerKU><Skonto>700</Skonto>"
                    "<Rechnungsdatum>15.01.2025</Rechnungsdatum><Brutto>119,00</Brutto></row></INVOIC>",
                    true);
    EXPECT_EQ(skonto.imported, 0);
    EXPECT_EQ(store().count(), 0);
    prompter.expect(QStringLiteral("MwSt-Satz „19,999“ hat mehr als zwei Nachkommastellen"), QStringLiteral("OK"));
    const PexoImportResult vat = importSupplierCSV(
        store(), QStringLiteral("81410"), QStringLiteral("4711;A;B;x;O;R;15.01.2025;0;0;19,999;119,00;\n"), true);
    EXPECT_EQ(vat.imported, 0);
    EXPECT_EQ(store().count(), 0);
    // A net amount of 0 gives VAT 0 and the fault flag.
    const PexoImportResult r = parseSupplierMail(store(), PexoMailFormat::Format0, QStringLiteral("80003"),
                                                 QStringLiteral("A;B;1;R;1;150125;000000;0;11900;100\n"), true);
    ASSERT_EQ(r.imported, 1);
    // Exactly one booking, so none of the refused inputs above has left anything in the store.
    EXPECT_EQ(store().count(), 1);
    EXPECT_EQ(store().rec(0).mwst(), 0);
    EXPECT_TRUE(store().rec(0).error());
}

// A mail line of supplier 81400 without its tenth (unused) field is cut
// short: reported and left out; the lines around it are imported, the
// last one also without a line end.
TEST_F(PexoImportTest, MailFormat1NeedsItsLastField)
{
    // The third line ends with a semicolon, which makes its tenth field present though empty; the
    // second stops after the amount and has only nine. The field has to be there, but need not
    // contain anything. This local text hides the fixture's helper of the same name within the
    // test.
    const QString text = QStringLiteral("Radhaus;5001;Radhaus;RE-1;;x;15.01.2025;;10,00;z\n"
                                        "Radhaus;5001;Radhaus;RE-2;;x;15.01.2025;;20,00\n"
                                        "Radhaus;5001;Radhaus;RE-3;;x;15.01.2025;;30,00;");
    prompter.expect(QStringLiteral("Feld 10 fehlt"), QStringLiteral("OK"));
    const PexoImportResult r = parseSupplierMail(store(), PexoMailFormat::Format1, QStringLiteral("81400"), text, true);
    EXPECT_EQ(r.imported, 2);
    EXPECT_EQ(r.problems, QStringList{QStringLiteral("Zeile 2: Feld 10 fehlt")});
    ASSERT_EQ(store().count(), 2);
    EXPECT_EQ(store().rec(0).brutto(), 1000);
    EXPECT_EQ(store().rec(1).brutto(), 3000);
}

// A text longer than a text of the program may be refuses its mail line or
// XML row, named, as in the CSV file; the lines after it are imported.
TEST_F(PexoImportTest, OverlongTextsRefuseTheirLine)
{
    const QString name(1001, u'n');
    prompter.expect(QStringLiteral("Zeile 1: Feld 1 „nnnnnnnnnnnnnnnnnnnn…“ hat 1.001 Zeichen"), QStringLiteral("OK"));
    // The lines differ only in their first field, so the length of the name alone decides. The
    // variable hides the fixture's mail() in this test.
    const PexoImportResult mail = parseSupplierMail(
        store(), PexoMailFormat::Format0, QStringLiteral("80003"),
        QStringLiteral("%1;B;1;R;1;150125;000000;10000;11900;100\nA;B;1;R;1;150125;000000;10000;11900;100\n").arg(name),
        true);
    EXPECT_EQ(mail.imported, 1);
    EXPECT_EQ(mail.problems, QStringList{QStringLiteral("Zeile 1: Feld 1 „nnnnnnnnnnnnnnnnnnnn…“ hat 1.001 Zeichen, "
                                                        "höchstens 1.000")});
    ASSERT_EQ(store().count(), 1);
    EXPECT_EQ(text(0, "PexoName"), QStringLiteral("A"));

    prompter.expect(QStringLiteral("Zeile 1: NameKU „nnnnnnnnnnnnnnnnnnnn…“ hat 1.001 Zeichen"), QStringLiteral("OK"));
    const QString row = QStringLiteral("<row><NummerKU>100</NummerKU><NameKU>%1</NameKU>"
                                       "<Rechnungsdatum>15.01.2025</Rechnungsdatum><Brutto>119,00</Brutto></row>");
    // Both rows are inserted in one arg() call, so the inserted text is not searched for place
    // markers again. The XML header names no encoding and is therefore read as UTF-8, which
    // toUtf8() supplies.
    const PexoImportResult xml = readPexoXML(
        store(), QStringLiteral("<?xml version=\"1.0\"?><INVOIC>%1%2</INVOIC>").arg(row.arg(name), row.arg(QStringLiteral("B"))).toUtf8(),
        true);
    EXPECT_EQ(xml.imported, 1);
    EXPECT_EQ(xml.problems, QStringList{QStringLiteral("Zeile 1: NameKU „nnnnnnnnnnnnnnnnnnnn…“ hat 1.001 Zeichen, "
                                                       "höchstens 1.000")});
    // The booking from the mail above is still in row 0, so the XML booking is the second.
    ASSERT_EQ(store().count(), 2);
    EXPECT_EQ(text(1, "PexoName"), QStringLiteral("B"));
}
