// The list output of the record lists on the demo firm, opened from the
// list's toolbar the way a user does: the default formats printed to a PDF
// (all rows of a range in list order, or only the marked ones), label
// sheets of 3 × 8 fields, and text files in the five encodings.

#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "contacts/PersonStore.h"
#include "contacts/ui/ClPersonList.h"
#include "controller/ClOrVi.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/text/TextEncoding.h"
#include "documents/ui/ClFakturList.h"
#include "output/ui/ClAusgabe.h"
#include "output/ui/ClGraphic.h"
#include "tests/app/AppFixture.h"
#include "tests/output/draw/PdfProbe.h"
#include "tests/support/TestPrompter.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <algorithm>

using namespace orv;
using namespace orv::test;

namespace {

// Runs the list output window as a user would and checks what comes out. Each test opens a list
// from the "Fenster" menu, clicks "Drucken" to get its ClAusgabe box, picks a format by name and
// then prints, previews or writes a file. Printing goes through a replaced print panel into one
// fixed PDF path, so a test that prints several times removes the old file before it relies on the
// new one. Which rows go out depends on bereichButton: the range when checked, the "Mark" flags of
// the records otherwise.
class ListOutputTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The print panel writes the printer's pages into a PDF file.
        ClGraphic::setPrintPanel([this](QPrinter &printer) {
            // Runs at each print, not here, so pdfPath() is worked out only when pages are really
            // written.
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdfPath());
            return true;
        });
    }
    void TearDown() override
    {
        // The panel is static in ClGraphic and its lambda holds this fixture's this pointer, so it
        // must go before the fixture does; otherwise a later print would call into a dead object.
        ClGraphic::setPrintPanel({});
        ClGraphic::forgetPrintSettings();
        AppTest::TearDown();
    }
    QString pdfPath() const { return dataFolder() + QStringLiteral("Liste.pdf"); }

    ClPersonList *openContacts()
    {
        chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
        return visibleWindow<ClPersonList>();
    }
    // The list output of the window through its toolbar's "Drucken".
    ClAusgabe *openOutput(QWidget *list)
    {
        clickToolbar(list, QStringLiteral("Print"));
        return visibleWindow<ClAusgabe>();
    }
    // Goes through all rows and clicks the one whose "Name" matches. The closing check catches a
    // name that is not in the list, but a failed ASSERT leaves only this helper, and the calling
    // test runs on.
    static void chooseFormat(ClAusgabe *box, const QString &name)
    {
        for (qsizetype row = 0; row < box->numberOfRows(); ++row)
            if (dicString(box->rowRecord(row), QStringLiteral("Name")) == name)
                clickRow(box->listView(), int(row));
        ASSERT_EQ(dicString(box->currentFormat(), QStringLiteral("Name")), name);
    }
    // Contacts "Etikett01" … of their own, marked.
    static void addMarkedContacts(ClPersonList *list, int count)
    {
        for (int n = 1; n <= count; ++n) {
            // A Dict shares its record with its copies, so the name and mark written through p
            // land in the contact the list will show.
            const Dict p = newPersDic(Dict());
            // Two digits with a leading zero, "Etikett01" to "Etikett26", keep all names the same
            // length, so their text order is also their number order.
            setDicStr(dicArray(p, QStringLiteral("PersAdrArray")).at(0).toDict(), QStringLiteral("Name1"),
                      QStringLiteral("Etikett%1").arg(n, 2, 10, QLatin1Char('0')));
            setDicBool(p, QStringLiteral("Mark"), true);
        }
        // Rebuilds the rows, so that disp(), which markedNames reads, includes the new contacts.
        list->calcDisp(0);
    }
    // The marked contacts' label names in list order.
    static QStringList markedNames(ClPersonList *list)
    {
        // Collected from disp() and not in order of creation: the label test expects the name at
        // position k in the k-th printed field.
        QStringList names;
        for (const Value &v : list->disp().items())
            if (dicBool(v.toDict(), QStringLiteral("Mark")))
                names << dicString(dicArray(v.toDict(), QStringLiteral("PersAdrArray")).at(0).toDict(),
                                   QStringLiteral("Name1"));
        return names;
    }
};

} // namespace

TEST_F(ListOutputTest, TheContactListPrintsThroughItsDefaultFormat)
{
    ClPersonList *list = openContacts();
    ASSERT_NE(list, nullptr);
    ClAusgabe *box = openOutput(list);
    ASSERT_NE(box, nullptr) << "the contact list's Drucken opened no list output";
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Personen/Firmen drucken/exportieren"));
    chooseFormat(box, QStringLiteral("Adressliste"));

    // All rows of the range, in the list's order.
    const qsizetype rows = list->disp().count();
    // Five rows give the marked rows 1 and 3 an unmarked neighbour on both sides, rows 0, 2 and 4.
    ASSERT_GE(rows, 5);
    // The end of the range is preset to the last row, so checking the range button alone prints
    // the whole list.
    EXPECT_EQ(box->bisField->text(), QString::number(rows));
    box->bereichButton->setChecked(true);
    clickToolbar(box, QStringLiteral("Print"));
    const QList<PdfWord> words = pdfWords(pdfPath());
    double lastY = 0.0;
    for (const Value &v : list->disp().items()) {
        const QString nr = dicString(v.toDict(), QStringLiteral("Nr"));
        const PdfWord word = pdfWord(words, nr);
        // Page 0 is demanded for each row because yMin is compared from one row to the next, which
        // means nothing across a page break.
        ASSERT_EQ(word.page, 0) << nr.toStdString() << " is not in the printed list";
        EXPECT_GT(word.yMin, lastY) << nr.toStdString() << " is out of the list's order";
        lastY = word.yMin;
    }
    // A word that is not found comes back with page -1; here the format's name must appear on the
    // paper.
    EXPECT_NE(pdfWord(words, QStringLiteral("Adressliste")).page, -1);

    // Without the range only the marked rows print.
    QFile::remove(pdfPath());
    box->bereichButton->setChecked(false);
    // Sets the flag on every row, to false as well, so marks already in the data cannot add rows
    // to the print.
    for (qsizetype row = 0; row < rows; ++row)
        setDicBool(list->disp().at(row).toDict(), QStringLiteral("Mark"), row == 1 || row == 3);
    clickToolbar(box, QStringLiteral("Print"));
    const QList<PdfWord> marked = pdfWords(pdfPath());
    for (qsizetype row = 0; row < rows; ++row) {
        const QString nr = dicString(list->disp().at(row).toDict(), QStringLiteral("Nr"));
        // Checks both directions: rows 1 and 3 must be found, and the others must not.
        EXPECT_EQ(pdfWord(marked, nr).page != -1, row == 1 || row == 3) << "row " << row;
    }

    // Nothing marked: the box says so and nothing is printed.
    QFile::remove(pdfPath());
    for (const Value &v : list->disp().items())
        setDicBool(v.toDict(), QStringLiteral("Mark"), false);
    TestPrompter prompter;
    prompter.expect(QStringLiteral("Bitte Datensätze markieren"), QStringLiteral("OK"));
    clickToolbar(box, QStringLiteral("Print"));
    EXPECT_FALSE(QFile::exists(pdfPath()));
    // A range beyond the rows is refused.
    prompter.expect(QStringLiteral("Falscher Bereich"), QStringLiteral("OK"));
    box->bereichButton->setChecked(true);
    // One past the last row is the smallest end that must be refused; this time the preview is
    // asked, not the printer.
    box->bisField->setText(QString::number(rows + 1));
    clickToolbar(box, QStringLiteral("Vorschau"));
    // Covers both messages, since the same prompter holds the step for the missing marks and the
    // one for the wrong range.
    EXPECT_EQ(prompter.pendingSteps(), 0);
}

TEST_F(ListOutputTest, LabelSheetsOfThreeByEight)
{
    ClPersonList *list = openContacts();
    ASSERT_NE(list, nullptr);
    // Clears the marks of the firm's own contacts, so that exactly the 26 new ones print: one full
    // sheet of 24 and 2 more.
    for (const Value &v : list->disp().items())
        setDicBool(v.toDict(), QStringLiteral("Mark"), false);
    addMarkedContacts(list, 26);
    ClAusgabe *box = openOutput(list);
    ASSERT_NE(box, nullptr);
    chooseFormat(box, QStringLiteral("Etiketten 3 × 8"));
    EXPECT_TRUE(box->startFeldField->isVisibleTo(box));
    box->startFeldField->setText(QStringLiteral("1"));
    clickToolbar(box, QStringLiteral("Print"));

    // 24 labels on the first sheet, 2 on the second; three to a row, each
    // row of labels 96 points (8 lines at 6 lines per inch) below the last.
    const QStringList names = markedNames(list);
    ASSERT_EQ(names.size(), 26);
    const QList<PdfWord> words = pdfWords(pdfPath());
    EXPECT_EQ(pdfPageCount(pdfPath()), 2);
    const PdfWord first = pdfWord(words, names.at(0));
    ASSERT_EQ(first.page, 0);
    // The columns lie 168 points apart (28 × 6), measured from where the first label really
    // landed, so the sheet's margins do not enter the check.
    const double columnX[] = {first.xMin, first.xMin + 28 * 6.0, first.xMin + 56 * 6.0};
    // Fields fill from left to right, then downwards. Label k = 23 is on page 0, column 2, row 7,
    // 672 points below the first; k = 25 is on page 1, column 1, row 0.
    for (int k = 0; k < names.size(); ++k) {
        SCOPED_TRACE(names.at(k).toStdString());
        const PdfWord word = pdfWord(words, names.at(k));
        EXPECT_EQ(word.page, k / 24);
        EXPECT_NEAR(word.xMin, columnX[k % 3], 1.0);
        EXPECT_NEAR(word.yMin, first.yMin + 96.0 * ((k % 24) / 3), 1.0);
    }

    // From field 5 on: one row of the sheet is used, the first label goes
    // into the middle, the third into the left field of the next row.
    for (const Value &v : list->disp().items())
        setDicBool(v.toDict(), QStringLiteral("Mark"), false);
    // Marks the first three label contacts in list order, skipping other contacts that may stand
    // between them.
    for (qsizetype row = 0, marked = 0; row < list->disp().count() && marked < 3; ++row)
        if (dicString(dicArray(list->disp().at(row).toDict(), QStringLiteral("PersAdrArray")).at(0).toDict(),
                      QStringLiteral("Name1"))
                .startsWith(QLatin1String("Etikett"))) {
            setDicBool(list->disp().at(row).toDict(), QStringLiteral("Mark"), true);
            ++marked;
        }
    const QStringList three = markedNames(list);
    box->startFeldField->setText(QStringLiteral("5"));
    QFile::remove(pdfPath());
    clickToolbar(box, QStringLiteral("Print"));
    const QList<PdfWord> shifted = pdfWords(pdfPath());
    const struct {
        int column, row;
    } at[] = {{1, 1}, {2, 1}, {0, 2}};
    // Fields count from 1 along the rows: field 5 has index 4, so column 4 % 3 = 1 and row 4 / 3 =
    // 1. Fields 6 and 7 follow at column 2 of row 1 and column 0 of row 2. Positions are still
    // measured from the first print's label.
    for (int k = 0; k < 3; ++k) {
        const PdfWord word = pdfWord(shifted, three.at(k));
        EXPECT_NEAR(word.xMin, columnX[at[k].column], 1.0) << k;
        EXPECT_NEAR(word.yMin, first.yMin + 96.0 * at[k].row, 1.0) << k;
    }

    // A sheet has 24 fields.
    TestPrompter prompter;
    prompter.expect(QStringLiteral("Das Blatt hat nur 24 Felder"), QStringLiteral("OK"));
    box->startFeldField->setText(QStringLiteral("25"));
    clickToolbar(box, QStringLiteral("Print"));
    EXPECT_EQ(prompter.pendingSteps(), 0);
}

TEST_F(ListOutputTest, TextFilesInFiveEncodings)
{
    ClPersonList *list = openContacts();
    ASSERT_NE(list, nullptr);
    for (const Value &v : list->disp().items())
        setDicBool(v.toDict(), QStringLiteral("Mark"), false);
    // Mixes characters that separate the encodings: ß, é and the umlauts exist in all of them, the
    // curly quotes, the dash and € not in Latin 1, and ł only in UTF-8.
    const QString name = QStringLiteral("Weiß „Café“ – 5 € äöü ł");
    const Dict p = newPersDic(Dict());
    setDicStr(dicArray(p, QStringLiteral("PersAdrArray")).at(0).toDict(), QStringLiteral("Name1"), name);
    setDicBool(p, QStringLiteral("Mark"), true);
    list->calcDisp(0);
    ClAusgabe *box = openOutput(list);
    ASSERT_NE(box, nullptr);
    chooseFormat(box, QStringLiteral("Adressliste"));
    const QString path = dataFolder() + QStringLiteral("Liste.csv");
    // Stands in for the file dialog and answers with the fixed path. It holds path by reference,
    // so path must outlive every click on "Datei".
    box->chooseFile = [&path](const QString &, const QString &, const QString &, const QString &) {
        return std::optional<QString>(path);
    };

    // Codesets 0 and 1 are both UTF-8, 0 with a byte order mark in front. The missing characters
    // stand in the order in which they occur in the name, as the question lists them.
    const struct {
        int codeset;
        QByteArray start;
        TextEncoding encoding;
        QString missing; // reported before writing, then written as "?"
    } cases[] = {
        {0, "\xEF\xBB\xBF", TextEncoding::Utf8, QString()},
        {1, QByteArray(), TextEncoding::Utf8, QString()},
        {2, QByteArray(), TextEncoding::Latin1, QStringLiteral("„“–€ł")},
        {3, QByteArray(), TextEncoding::Windows1252, QStringLiteral("ł")},
        {4, QByteArray(), TextEncoding::MacRoman, QStringLiteral("ł")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.codeset);
        QFile::remove(path);
        // Written into the format's own record, from which the box takes the encoding at the next
        // click on "Datei".
        setDicLong(box->currentFormat(), QStringLiteral("Codeset"), c.codeset);
        TestPrompter prompter;
        if (!c.missing.isEmpty())
            prompter.expect(QStringLiteral("„%1“").arg(c.missing), QStringLiteral("Trotzdem schreiben"));
        clickToolbar(box, QStringLiteral("Datei"));
        EXPECT_EQ(prompter.pendingSteps(), 0);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.startsWith(c.start));
        EXPECT_TRUE(bytes.contains(encodeText(name, c.encoding))) << bytes.toStdString();
        // The literal is the two UTF-8 bytes of ł, so it may turn up only in the files where
        // nothing is missing.
        EXPECT_EQ(bytes.contains("ł"), c.missing.isEmpty());
    }

    // Cancelled at the question, nothing is written.
    QFile::remove(path);
    // Latin 1 lacks five characters of the name, so the question is certain to come.
    setDicLong(box->currentFormat(), QStringLiteral("Codeset"), 2);
    TestPrompter prompter;
    prompter.expect(QStringLiteral("gibt es in ISO Latin 1 nicht"), QStringLiteral("Abbrechen"));
    clickToolbar(box, QStringLiteral("Datei"));
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(ListOutputTest, TheDocumentListSumsItsDocuments)
{
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openFakturierung"));
    auto *list = visibleWindow<ClFakturList>();
    ASSERT_NE(list, nullptr);
    ClAusgabe *box = openOutput(list);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Faktur drucken/exportieren"));
    chooseFormat(box, QStringLiteral("Belegliste"));
    box->bereichButton->setChecked(true);
    clickToolbar(box, QStringLiteral("Vorschau"));
    ASSERT_NE(box->preview(), nullptr);
    EXPECT_TRUE(box->preview()->isVisible());
    EXPECT_EQ(box->preview()->windowTitle(), QStringLiteral("Vorschau Listenausgabe"));
    // After the preview the output's position must equal the number of documents the list
    // displays, so none was left out.
    EXPECT_EQ(box->output().listPos, list->displayedCount);
}

// The address list prints a long town and a street with its house number
// whole: "28195 Freiburg im Breisgau", not "… Freiburg im Breisg".
TEST_F(ListOutputTest, TheAddressListPrintsLongTownsWhole)
{
    ClPersonList *list = openContacts();
    ASSERT_NE(list, nullptr);
    // Row 0 lies inside the preset range, so the changed address is among the previewed rows.
    const Dict contact = list->rowRecord(0);
    setPersAdrValue(contact, 0, QStringLiteral("Ort"), QStringLiteral("Freiburg im Breisgau"));
    setPersAdrValue(contact, 0, QStringLiteral("Strasse"), QStringLiteral("Kaiser-Joseph-Straße 255"));
    ClAusgabe *box = openOutput(list);
    ASSERT_NE(box, nullptr);
    chooseFormat(box, QStringLiteral("Adressliste"));
    box->bereichButton->setChecked(true);
    clickToolbar(box, QStringLiteral("Vorschau"));
    ASSERT_NE(box->preview(), nullptr);
    // Reads the texts from the preview's print items, so no PDF is needed.
    QStringList printed;
    for (const RowRecord &row : box->preview()->rows())
        for (const PrintItem &item : row.items)
            printed << item.text.text;
    // Compares the end of each text because the postal code may stand before the town: "28195
    // Freiburg im Breisgau" passes, a text ending in "Breisg" does not.
    for (const char *whole : {"Freiburg im Breisgau", "Kaiser-Joseph-Straße 255"})
        EXPECT_TRUE(std::any_of(printed.cbegin(), printed.cend(),
                                [whole](const QString &t) { return t.endsWith(QString::fromUtf8(whole)); }))
            << whole << " is cut: " << qPrintable(printed.join(u'|'));
}
