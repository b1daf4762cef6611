#include "output/documents/CsvExports.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/time/TimeBase.h"
#include "documents/FakturKinds.h"

#include <QDateTime>
#include "tests/output/documents/DocumentOutputFixture.h"

namespace orv::test {
namespace {

// An RFC 4180 reader with ";" as separator: the fields of each line.
QList<QStringList> readCsv(const QString &text)
{
    QList<QStringList> lines;
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // A doubled quote inside a quoted field stands for one quote, and the extra ++i skips
            // its second half. The text "Müller; ""Sohn""" thus reads as Müller; "Sohn", with the
            // last of the three closing quotes ending the quoted part.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                // Inside quotes a separator or a line feed is ordinary text and splits nothing.
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u';') {
            // Appended even when empty, so a;;b gives three fields and the column positions hold.
            fields << field;
            field.clear();
        } else if (c == u'\n') {
            // Only a line feed completes a line. Text after the last one stays in field and
            // fields, where the check at the end finds it.
            fields << field;
            lines << fields;
            fields.clear();
            field.clear();
        } else {
            field += c;
        }
    }
    // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function that returns void.
    EXPECT_FALSE(quoted) << "a quoted field runs to the end";
    EXPECT_TRUE(field.isEmpty() && fields.isEmpty()) << "the last line has no line feed";
    return lines;
}

DayNumber dayOf(int year, int month, int day)
{
    return dayNumberOfDate(Date::fromDateTime(QDateTime(QDate(year, month, day), QTime(12, 0))));
}

class CsvExportsTest : public DocumentOutputTest {
protected:
    // A shipment to a contact whose name holds the separator and quotes and
    // whose street holds a line break.
    qint64 shipment()
    {
        const Dict p = addPerson(7, QStringLiteral("Müller; \"Sohn\""));
        setDicStr(p, QStringLiteral("KundenNr"), QStringLiteral("10007"));
        // Both address entries get the same values, so the result does not depend on which of them
        // an export reads.
        for (int e = 0; e < 2; ++e) {
            const Dict entry = dicArray(p, QStringLiteral("PersAdrArray")).at(e).toDict();
            setDicStr(entry, QStringLiteral("Name1"), QStringLiteral("Müller; \"Sohn\""));
            setDicStr(entry, QStringLiteral("Strasse"), QStringLiteral("Hinterhof 3\nAufgang B"));
            setDicStr(entry, QStringLiteral("PLZ"), QStringLiteral("28195"));
            setDicStr(entry, QStringLiteral("Ort"), QStringLiteral("Bremen"));
        }
        const qint64 doc = addDoc(kRechnung);
        store().fakt(doc).setFPersLink(7);
        // One weight serves two exports: DHL writes 2500 as 2,5 and DPD as 3.
        setDicObject(store().faktDic(doc), QStringLiteral("Gewicht"), Value(2500.0));
        return doc;
    }
};

TEST_F(CsvExportsTest, EveryLineKeepsItsColumnsWhateverTheValuesHold)
{
    const qint64 doc = shipment();
    // The separator also sits in a setting, so the sender's columns need quoting as much as the
    // customer's.
    setPrefObject(QStringLiteral("DHLAbsenderName1"), Value(QStringLiteral("Schreiber; Söhne")));
    const struct {
        CsvExportKind kind;
        qsizetype columns;
        qsizetype nameColumn;
    } cases[] = {{CsvExportKind::Faktur, 14, 5}, {CsvExportKind::Dhl, 19, 9}, {CsvExportKind::Dpd, 70, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(csvExportName(c.kind).toStdString());
        const QList<QStringList> lines = readCsv(csvExportText(c.kind, store(), {doc}));
        // The sizes are asserted before at() is used, which must not be called with an index out
        // of range.
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines.at(0).size(), c.columns);
        ASSERT_EQ(lines.at(1).size(), c.columns);
        EXPECT_EQ(lines.at(1).at(c.nameColumn), QStringLiteral("Müller; \"Sohn\""));
    }
    const QList<QStringList> dhl = readCsv(csvExportText(CsvExportKind::Dhl, store(), {doc}));
    EXPECT_EQ(dhl.at(0).at(5), QStringLiteral("Absender Straße und Hausnummer"));
    EXPECT_EQ(dhl.at(1).at(2), QStringLiteral("Schreiber; Söhne"));
    EXPECT_EQ(dhl.at(1).at(11), QStringLiteral("Hinterhof 3|Aufgang B")); // the engine's line mark
    EXPECT_EQ(dhl.at(1).at(12), QStringLiteral("28195"));
    EXPECT_EQ(dhl.at(1).at(16), QStringLiteral("2,5")); // the weight divided by 1000
    EXPECT_EQ(dhl.at(1).at(17), QStringLiteral("V01PAK"));
    const QList<QStringList> dpd = readCsv(csvExportText(CsvExportKind::Dpd, store(), {doc}));
    EXPECT_EQ(dpd.at(0).at(69), QStringLiteral("Proaktive Benachrichtigung - E-Mail"));
    EXPECT_EQ(dpd.at(1).at(15), QStringLiteral("3")); // whole kilograms, rounded up
}

TEST_F(CsvExportsTest, ThePaymentDateColumnIsEmptyUntilTheDocumentIsPaid)
{
    const qint64 doc = shipment();
    // An unpaid invoice with a due date: no payment date.
    store().fakt(doc).setDateOld(kRechnung, dayOf(2026, 3, 2));
    // The due date differs from the later payment date, so a column filled from the wrong one
    // would show 16.03.26 here.
    setDicDate(store().faktDic(doc), QStringLiteral("ValutaDate"), dateOfDayNumber(dayOf(2026, 3, 16)));
    QList<QStringList> lines = readCsv(csvExportText(CsvExportKind::Faktur, store(), {doc}));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0).at(10), QStringLiteral("Zahldatum"));
    // A null QString equals an empty one in Qt, so this accepts an empty field.
    EXPECT_EQ(lines.at(1).at(10), QString());
    setDicDate(store().faktDic(doc), QStringLiteral("ZahlungDate"), dateOfDayNumber(dayOf(2026, 3, 20)));
    lines = readCsv(csvExportText(CsvExportKind::Faktur, store(), {doc}));
    EXPECT_EQ(lines.at(1).at(10), QStringLiteral("20.03.26"));
}

TEST_F(CsvExportsTest, WithoutMarksOnlyTheHeaderAndWithoutCustomerEmptyCustomerFields)
{
    // Compares the raw text, which also fixes the column order and the line feed after the header.
    EXPECT_EQ(csvExportText(CsvExportKind::Faktur, store(), {}),
              QStringLiteral("Status;Datum;Fakt-Nr;Rech-Nr;Kunden-Nr.;Name;Keine Mwst;Land;Umst-ID;Zahlungsart;"
                             "Zahldatum;Bemerkung;Netto;Brutto\n"));
    // No contact is linked to this document, unlike one from shipment().
    const qint64 doc = addDoc(kRechnung);
    const QList<QStringList> lines = readCsv(csvExportText(CsvExportKind::Dhl, store(), {doc}));
    ASSERT_EQ(lines.size(), 2);
    ASSERT_EQ(lines.at(1).size(), 19);
    EXPECT_EQ(lines.at(1).at(9), QString());
    EXPECT_EQ(lines.at(1).at(0), QStringLiteral("K:  F: ***")); // a draft has no number yet
    // Column 8 is the sender's country, so it is filled even without a customer.
    EXPECT_EQ(lines.at(1).at(8), QStringLiteral("DEU"));
}

// The firm's own name and address stand in for the DHL sender only while
// none of the sender settings is filled; once one is, each is taken as it
// stands, an empty one too.
TEST_F(CsvExportsTest, TheDhlSenderIsTheFirmUntilASenderSettingIsFilled)
{
    const qint64 doc = shipment();
    setPrefObject(QStringLiteral("OwnerFirma"), Value(QStringLiteral("Bürobedarf Schreiber GmbH")));
    setPrefObject(QStringLiteral("OwnerStreet"), Value(QStringLiteral("Am Markt 5")));
    setPrefObject(QStringLiteral("OwnerOrt"), Value(QStringLiteral("28195 Bremen")));
    // Exports anew on each call and so sees settings changed in between. The seven columns from 2
    // on are three name lines, street, postcode, town and country.
    const auto sender = [&] {
        const QList<QStringList> lines = readCsv(csvExportText(CsvExportKind::Dhl, store(), {doc}));
        return lines.at(1).mid(2, 7);
    };
    const QStringList firm = sender();
    EXPECT_EQ(firm.at(0), QStringLiteral("Bürobedarf Schreiber GmbH"));
    // OwnerOrt holds postcode and town in one value; the export splits "28195 Bremen" into two
    // columns.
    EXPECT_EQ(firm.mid(3), (QStringList{QStringLiteral("Am Markt 5"), QStringLiteral("28195"), QStringLiteral("Bremen"),
                                        QStringLiteral("DEU")}));

    setPrefObject(QStringLiteral("DHLAbsenderName3"), Value(QStringLiteral("Versandlager")));
    setPrefObject(QStringLiteral("DHLAbsenderPLZ"), Value(QStringLiteral("28199")));
    // The owner settings are still filled, yet name, street and town come out empty. The country
    // stays DEU, although no sender setting gives it.
    EXPECT_EQ(sender(), (QStringList{QString(), QString(), QStringLiteral("Versandlager"), QString(),
                                     QStringLiteral("28199"), QString(), QStringLiteral("DEU")}));
}

TEST(CsvField, QuotesLikeRfc4180AndDropsLineBreaks)
{
    // The flag forces quotes, but a separator or a quote in the value brings them without it. A CR
    // LF pair counts as one break and leaves one blank, not two.
    const struct {
        const char *value;
        bool quoted;
        const char *written;
    } cases[] = {
        {"Bremen", false, "Bremen"},
        {"Bremen", true, "\"Bremen\""},
        {"a;b", false, "\"a;b\""},
        {"sagt \"ja\"", false, "\"sagt \"\"ja\"\"\""},
        {"Zeile 1\r\nZeile 2\nZeile 3", false, "Zeile 1 Zeile 2 Zeile 3"},
        {"", true, "\"\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(csvField(QString::fromUtf8(c.value), c.quoted), QString::fromUtf8(c.written)) << c.value;
}

} // namespace
} // namespace orv::test
