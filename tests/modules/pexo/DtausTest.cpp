// The DTAUS run over the marked bookings: the bytes of the file against
// the record layout, the grouping and its purposes, the character set and
// the control sums, and the runs that must leave no file and no flag.

#include "modules/pexo/Dtaus.h"
#include "contacts/ClPerson.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/time/DateText.h"
#include "framework/FirmStores.h"
#include "modules/pexo/ClPexo.h"
#include "tests/contacts/PersonFixture.h"
#include "tests/support/TestPrompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace orv;
using namespace orv::test;

namespace {

// Follows a payment run from marked bookings to the bytes on disk. member() makes a contact with
// bank data, booking() adds a marked booking that names its member by customer number, and run()
// starts makeDTAUSFiles with prepared answers in place of the save panels. The files written to
// the temporary directory are read back and cut into fields with at(), whose positions count from
// 1. Results also stay in the bookings as flags, so a further run within a test starts from what
// the one before has collected.
class DtausTest : public PersonFixture {
protected:
    void SetUp() override
    {
        PersonFixture::SetUp();
        // The run writes this day into the dtaus_date of the bookings it collects.
        g.date = 44500;
        setDicBool(prefs, QStringLiteral("Euro"), true);
        ClPexo::adr4c()->setUp();
        // Every booking names this supplier. Its Bemerk2 text "VW" comes back at the start of the
        // purpose of a payment that covers a single booking.
        person(0x0100'0001, QStringLiteral("80003"), QStringLiteral("Velowerk"),
               {{"Bemerk2", Value(QStringLiteral("VW"))}});
    }
    static ClPexo &store() { return *ClPexo::adr4c(); }
    // Einzugsart 1 sends the member's debits to the Einzug file; tests that want the Abbuchung
    // file set it to 2 afterwards.
    static Dict member(qint64 link, const QString &nr, const QString &name, const QString &blz, const QString &konto)
    {
        return person(link, nr, name, {{"Einzugsart", Value(qint64(1))}, {"BLZ", Value(blz)}, {"Konto", Value(konto)}});
    }
    // A marked booking of the member at the supplier 80003.
    static qint64 booking(const QString &kundNr, Amount brutto, qint16 skonto, qint32 rechNr)
    {
        const qint64 i = store().newPexoRecord();
        PexoStruct &r = store().rec(i);
        r.setBrutto(brutto);
        r.setSkonto(skonto);
        r.setRech_nr(rechNr);
        r.setMark(true);
        setDicStr(store().pexoDic(i), QStringLiteral("PexoKundNr"), kundNr);
        setDicStr(store().pexoDic(i), QStringLiteral("PexoLiefNr"), QStringLiteral("80003"));
        return i;
    }
    // Membership needs both halves: the group's name and link in the shared group list, and the
    // same link in the person's index set. The set is made new here, so it holds this one group
    // only.
    static void group(const Dict &p, const QString &name, qint64 link)
    {
        const Dict grp = Dict::make();
        setDicStr(grp, QStringLiteral("Name"), name);
        setDicLong(grp, QStringLiteral("Link"), link);
        ClPerson::adr4c()->groupArray().append(Value(grp));
        const IndexSet set = IndexSet::make();
        set.add(quint64(link));
        p.insert(QStringLiteral("GroupIdxSet"), Value(set));
    }
    // Runs with the answers of the save panels; the titles asked.
    int run(QList<std::optional<QString>> answers)
    {
        return makeDTAUSFiles(store(),
                              {QStringLiteral("Radverbund eG"), QStringLiteral("12345678"), QStringLiteral("1234567")},
                              [this, &answers](const QString &title) {
                                  titles << title;
                                  return answers.isEmpty() ? std::optional<QString>() : answers.takeFirst();
                              });
    }
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    // A file that cannot be opened reads as empty, so a missing file shows up in the size checks.
    static QByteArray read(const QString &p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QByteArray at(const QByteArray &file, int pos, int len) { return file.mid(pos - 1, len); }
    QStringList titles;
    QTemporaryDir dir;
};

} // namespace

// The two bookings of member 100 become one payment and the booking of member 200 a second one.
// The checks then walk through the header, both payment records and the closing record.
TEST_F(DtausTest, OneDebitFileByTheRecordLayout)
{
    member(0x0100'0002, QStringLiteral("100"), QStringLiteral("Müller Zweirad"), QStringLiteral("87654321"),
           QStringLiteral("1000"));
    member(0x0100'0003, QStringLiteral("200"), QStringLiteral("Radhaus Ost"), QStringLiteral("11111111"),
           QStringLiteral("999"));
    booking(QStringLiteral("100"), 10000, 300, 5);
    booking(QStringLiteral("200"), 5000, 0, 9);
    booking(QStringLiteral("100"), 10000, 300, 7);
    // Record 1 is the booking of member 200; its print date is expected in that payment's purpose.
    store().rec(1).setDruck_date(44490);

    ASSERT_EQ(run({path("DTAUS.txt")}), 0);
    EXPECT_EQ(titles, QStringList{QStringLiteral("DTAUS Lastschrift (Einzug) erstellen")});
    const QByteArray file = read(path("DTAUS.txt"));
    // 128 bytes of header, two payments of 256 bytes each and 128 bytes of closing record make
    // 768.
    ASSERT_EQ(file.size(), 768);
    EXPECT_TRUE(file.startsWith("0128ALK12345678")) << file.left(20).constData();
    EXPECT_EQ(at(file, 16, 8), "00000000");
    EXPECT_EQ(at(file, 24, 27), "RADVERBUND EG              ");
    EXPECT_EQ(at(file, 61, 10), "0001234567");
    EXPECT_EQ(at(file, 128, 1), "1");

    const QByteArray c1 = file.mid(128, 256), c2 = file.mid(384, 256);
    // The length field says 187 although the record takes up 256 bytes, which is why the second
    // payment starts at offset 384 and not right after byte 187.
    EXPECT_EQ(at(c1, 1, 5), "0187C");
    EXPECT_EQ(at(c1, 14, 8), "87654321");
    EXPECT_EQ(at(c1, 22, 10), "0000001000");
    EXPECT_EQ(at(c1, 45, 5), "05000");
    EXPECT_EQ(at(c1, 51, 11), "00000000000");
    EXPECT_EQ(at(c1, 62, 8), "12345678");
    EXPECT_EQ(at(c1, 70, 10), "0001234567");
    // Each booking of 10000 less 3 % gives 9700, and the two together 19400. The discount comes
    // off before the amounts are added up.
    EXPECT_EQ(at(c1, 80, 11), "00000019400");
    // The umlaut becomes two letters before the text is padded to 27, so the field keeps its
    // width.
    EXPECT_EQ(at(c1, 94, 27), "MUELLER ZWEIRAD            ");
    EXPECT_EQ(at(c1, 156, 27), "ABR.5, ABR.7               ");
    EXPECT_EQ(at(c1, 183, 5), "1  00");
    EXPECT_EQ(at(c1, 188, 29), "00" + QByteArray(27, ' '));
    EXPECT_EQ(at(c2, 45, 5), "05000");
    EXPECT_EQ(at(c2, 80, 11), "00000005000");
    // With a single booking there is room for the supplier's short text and the print date; the
    // payment above, with two bookings, lists only the settlement numbers.
    EXPECT_EQ(at(c2, 156, 27), ("VW ABR.9 " + dtausText(dayNumberText(44490, 1))).leftJustified(27, ' '));

    const QByteArray e = file.mid(640);
    EXPECT_EQ(at(e, 1, 10), "0128E     ");
    // The closing record repeats the content as control sums: 2 payments, accounts 1000 + 999 =
    // 1999, bank codes 87654321 + 11111111 = 98765432, and amounts 19400 + 5000 = 24400.
    EXPECT_EQ(at(e, 11, 7), "0000002");
    EXPECT_EQ(at(e, 18, 13), "0000000000000");
    EXPECT_EQ(at(e, 31, 17), "00000000000001999");
    EXPECT_EQ(at(e, 48, 17), "00000000098765432");
    EXPECT_EQ(at(e, 65, 13), "0000000024400");
    EXPECT_EQ(at(e, 78, 51), QByteArray(51, ' '));

    // All three bookings are flagged, also the two that share one payment.
    for (qint64 i = 0; i < 3; ++i) {
        EXPECT_TRUE(store().rec(i).kunde_bezahlt()) << i;
        EXPECT_TRUE(store().rec(i).dtaus()) << i;
        EXPECT_EQ(store().rec(i).dtaus_date(), 44500) << i;
    }
}

TEST_F(DtausTest, RefusedBeforeAnythingIsWritten)
{
    struct Case {
        const char *blz;
        const char *konto;
        const char *message;
    };
    // Each case spoils one value of the second member: a bank code with 7 digits, an account with
    // 11, no account at all, and a letter within a bank code of the right length.
    const Case cases[] = {
        {"1111111", "999", "Bankleitzahl muss 8 Ziffern haben"},
        {"11111111", "12345678901", "Kontonummer muss 1 bis 10 Ziffern haben"},
        {"11111111", "", "Kontonummer fehlt"},
        {"1111111A", "999", "Bankleitzahl muss 8 Ziffern haben"},
    };
    member(0x0100'0002, QStringLiteral("100"), QStringLiteral("Müller Zweirad"), QStringLiteral("87654321"),
           QStringLiteral("1000"));
    const Dict second = member(0x0100'0003, QStringLiteral("200"), QStringLiteral("Radhaus Ost"), QString(), QString());
    booking(QStringLiteral("100"), 10000, 300, 5);
    booking(QStringLiteral("200"), 5000, 0, 9);
    // The first member's data is valid throughout. That no panel is asked and its booking stays
    // unflagged shows that all members are checked before the first file is started.
    for (const Case &c : cases) {
        setDicStr(second, QStringLiteral("BLZ"), QString::fromLatin1(c.blz));
        setDicStr(second, QStringLiteral("Konto"), QString::fromLatin1(c.konto));
        prompter.expect(QString::fromUtf8(c.message), QStringLiteral("OK"));
        EXPECT_EQ(run({path("DTAUS.txt")}), -1) << c.message;
        EXPECT_TRUE(titles.isEmpty()) << c.message;
        EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::Files)) << c.message;
        for (qint64 i = 0; i < 2; ++i)
            EXPECT_FALSE(store().rec(i).kunde_bezahlt() || store().rec(i).dtaus()) << c.message;
    }
    // A member missing from the contacts stops the run as well.
    booking(QStringLiteral("300"), 100, 0, 1);
    // The second member gets valid data again, so the unknown number 300 is the only reason left
    // to refuse.
    setDicStr(second, QStringLiteral("BLZ"), QStringLiteral("11111111"));
    setDicStr(second, QStringLiteral("Konto"), QStringLiteral("999"));
    prompter.expect(QStringLiteral("Kundennr. 300"), QStringLiteral("OK"));
    EXPECT_EQ(run({path("DTAUS.txt")}), -1);
    EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::Files));
}

// Four members take four different ways: one payment for each settlement number, a joint debit in
// the second file, a credit, and a sum of zero that yields no payment.
TEST_F(DtausTest, GroupsPurposesAndTheCreditFile)
{
    const Dict einzel = member(0x0100'0002, QStringLiteral("100"), QStringLiteral("Einzel GmbH"),
                               QStringLiteral("87654321"), QStringLiteral("1"));
    // Membership in the group of this name is what splits the member's bookings; without it 5 and
    // 7 would be one payment of 3000.
    group(einzel, QStringLiteral("einzelabrechnung/lieferant"), 0x0100'0050);
    const Dict viele = member(0x0100'0003, QStringLiteral("200"), QStringLiteral("Viele KG"),
                              QStringLiteral("11111111"), QStringLiteral("2"));
    setDicLong(viele, QStringLiteral("Einzugsart"), 2);
    member(0x0100'0004, QStringLiteral("300"), QStringLiteral("Gutschrift AG"), QStringLiteral("22222222"),
           QStringLiteral("3"));
    member(0x0100'0005, QStringLiteral("400"), QStringLiteral("Null OHG"), QStringLiteral("33333333"),
           QStringLiteral("4"));
    booking(QStringLiteral("100"), 1000, 0, 5);
    booking(QStringLiteral("100"), 2000, 0, 7);
    for (qint32 nr = 1; nr <= 6; ++nr)
        booking(QStringLiteral("200"), 100, 0, nr);
    booking(QStringLiteral("300"), 10000, 0, 1);
    // 10000 - 30000 leaves -20000, so the member is owed money and belongs in the credit file.
    booking(QStringLiteral("300"), -30000, 0, 1);
    booking(QStringLiteral("400"), 500, 0, 1);
    booking(QStringLiteral("400"), -500, 0, 1);

    ASSERT_EQ(run({path("einzug.txt"), path("abbuchung.txt"), path("gutschrift.txt")}), 0);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("DTAUS Lastschrift (Einzug) erstellen"),
                                   QStringLiteral("DTAUS Lastschrift (Abbuchung) erstellen"),
                                   QStringLiteral("DTAUS Gutschrift erstellen")}));
    const QByteArray einzug = read(path("einzug.txt"));
    // The members 300 and 400 also have Einzugsart 1, but neither adds a payment here; only the
    // two of member 100 are in the file.
    ASSERT_EQ(einzug.size(), 128 + 2 * 256 + 128) << "one payment per settlement number";
    EXPECT_EQ(at(einzug.mid(128), 80, 11), "00000001000");
    EXPECT_TRUE(at(einzug.mid(128), 156, 27).startsWith("VW ABR.5 "));
    EXPECT_TRUE(at(einzug.mid(384), 156, 27).startsWith("VW ABR.7 "));
    const QByteArray abbuchung = read(path("abbuchung.txt"));
    ASSERT_EQ(abbuchung.size(), 512);
    EXPECT_EQ(at(abbuchung.mid(128), 45, 5), "04000");
    EXPECT_EQ(at(abbuchung.mid(128), 80, 11), "00000000600");
    // Six settlement numbers do not fit the 27 characters, so the purpose names the first four and
    // ends in dots, while the amount still covers all six bookings.
    EXPECT_EQ(at(abbuchung.mid(128), 156, 27), "ABR.1,2,3,4...             ");
    const QByteArray gutschrift = read(path("gutschrift.txt"));
    ASSERT_EQ(gutschrift.size(), 512);
    EXPECT_EQ(at(gutschrift, 6, 2), "GK");
    EXPECT_EQ(at(gutschrift.mid(128), 45, 5), "51000");
    // The credit stands in the file as a positive amount; its direction shows in the "GK" of the
    // header and in the key 51000.
    EXPECT_EQ(at(gutschrift.mid(128), 80, 11), "00000020000");
    // Every booking collected, the group of sum 0 too.
    for (qint64 i = 0; i < store().count(); ++i)
        EXPECT_TRUE(store().rec(i).kunde_bezahlt()) << i;
}

TEST_F(DtausTest, ACancelledSecondPanelKeepsOnlyTheFirstFile)
{
    const Dict a = member(0x0100'0002, QStringLiteral("100"), QStringLiteral("Einzug"), QStringLiteral("87654321"),
                          QStringLiteral("1"));
    const Dict b = member(0x0100'0003, QStringLiteral("200"), QStringLiteral("Abbuchung"), QStringLiteral("11111111"),
                          QStringLiteral("2"));
    setDicLong(b, QStringLiteral("Einzugsart"), 2);
    booking(QStringLiteral("100"), 1000, 0, 1);
    booking(QStringLiteral("200"), 1000, 0, 1);
    // The result is -1 although the first file is complete: it was written and its booking flagged
    // before the second panel was asked. Cancelling does not take that back.
    EXPECT_EQ(run({path("einzug.txt"), std::nullopt}), -1);
    const QByteArray einzug = read(path("einzug.txt"));
    EXPECT_EQ(einzug.size(), 512);
    EXPECT_TRUE(store().rec(0).kunde_bezahlt());
    EXPECT_FALSE(store().rec(1).kunde_bezahlt());
    EXPECT_FALSE(store().rec(1).dtaus());

    // Run again with both bookings still marked: the member collected by
    // the first file is named and left out, only the debit order's 10,00
    // is written, and the first file stays as it was.
    ASSERT_TRUE(store().rec(0).mark() && store().rec(1).mark());
    titles.clear();
    {
        // A prompter of its own for this run lets pendingSteps() show that the expected box really
        // came up; no step may be left over.
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Einzug Kundennr. 100: 10,00 (DTAUS-Datei vom ") + dayNumberText(g.date, 1) +
                         QStringLiteral(")"),
                     QStringLiteral("Weglassen"));
        // One answer is enough, because nothing remains for the Einzug file and the first panel
        // asked is the one for the Abbuchung file.
        EXPECT_EQ(run({path("abbuchung.txt")}), 0);
        EXPECT_EQ(boxes.pendingSteps(), 0);
    }
    EXPECT_EQ(titles, QStringList{QStringLiteral("DTAUS Lastschrift (Abbuchung) erstellen")});
    const QByteArray abbuchung = read(path("abbuchung.txt"));
    ASSERT_EQ(abbuchung.size(), 512) << "one payment";
    EXPECT_EQ(at(abbuchung.mid(128), 80, 11), "00000001000");
    EXPECT_EQ(read(path("einzug.txt")), einzug);
    EXPECT_TRUE(store().rec(1).dtaus());

    // A third run finds nothing left to collect and writes nothing.
    titles.clear();
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("schon eingezogen oder bezahlt"), QStringLiteral("OK"));
        EXPECT_EQ(run({path("nochmal.txt")}), -1);
        EXPECT_EQ(boxes.pendingSteps(), 0);
    }
    EXPECT_TRUE(titles.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path("nochmal.txt")));
}

// A symbolic link lying at the chosen name (to a file elsewhere) is
// replaced by the payment file; the file it pointed at stays as it was.
TEST_F(DtausTest, ALinkAtTheChosenNameIsReplacedNotWrittenThrough)
{
    member(0x0100'0002, QStringLiteral("100"), QStringLiteral("Einzug"), QStringLiteral("87654321"),
           QStringLiteral("1"));
    booking(QStringLiteral("100"), 1000, 0, 1);
    QTemporaryDir outsideDir;
    // The target lies in a directory of its own, away from the one the run writes to.
    const QString outside = outsideDir.filePath(QStringLiteral("fremd.txt"));
    {
        // The file closes at the end of this block, so its content is on disk before the run
        // starts.
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("fremde Daten");
    }
    ASSERT_TRUE(QFile::link(outside, path("DTAUS.txt")));
    ASSERT_EQ(run({path("DTAUS.txt")}), 0);
    // Reading the chosen name would give 512 bytes through a link as well. Only this check and the
    // unchanged target tell a replaced link from one that was followed.
    EXPECT_FALSE(QFileInfo(path("DTAUS.txt")).isSymLink());
    EXPECT_EQ(read(path("DTAUS.txt")).size(), 512);
    EXPECT_EQ(read(outside), "fremde Daten");
}

TEST(DtausText, CharacterSetAndDigitSums)
{
    EXPECT_EQ(dtausText(QStringLiteral("Müller Zweirad")), "MUELLER ZWEIRAD");
    EXPECT_EQ(dtausText(QStringLiteral("Öl & Straße, 5 % $ * / x.-+")), "OEL & STRASSE, 5 % $ * / X.-+");
    // A character outside the set becomes one star each, so the text keeps its length there; only
    // umlauts and ß grow to two letters.
    EXPECT_EQ(dtausText(QStringLiteral("é!ä\u20ac")), "**AE*");
    // addDigitString adds in place and lines the numbers up at the right, so numbers of different
    // length can follow each other: 1000 + 999 gives 1999 with leading zeros.
    QByteArray sum(17, '0');
    addDigitString(sum, "1000");
    addDigitString(sum, "999");
    EXPECT_EQ(sum, "00000000000001999");
    QByteArray full(17, '9');
    addDigitString(full, "1");
    EXPECT_EQ(full, QByteArray(17, '0')) << "a carry beyond 17 digits is dropped";
    EXPECT_TRUE(isDtausBankCode(QStringLiteral("12345678")));
    // A bank code needs exactly the full 8 digits, while an account may be as short as one digit
    // but not empty.
    EXPECT_FALSE(isDtausBankCode(QStringLiteral("1234567")));
    EXPECT_TRUE(isDtausAccount(QStringLiteral("1")));
    EXPECT_FALSE(isDtausAccount(QStringLiteral("")));
}
