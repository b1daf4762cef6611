// The document output: refusals that leave the document alone, numbering
// once, the PDF filed under "PDFs/<title>.pdf" and what it shows, printing
// through the print panel, mails that only count when handed over, titles
// and file names.

#include "articles/ArtikelRecord.h"
#include "articles/ArtikelStore.h"
#include "articles/ClArtikel.h"
#include "contacts/PersonAccessors.h"
#include "core/Globals.h"
#include "core/files/AtomicFile.h"
#include "core/log/MessageList.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/time/TimeBase.h"
#include "documents/FakturArticleStore.h"
#include "documents/FakturKinds.h"
#include "documents/FakturTitle.h"
#include "documents/FormArtklDic.h"
#include "output/ui/ClGraphic.h"
#include "platform/Workspace.h"
#include "tests/documents/ui/FormularFixture.h"
#include "tests/output/draw/PdfProbe.h"
#include "tests/support/TestPrompter.h"

#include <QDir>
#include <QFile>
#include <QPrinter>

namespace orv::test {
namespace {

class FakturOutputTest : public FormularTest {
protected:
    // A negative position means the fixture's invoice; a default argument cannot name a non-static
    // member, so -1 takes its place.
    int output(FormOutputMode mode, qint64 fPos = -1)
    {
        return outputFaktur(store(), fPos < 0 ? invoice : fPos, mode, BatchPosition::Single, nullptr);
    }
    // The name is made from the numbers and the status the document has at the moment of the call.
    // Asked before the output, it would give the title of the draft, not the name the PDF was
    // filed under.
    QString filedPdf(qint64 fPos) const
    {
        return pdfFolder() +
               titleFileName(fakturTitle(*ClFaktur::adr4c(), fPos, ClFaktur::adr4c()->fakt(fPos).fStatus()),
                             QStringLiteral("pdf"));
    }
};

TEST_F(FakturOutputTest, RefusalsLeaveTheDocumentUnchanged)
{
    struct Case {
        const char *name;
        int kind;
        qint64 contact;
        QString message;
    };
    const QList<Case> cases{
        {"no contact", kRechnung, 0, QStringLiteral("Bitte erst einen Kunden anwählen")},
        {"no lines", kAngebot, 7, QStringLiteral("Im Formular befinden sich keine Artikel")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Neither document has lines. The one without a contact is nevertheless refused for its
        // contact, so that check comes first.
        const qint64 doc = addDoc(c.kind);
        store().fakt(doc).setFPersLink(qint32(c.contact));
        // A copy of the whole record, so a number, date or flag set before the refusal would show
        // in the comparison.
        const QByteArray before(store().fakt(doc).bytes(), faktfield::kSize);
        TestPrompter boxes;
        boxes.expect(c.message, QStringLiteral("OK"));
        EXPECT_EQ(output(FormOutputMode::InvoiceOnly, doc), -1);
        EXPECT_EQ(QByteArray(store().fakt(doc).bytes(), faktfield::kSize), before);
        // The refusal comes before any rows are built for printing.
        EXPECT_EQ(builds, 0);
    }

    // Without print formats nothing is issued.
    const auto builder = fakturOutputHooks().buildRows;
    // Emptying the hook stands for print formats that are not loaded. It is put back below, since
    // the letter at the end needs it again.
    fakturOutputHooks().buildRows = {};
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Druckformate der Formulare sind nicht geladen"), QStringLiteral("OK"));
        EXPECT_EQ(output(FormOutputMode::InvoiceOnly), -1);
        // The invoice itself is complete, so the 0 shows that the formats are checked before a
        // number is given out.
        EXPECT_EQ(store().fakt(invoice).fFakt_nr(), 0);
    }
    fakturOutputHooks().buildRows = builder;

    // A letter needs no lines.
    const qint64 letter = addDoc(kBrief);
    store().fakt(letter).setFPersLink(7);
    EXPECT_EQ(output(FormOutputMode::InvoiceOnly, letter), 0);
    EXPECT_NE(store().fakt(letter).fFakt_nr(), 0);
}

TEST_F(FakturOutputTest, InvoiceOnlyNumbersOnceAndFilesThePdf)
{
    // A marked document beside the invoice, to show that the output takes existing marks away as
    // well as setting its own.
    const qint64 other = addDoc(kAngebot);
    store().fakt(other).setMark(true);
    EXPECT_EQ(output(FormOutputMode::InvoiceOnly), 0);
    // The document list shows the output document marked, and only that one.
    EXPECT_TRUE(store().fakt(invoice).mark());
    EXPECT_FALSE(store().fakt(other).mark());
    // A reference into the store, read only up to the second output; after that the record is
    // fetched afresh.
    const FaktStruct &f = store().fakt(invoice);
    const qint32 number = f.fFakt_nr(), invoiceNumber = f.fRech_nr();
    EXPECT_NE(number, 0);
    EXPECT_NE(invoiceNumber, 0);
    EXPECT_NE(f.dateOld(kRechnung), 0);
    // InvoiceOnly issues and files the document without printing it, so it must not count as
    // printed.
    EXPECT_FALSE(f.flag(kGedruckt));
    EXPECT_TRUE(g.syncNow);
    // The output also writes to the contact: the kind of the document and its date as that of the
    // last purchase.
    EXPECT_EQ(dicLong(customer, QStringLiteral("RechStatus")), kRechnung);
    EXPECT_EQ(dicLong(customer, QStringLiteral("LastBuy")), f.dateOld(kRechnung));
    EXPECT_GT(dicLong(store().faktDic(invoice), QStringLiteral("DataSize")), 0);

    const QString file = filedPdf(invoice);
    // The number with its year, as the list shows it.
    const QString shown = QStringLiteral("%1/%2").arg(invoiceNumber).arg(yearOfDayNumber(f.dateOld(kRechnung)) % 100, 2, 10,
                                                                          QLatin1Char('0'));
    // A slash cannot stand in a file name, so the number appears with a dash: invoice 7 of 2026 is
    // shown as 7/26 and filed as "Nr.7-26".
    EXPECT_TRUE(file.endsWith(QStringLiteral("/PDFs/Rechnung Nr.%1 an Anna Meier.pdf").arg(QString(shown).replace(u'/', u'-'))))
        << file.toStdString();
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(pdfPageCount(file), 1);
    // A4 in points, 210 by 297 mm at 72 points to the inch, rounded.
    EXPECT_EQ(pdfPageSize(file), QStringLiteral("595 x 842"));
    for (const PdfFont &font : pdfFonts(file))
        EXPECT_TRUE(font.embedded) << font.name.toStdString();
    const QString text = pdfLayoutText(file);
    EXPECT_TRUE(text.contains(QStringLiteral("Rechnung"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Nr. %1").arg(invoiceNumber)));
    EXPECT_TRUE(text.contains(QStringLiteral("Anna Meier")));
    EXPECT_TRUE(text.contains(QStringLiteral("1.234,56")));

    // The amount column: right edge at column 80 of the left margin, as placed.
    const double rightEdge = 20 * kPointsPerMm + 80 * 6.0;
    // Columns are 6 points wide: 20 mm are about 56.7 points, and 80 columns add 480, so the
    // amount has to end near 536.7. The amount is measured at its right edge and the text at its
    // left; 0.6 points are a tenth of a column.
    const QList<PdfWord> words = pdfWords(file);
    EXPECT_NEAR(pdfWord(words, QStringLiteral("1.234,56")).xMax, rightEdge, 0.6);
    EXPECT_NEAR(pdfWord(words, QStringLiteral("Beratung")).xMin, 20 * kPointsPerMm, 0.6);

    // Outputting again keeps the numbers and the date.
    const DayNumber dated = f.dateOld(kRechnung);
    // Both numbers and the date are set only where they are missing, so a repeated output does not
    // use up another number.
    EXPECT_EQ(output(FormOutputMode::InvoiceOnly), 0);
    EXPECT_EQ(store().fakt(invoice).fFakt_nr(), number);
    EXPECT_EQ(store().fakt(invoice).fRech_nr(), invoiceNumber);
    EXPECT_EQ(store().fakt(invoice).dateOld(kRechnung), dated);
}

TEST_F(FakturOutputTest, PrintingMarksTheDocumentOnlyWhenItPrinted)
{
    const QString printed = dir.filePath(QStringLiteral("gedruckt.pdf"));
    bool accept = false;
    // The panel sends the print job to a PDF file, so no printer is needed. It reads accept by
    // reference: the same panel cancels the first time and prints once accept is true.
    ClGraphic::setPrintPanel([&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        return accept;
    });
    // Cancelling the panel is no failure of the output: the invoice has been issued by then, and
    // only the printed flag stays off.
    EXPECT_EQ(output(FormOutputMode::Print), 0);
    EXPECT_NE(store().fakt(invoice).fRech_nr(), 0); // issued all the same
    EXPECT_FALSE(store().fakt(invoice).flag(kGedruckt));

    accept = true;
    EXPECT_EQ(output(FormOutputMode::Print), 0);
    EXPECT_TRUE(store().fakt(invoice).flag(kGedruckt));
    EXPECT_EQ(pdfPageCount(printed), 1);
    // The panel refers to variables of this test, so it has to be taken out before they go. The
    // print settings are forgotten so that they do not carry over into later tests.
    ClGraphic::setPrintPanel({});
    ClGraphic::forgetPrintSettings();
}

// Said before the invoice is given its numbers: it stays a draft.
TEST_F(FakturOutputTest, AMissingPdfFolderIsReportedAndNothingIsMarked)
{
    // A folder that was never created.
    firmState.pdfFolder = dir.filePath(QStringLiteral("weg/"));
    TestPrompter boxes;
    boxes.expect(QStringLiteral("PDF-Ordner ist nicht vorhanden"), QStringLiteral("OK"));
    // The panel would agree to print, so the missing flag below is due to the folder alone.
    ClGraphic::setPrintPanel([](QPrinter &) { return true; });
    EXPECT_EQ(output(FormOutputMode::Print), -1);
    EXPECT_FALSE(store().fakt(invoice).flag(kGedruckt));
    EXPECT_EQ(store().fakt(invoice).fFakt_nr(), 0);
    EXPECT_EQ(store().fakt(invoice).fRech_nr(), 0);
    ClGraphic::setPrintPanel({});
}

// Records the mail program's start instead of running it.
class RecordingWorkspace : public platform::Workspace {
public:
    bool openUrl(const QUrl &) override { return false; }
    bool openFile(const QString &) override { return false; }
    // launched grows with each start, while args holds only the arguments of the last one.
    bool launch(const QString &program, const QStringList &arguments) override
    {
        launched.append(program);
        args = arguments;
        return true;
    }
    QStringList launched;
    QStringList args;
};

TEST_F(FakturOutputTest, AMailCountsOnlyWhenTheMailProgramTookIt)
{
    // A mail program that cannot be started: the document is not marked.
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(dir.path()));
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("konnte nicht gestartet werden"), QStringLiteral("OK"));
        // 0 although no mail went out: the document was output, only the hand-over failed. The
        // flag, not the return value, tells whether it was mailed.
        EXPECT_EQ(output(FormOutputMode::MailPdf), 0);
        EXPECT_FALSE(store().fakt(invoice).flag(kEMail));
    }
    // With one, the PDF goes along and the document is marked mailed.
    const QString program = dir.filePath(QStringLiteral("xdg-email"));
    // Written only now, since the first half needs a path without any mail program.
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    RecordingWorkspace workspace;
    platform::setWorkspace(&workspace);
    EXPECT_EQ(output(FormOutputMode::MailPdf), 0);
    // The recorder is local and PATH belongs to the whole process. Both are put back before the
    // checks, as a failing ASSERT leaves the test at once.
    platform::setWorkspace(nullptr);
    qputenv("PATH", oldPath);
    EXPECT_TRUE(store().fakt(invoice).flag(kEMail));
    ASSERT_EQ(workspace.launched.size(), 1);
    EXPECT_TRUE(workspace.args.contains(filedPdf(invoice)));
    EXPECT_TRUE(workspace.args.contains(QStringLiteral("anna@example.org")));
    const qsizetype body = workspace.args.indexOf(QStringLiteral("--body"));
    // indexOf() gives -1 when the option is missing; body + 1 would then point at the first
    // argument instead of the mail's text.
    ASSERT_GE(body, 0);
    EXPECT_TRUE(workspace.args.at(body + 1).startsWith(QStringLiteral("Guten Tag")));
}

TEST_F(FakturOutputTest, MailFakturRefusesWithoutRecipientOrAttachment)
{
    // Each call gets one step further than the one before: no name, then a name without address,
    // then both with an attachment that does not exist. The box that appears tells which check
    // refused.
    TestPrompter boxes;
    boxes.expect(QStringLiteral("Empfänger fehlt"), QStringLiteral("OK"));
    EXPECT_EQ(mailFaktur(QStringLiteral("S"), QString(), QString(), QStringLiteral("a@b.de"), {}, {}), -1);
    boxes.expect(QStringLiteral("E-Mail-Adresse fehlt"), QStringLiteral("Abbrechen"));
    EXPECT_EQ(mailFaktur(QStringLiteral("S"), QString(), QStringLiteral("Anna"), QString(), {}, {}), -1);
    boxes.expect(QStringLiteral("fehlt. Die E-Mail wurde nicht übergeben"), QStringLiteral("OK"));
    EXPECT_EQ(mailFaktur(QStringLiteral("S"), QString(), QStringLiteral("Anna"), QStringLiteral("a@b.de"),
                         {dir.filePath(QStringLiteral("nicht-da.pdf"))}, {}),
              -1);
    // In a batch a document without address is skipped and listed, not asked about.
    QStringList listed;
    // The sink collects the lines of the message list in a local variable and is removed again
    // before the checks, so it cannot outlive it.
    setMessageSink([&](const QString &text, MessageColor) { listed << text; });
    EXPECT_EQ(mailFaktur(QStringLiteral("Rechnung Nr.4"), QString(), QStringLiteral("Anna"), QString(), {},
                         BatchState{3, true}),
              -1);
    setMessageSink({});
    ASSERT_EQ(listed.size(), 1);
    EXPECT_TRUE(listed[0].contains(QStringLiteral("Keine E-Mail-Adresse, nicht verschickt: Anna (Rechnung Nr.4)")));
}

TEST_F(FakturOutputTest, TitlesByKindAndNumbers)
{
    // The cases pin these rules: without numbers the title says "(Entwurf)"; the document number
    // is left out when it equals the invoice number, as with 12 and 12, and follows it when they
    // differ, as with 40 and 12. Without a contact the name is "? ?".
    struct Case {
        int kind;
        qint32 faktNr, rechNr;
        bool withContact;
        QString title;
        bool dated = false;
    };
    const QList<Case> cases{
        {kAngebot, 0, 0, true, QStringLiteral("Angebot (Entwurf) an Anna Meier")},
        {kAngebot, 12, 0, true, QStringLiteral("Angebot F-Nr.12 an Anna Meier")},
        {kRechnung, 12, 12, true, QStringLiteral("Rechnung Nr.12 an Anna Meier")},
        {kRechnung, 12, 40, true, QStringLiteral("Rechnung Nr.40 F-Nr.12 an Anna Meier")},
        {kRechnung, 12, 0, true, QStringLiteral("Rechnung F-Nr.12 an Anna Meier")},
        {kGutschrift, 5, 5, false, QStringLiteral("Gutschrift Nr.5 an ? ?")},
        // Dated, the numbers carry their year as the list shows them.
        {kRechnung, 12, 40, true, QStringLiteral("Rechnung Nr.40/26 F-Nr.12/26 an Anna Meier"), true},
    };
    // Declared outside the loop because the check after it uses the last case, the dated invoice
    // with the numbers 40 and 12.
    qint64 doc = -1;
    for (const Case &c : cases) {
        // Day 0 means undated, and then the numbers carry no year.
        doc = addDoc(c.kind, c.dated ? day(2026, 1, 2) : 0, c.faktNr, c.rechNr);
        if (c.withContact)
            store().fakt(doc).setFPersLink(7);
        EXPECT_EQ(fakturTitle(store(), doc, c.kind), c.title);
    }
    // The names its PDF was filed under before, which the header editor still finds.
    EXPECT_EQ(fakturEarlierTitles(store(), doc, kRechnung),
              (QStringList{QStringLiteral("Rechnung Nr.40/26  F-Nr.12/26 an Anna Meier"),
                           QStringLiteral("Rechnung Nr.40  F-Nr.12 an Anna Meier")}));
}

TEST(TitleFileNameTest, SlashesControlCharactersAndLength)
{
    // The slash becomes a dash, while the tab and the control character are dropped without a
    // substitute.
    EXPECT_EQ(titleFileName(QStringLiteral("Rechnung Nr.3 an A/B\tC\x01"), QStringLiteral("pdf")),
              QStringLiteral("Rechnung Nr.3 an A-BC.pdf"));
    // Room is left for the safe write's temporary name beside it.
    const QString longName = titleFileName(QString(300, QChar(u'ä')), QStringLiteral("pdf"));
    // The limit counts bytes, not characters: 300 times "ä" are 600 bytes in UTF-8, far above the
    // 255 a file name may have.
    EXPECT_LE(longName.toUtf8().size() + kTempNameExtraBytes, 255);
    EXPECT_TRUE(longName.endsWith(QStringLiteral("ä.pdf")));
    // After 200 bytes of "x" come characters of four bytes each, which QString holds as two units.
    // A cut between the two would leave half a character.
    const QString emoji =
        titleFileName(QString(200, QChar(u'x')) + QString::fromUtf8("😀😀😀😀😀😀😀😀😀😀😀😀😀😀"), QStringLiteral("pdf"));
    EXPECT_LE(emoji.toUtf8().size() + kTempNameExtraBytes, 255);
    EXPECT_FALSE(emoji.contains(QChar(QChar::ReplacementCharacter)));
    // Without the four characters of ".pdf", the last unit must not be the first half of such a
    // pair.
    EXPECT_FALSE(QString(emoji).chopped(4).back().isHighSurrogate());
}

} // namespace
} // namespace orv::test

namespace orv::test {
namespace {

// The invoice with mixture cans and the firm's litre articles.
class LitreLinesOutputTest : public FakturOutputTest {
protected:
    LitreLinesOutputTest()
    {
        // The article store is set up before its services are given to the document store, which
        // looks up the litre articles through them.
        iniArtikelStore();
        store().articles = articleStoreServices();
    }
    // Takes the services away again, so the document store is left without articles as before.
    ~LitreLinesOutputTest() override { store().articles = FakturArticles(); }

    // Number and description are the same, so an article can be told by either.
    static Dict numbered(const char *nr)
    {
        const Dict a = newArtikelDic(Dict(), true, true);
        setDicStr(a, artkey::kNr, QString::fromLatin1(nr));
        setDicStr(a, artkey::kBezeich, QString::fromLatin1(nr));
        return a;
    }
    void addCans(const Dict &article, qint64 pieces)
    {
        // The line is tied to its article by link. The quantity is held in hundredths, so 2 pieces
        // are stored as 200.
        const Dict l = Dict::make();
        setDicLong(l, line::kArtklLink, dicLong(article, artkey::kLink));
        setDicStr(l, line::kBezeich, dicString(article, artkey::kNr));
        setDicLong(l, line::kAnzahl, pieces * 100);
        setDicLong(l, line::kMwst, 1900);
        dicArray(store().faktDic(invoice), line::kLines).append(Value(l));
    }
};

TEST_F(LitreLinesOutputTest, TheOutputAddsTheLitresOfTheMixtures)
{
    // The two litre articles have to exist before the output, which adds lines for them: 999S for
    // the first kind of mixture, 999ES for the second.
    numbered("999S");
    numbered("999ES");
    // The two digits after the comma match the size of the can: 05, 10 and 03 litres. The first
    // kind makes 2 x 5 + 1 x 10 = 20 l, stored as 2000, the second 4 x 3 = 12 l, stored as 1200.
    addCans(numbered("M123,05402040"), 2); // 2 cans of 5 l
    addCans(numbered("M123,10402040"), 1); // 1 can of 10 l
    addCans(numbered("E224,03501040"), 4); // the second kind: 4 cans of 3 l
    addCans(numbered("285,H10"), 1);       // a tap counts nothing
    ASSERT_EQ(output(FormOutputMode::InvoiceOnly), 0);
    const qint64 liter = store().findLineByArtklNr(invoice, QStringLiteral("999S"));
    const qint64 liters = store().findLineByArtklNr(invoice, QStringLiteral("999ES"));
    // Both lines must have been found before their positions are used to read the array.
    ASSERT_GE(liter, 0);
    ASSERT_GE(liters, 0);
    const Array lines = dicArray(store().faktDic(invoice), line::kLines);
    EXPECT_EQ(dicLong(lines.at(liter).toDict(), line::kAnzahl), 2000);  // 20 l
    EXPECT_EQ(dicLong(lines.at(liters).toDict(), line::kAnzahl), 1200); // 12 l
    // Once both are there, another output adds nothing.
    const qsizetype count = lines.count();
    // The invoice now holds the cans and the litre lines together; counting the mixtures a second
    // time must not append the litres again.
    ASSERT_EQ(output(FormOutputMode::InvoiceOnly), 0);
    EXPECT_EQ(dicArray(store().faktDic(invoice), line::kLines).count(), count);
}

} // namespace
} // namespace orv::test
