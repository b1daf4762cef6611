// The clearing file of the book trade: the exact characters of the header
// and the detail lines, credit notes, what is left out, and the refusal of
// values wider than their columns, which leaves the whole file unwritten.

#include "modules/extras/BagClearing.h"

#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "documents/FakturKinds.h"
#include "tests/documents/DocumentsFixture.h"

using namespace orv;
using namespace orv::test;

namespace {

// The members are public, and store() is made public too, because the case tables below change
// them through a BagClearingTest reference from inside lambdas.
class BagClearingTest : public DocumentsTest {
public:
    using DocumentsTest::store;

    BagClearingTest()
    {
        // Rates are in hundredths of a percent, so slot 1 is 7 % and slot 2 is 19 %. The slot
        // numbers given to addMarked() refer to this table.
        firmState.vatTable = {0, 700, 1900, 0, 0, 0, 0};
        // The last value is the discount in hundredths of a percent: 200 takes 2 % off, as the
        // expected amounts show.
        addZahlart(3, 30, 10, 200);
        customer = addPerson(40, QStringLiteral("Buchhandlung am Dom"));
        // The member number makes the customer part of the clearing; it has to have five digits.
        setDicLong(customer, QStringLiteral("ZurvBAGNr"), 54321);
    }
    // The table is global state, so it is emptied again for the tests that follow.
    ~BagClearingTest() override { firmState.vatTable = {}; }

    // A marked document of the customer with the gross sums per slot.
    qint64 addMarked(int kind, qint32 faktNr, qint32 rechNr, std::initializer_list<std::pair<int, Amount>> slots)
    {
        const qint64 i = addDoc(kind, day(2026, 3, 2), faktNr, rechNr);
        FaktStruct &f = store().fakt(i);
        f.setFPersLink(40);
        f.setFZahlartLink(3);
        f.setMark(true);
        for (const auto &[slot, gross] : slots)
            ClFaktur::setMwstBrutto(store().faktDic(i), slot, gross);
        return i;
    }

    // Uses the sender as it stands at the time of the call, so a case can change it first. The
    // fixed day gives the header its 20260302.
    BagClearingFile build() { return buildBagClearing(store(), sender, day(2026, 3, 2)); }

    BagSender sender{QStringLiteral("12345"), QStringLiteral("Buch & Co"), QStringLiteral("0421 123456")};
    Dict customer;
};

} // namespace

TEST_F(BagClearingTest, WritesTheHeaderAndOneLinePerVatSlot)
{
    // Two VAT slots make two detail lines of one invoice. The header adds them up: 107,00 + 119,00
    // = 226,00, written as 0000022600 with the count 000002.
    const qint64 invoice = addMarked(kRechnung, 5, 17, {{1, 10700}, {2, 11900}});
    store().fakt(invoice).setFlag(kSkonto, true);
    const BagClearingFile file = build();
    ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();
    // In a detail line the two member numbers are followed by the gross sum and VAT rate (00010700
    // 0700), then the discount and the amount after it (200 00010486). 2 % off 107,00 is 104,86,
    // and off 119,00 it is 116,62.
    const QString expected =
        QStringLiteral("1212345 0000022600 000002 0000000000 000000 50 20260302 EUR  Buch & Co    0421 123456     12345"
                       "\r\n"
                       "8112345 54321 000107000700 20000010486   0203261603260000000017                 \r\n"
                       "8112345 54321 000119001900 20000011662   0203261603260000000017                 \r\n");
    EXPECT_EQ(file.text.toStdString(), expected.toStdString());
    for (const QString &line : file.text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        EXPECT_EQ(line.size(), line.startsWith(QStringLiteral("12")) ? 95 : 80);
    // The invoice is listed once although it fills two lines.
    EXPECT_EQ(file.exported, QList<qint64>{invoice});
}

TEST_F(BagClearingTest, ACreditNoteShowsNoDiscountAndTheFullAmount)
{
    const qint64 credit = addMarked(kGutschrift, 9, 0, {{2, 5950}});
    // The discount flag is set all the same, to show that it has no effect on a credit note.
    store().fakt(credit).setFlag(kSkonto, true);
    const BagClearingFile file = build();
    const QStringList lines = file.text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    // The 35 characters after the sender's number are two pairs of sum and count, the first for
    // invoices and the second for credit notes. Only the second is filled.
    EXPECT_EQ(lines.at(0).mid(8, 35), QStringLiteral("0000000000 000000 0000005950 000001"));
    // Compared with an invoice line, 85 replaces 81, the two member numbers change places, and 999
    // stands where the discount would be, followed by the full 59,50.
    EXPECT_EQ(lines.at(1),
              QStringLiteral("8554321 12345 000059501900 99900005950   0203261603260000000009   52            "));
}

TEST_F(BagClearingTest, LeavesOutWhatIsNotToBeExported)
{
    // The one document that passes every condition; its number 11 is looked for at the end. Each
    // of the others fails on a single point.
    addMarked(kRechnung, 1, 11, {{2, 1190}});
    const qint64 exported = addMarked(kRechnung, 2, 12, {{2, 1190}});
    store().fakt(exported).setFlag(kBagBezahlt, true);
    const qint64 unmarked = addMarked(kRechnung, 3, 13, {{2, 1190}});
    store().fakt(unmarked).setMark(false);
    addMarked(kAngebot, 4, 0, {{2, 1190}}); // neither invoice nor credit note
    // This person gets no member number, so the invoice moved to it below is left out without an
    // error.
    addPerson(41, QStringLiteral("Kein Mitglied"));
    store().fakt(addMarked(kRechnung, 5, 15, {{2, 1190}})).setFPersLink(41);
    const BagClearingFile file = build();
    EXPECT_EQ(file.detailLines, 1);
    EXPECT_EQ(file.exported.size(), 1);
    EXPECT_TRUE(file.text.contains(QStringLiteral("0000000011")));
}

TEST_F(BagClearingTest, AValueWiderThanItsColumnRefusesTheWholeFile)
{
    // Each spoil function breaks one value, and the message is a part of the error expected for
    // it.
    struct Case {
        const char *what;
        std::function<void(BagClearingTest &)> spoil;
        const char *message;
    };
    // A million is 100000000 in hundredths, nine digits for a column of eight. "Buchhandlung X"
    // has 14 characters for a column of 13.
    const Case cases[] = {
        {"six-digit member number of the customer",
         [](BagClearingTest &t) { setDicLong(t.customer, QStringLiteral("ZurvBAGNr"), 123456); }, "nicht fünfstellig"},
        {"four-digit own member number", [](BagClearingTest &t) { t.sender.memberNumber = QStringLiteral("1234"); },
         "BAG-Mitgliedsnummer (Einstellungen, Seite „BAG-Abrechnung“) muss fünfstellig"},
        {"a name of 14 characters", [](BagClearingTest &t) { t.sender.name = QStringLiteral("Buchhandlung X"); }, "13"},
        {"a gross sum of a million",
         [](BagClearingTest &t) { ClFaktur::setMwstBrutto(t.store().faktDic(t.store().count() - 1), 1, 100000000); },
         "passt nicht"},
        {"a contact that is gone", [](BagClearingTest &t) { t.store().fakt(t.store().count() - 1).setFPersLink(99); },
         "Kunde fehlt"},
    };
    for (const Case &c : cases) {
        const qint64 first = addMarked(kRechnung, 1, 11, {{2, 1190}});
        // The cases that spoil a document reach it as count() - 1, so this one must be added last.
        // The invoice before it stays good and must still not be written.
        addMarked(kRechnung, 2, 12, {{2, 2380}});
        c.spoil(*this);
        const BagClearingFile file = build();
        EXPECT_TRUE(file.text.isEmpty()) << c.what;
        EXPECT_TRUE(file.exported.isEmpty()) << c.what;
        EXPECT_TRUE(file.error.contains(QString::fromUtf8(c.message))) << c.what << ": " << file.error.toStdString();
        // The next case starts from a clean store.
        store().fakt(first).setMark(false);
        // addMarked() appends, so the second invoice is at first + 1. Unmarked documents are not
        // exported, which keeps them out of the next case.
        store().fakt(first + 1).setMark(false);
        setDicLong(customer, QStringLiteral("ZurvBAGNr"), 54321);
        sender = BagSender{QStringLiteral("12345"), QStringLiteral("Buch & Co"), QStringLiteral("0421 123456")};
    }
}

// Columns are bytes of the UTF-8 file: a sender name with umlauts is
// padded by its bytes, so the telephone and the member number stay in
// their columns; a name that fits in characters but not in bytes is
// refused.
TEST_F(BagClearingTest, TheHeaderCountsBytesOfNamesWithUmlauts)
{
    // One invoice serves all the cases, so building a file must not stop it from being exported
    // again.
    addMarked(kRechnung, 5, 17, {{2, 11900}});
    struct Case {
        const char *name;
        const char *phone;
        const char *message; // when refused
    };
    const Case cases[] = {
        {"Bücherstube", "0421 123456", nullptr},        // 11 characters, 12 bytes
        {"Bücher Ä Ö Ü", "0421 123456", "13 Stellen"},  // 12 characters, 16 bytes
        {"Bücherstube Ä", "0421 123456", "13 Stellen"}, // 13 characters, 15 bytes
        {"Buch & Co", "0421 123456 üü", "15 Stellen"},  // 14 characters, 16 bytes
        {"Bücherst Äx", "0421 1234567 ü", nullptr},     // 13 and 15 bytes exactly
    };
    for (const Case &c : cases) {
        sender.name = QString::fromUtf8(c.name);
        sender.telephone = QString::fromUtf8(c.phone);
        const BagClearingFile file = build();
        if (c.message) {
            EXPECT_TRUE(file.text.isEmpty()) << c.name;
            EXPECT_TRUE(file.error.contains(QString::fromUtf8(c.message)))
                << c.name << ": " << file.error.toStdString();
            // The check of the sender alone has to give the same text as the refused file.
            EXPECT_EQ(bagSenderProblem(sender), file.error) << c.name;
            continue;
        }
        ASSERT_TRUE(file.error.isEmpty()) << c.name << ": " << file.error.toStdString();
        // Converted to bytes before it is cut, because the columns below are counted in bytes and
        // an umlaut takes two.
        const QByteArray header = file.text.toUtf8().split('\r').at(0);
        ASSERT_EQ(header.size(), 95) << c.name;
        // Positions 62-74 the name, 75-89 the telephone, 90 a blank, 91-95 the member number.
        EXPECT_EQ(header.mid(61, 13), QByteArray(c.name).leftJustified(13, ' ')) << c.name;
        EXPECT_EQ(header.mid(74, 15), QByteArray(c.phone).leftJustified(15, ' ')) << c.name;
        EXPECT_EQ(header.mid(89, 6), QByteArray(" 12345")) << c.name;
        // Splitting at the line feed leaves the carriage return on the line, hence 81. mid(1, 1)
        // picks the first line after the header.
        for (const QByteArray &line : file.text.toUtf8().split('\n').mid(1, 1))
            EXPECT_EQ(line.size(), 81) << "a detail line is 80 bytes before CR LF";
    }
}
