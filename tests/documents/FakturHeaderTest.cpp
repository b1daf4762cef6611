// What saving a document's header checks and writes beside the fields: the
// document and invoice numbers unique in their year, and the reminder as
// an event of the calendar folder.

#include "core/Globals.h"
#include "desktop/calendar/CalendarEvents.h"
#include "core/log/MessageList.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "documents/FakturHeader.h"
#include "documents/FakturKinds.h"
#include "tests/documents/DocumentsFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace orv::test {
namespace {

class FakturHeaderTest : public DocumentsTest {};

// Each case: the others in the store, then the edited record; whether the
// document number (and the invoice number) is reported as taken. A
// reminder carries the number and date of the invoice it reminds of.
TEST_F(FakturHeaderTest, DuplicateNumbersWithinTheirYear)
{
    const qint64 invoice = addDoc(kRechnung, day(2026, 2, 1), 12, 40);
    addDoc(kRechnung, day(2025, 6, 1), 30, 41); // last year
    const qint64 deleted = addDoc(kRechnung, day(2026, 2, 3), 31, 42);
    store().fakt(deleted).setDeleted(true);
    const qint64 credit = addDoc(kGutschrift, day(2026, 2, 4), 32, 43);

    struct Case {
        const char *what;
        DayNumber made;
        qint32 faktNr, rechNr;
        bool faktTaken, rechTaken;
        int kind = kRechnung;
    };
    const Case cases[] = {
        {"free numbers", day(2026, 3, 1), 13, 44, false, false},
        {"both taken this year", day(2026, 3, 1), 12, 40, true, true},
        {"the same numbers last year are free", day(2024, 3, 1), 12, 40, false, false},
        {"a deleted document's numbers are free", day(2026, 3, 1), 31, 42, false, false},
        {"last year's document number in this year", day(2026, 3, 1), 30, 41, false, false},
        {"a credit note's invoice number only counts with GutschriftRechNr", day(2026, 3, 1), 33, 43, false, false},
        {"a reminder of the invoice: its number and date", day(2026, 2, 1), 50, 40, false, false, kErinnerung},
        {"a reminder with the number on another day", day(2026, 2, 9), 50, 40, false, true, kMahnung},
    };
    for (const Case &c : cases) {
        FaktStruct edited{};
        edited.setFStatus(qint16(c.kind));
        edited.setDateOld(kRechnung, c.made);
        edited.setFFakt_nr(c.faktNr);
        edited.setFRech_nr(c.rechNr);
        EXPECT_EQ(duplicateFaktNrMessage(store(), -1, edited, Dict()).has_value(), c.faktTaken) << c.what;
        EXPECT_EQ(duplicateRechNrMessage(store(), -1, edited).has_value(), c.rechTaken) << c.what;
    }
    // The message names the number, the year and the highest number of it.
    FaktStruct edited = store().fakt(invoice);
    EXPECT_EQ(duplicateFaktNrMessage(store(), invoice, edited, store().faktDic(invoice)), std::nullopt) << "its own number is no duplicate";
    edited.setFFakt_nr(32);
    EXPECT_EQ(duplicateFaktNrMessage(store(), invoice, edited, store().faktDic(invoice)),
              QStringLiteral("|Fakturierungsnummer 32 existiert schon!||Höchste vergebene Nr. im Jahr 2026 = 32"));
    edited.setFRech_nr(43);
    EXPECT_EQ(duplicateRechNrMessage(store(), invoice, edited), std::nullopt);
    setPrefBool(QStringLiteral("GutschriftRechNr"), true);
    EXPECT_EQ(duplicateRechNrMessage(store(), invoice, edited),
              QStringLiteral("|Rechnungsnummer 43 existiert schon!||Höchste vergebene Nr. im Jahr 2026 = 43"));
    // A credit note is checked against the invoices of its own year.
    FaktStruct creditEdit = store().fakt(credit);
    creditEdit.setFRech_nr(40);
    EXPECT_TRUE(duplicateRechNrMessage(store(), credit, creditEdit).has_value());
}

TEST_F(FakturHeaderTest, TheReminderBecomesAnEventOfTheCalendarFolder)
{
    QTemporaryDir dir;
    setPrefValue(QString::fromLatin1(kCalendarFolderPref), dir.path());
    setPrefValue(QString::fromLatin1(kReminderCalendarPref), QStringLiteral("Orvidan"));
    const qint64 invoice = addDoc(kRechnung, day(2026, 3, 2), 12, 40);
    const Dict d = store().faktDic(invoice);
    setDicStr(d, QStringLiteral("Name"), QStringLiteral("Anna Meier"));
    setDicStr(d, QStringLiteral("Remark"), QStringLiteral("Zahlung prüfen"));
    setDicStr(d, QStringLiteral("calendarName"), QStringLiteral("Standard"));
    setDicDate(d, QStringLiteral("RemindTime"), *dateOfComponents(2026, 3, 20, 9, 0, 0));
    d.remove(QStringLiteral("Changed"));

    QStringList messages;
    setMessageSink([&](const QString &text, MessageColor) { messages << text; });
    updateFakturReminder(store(), d, invoice);
    setMessageSink(nullptr);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    const QString id = dicString(d, QStringLiteral("IcalId"));
    EXPECT_FALSE(id.isEmpty());
    EXPECT_TRUE(dicBool(d, QStringLiteral("Changed"))) << "a new event marks the document changed";
    const auto calendarText = [&] {
        QFile f(QDir(dir.path()).filePath(QStringLiteral("Orvidan.ics")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    EXPECT_TRUE(calendarText().contains(QStringLiteral("RE-40-Anna Meier"))) << calendarText().toStdString();
    EXPECT_TRUE(calendarText().contains(id));

    // Without a reminder the event goes.
    d.remove(QStringLiteral("RemindTime"));
    updateFakturReminder(store(), d, invoice);
    EXPECT_FALSE(d.contains(QStringLiteral("IcalId")));
    EXPECT_FALSE(calendarText().contains(id));
    delete g.eventStore;
    g.eventStore = nullptr;
}

} // namespace
} // namespace orv::test
