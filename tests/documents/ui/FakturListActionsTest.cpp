// The document list's actions on the marked rows: the batch mail with its
// one summary (documents without address or PDF skipped and named, only
// those handed over marked mailed), the checks before a bank hand-over,
// closing documents and the kind colours.

#include "documents/ui/FakturListActions.h"
#include "contacts/PersonAccessors.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "documents/FakturContacts.h"
#include "documents/FakturKinds.h"
#include "documents/FakturTitle.h"
#include "documents/ui/ClBankX.h"
#include "documents/ui/ClFakturList.h"
#include "framework/ui/ClEMailBetreff.h"
#include "framework/ui/ClMyDatePicker.h"
#include "platform/Workspace.h"
#include "tests/documents/ui/FormularFixture.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

namespace orv::test {
namespace {

// Records the mail program's start instead of running it.
class MailRecorder : public platform::Workspace {
public:
    // Both refuse, so a mail sent through either of them leaves no entry in mails; only launch()
    // records and reports success.
    bool openUrl(const QUrl &) override { return false; }
    bool openFile(const QString &) override { return false; }
    // The program name is dropped and the whole argument list kept as one entry, so mails.size()
    // is the number of mails handed over and each entry can be searched for its subject and
    // attachment.
    bool launch(const QString &, const QStringList &arguments) override
    {
        mails << arguments;
        return true;
    }
    QList<QStringList> mails;
};

class FakturListActionsTest : public FormularTest {
protected:
    // The base fixture has been built by now, so store() is ready for the list. The members exist
    // as well, which makes the address of workspace valid to hand out below.
    FakturListActionsTest()
    {
        list = std::make_unique<ClFakturList>(&store());
        actions = new FakturListActions(list.get());
        list->show();
        // A mail program on the path that the recorder stands in for.
        oldPath = qgetenv("PATH");
        // PATH is replaced, not extended: a lookup finds nothing but what lies in the fixture's
        // folder, so a mail program installed on the machine plays no part.
        qputenv("PATH", QFile::encodeName(dir.path()));
        QFile script(dir.filePath(QStringLiteral("xdg-email")));
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n");
        script.close();
        // The script only has to exist and be executable to be found on the path; the start itself
        // ends in the recorder.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        platform::setWorkspace(&workspace);
    }
    // The recorder is withdrawn first, because the platform holds a plain pointer to a member that
    // is about to go. The list is released here by hand: declared before workspace, it would
    // otherwise outlive it.
    ~FakturListActionsTest() override
    {
        platform::setWorkspace(nullptr);
        qputenv("PATH", oldPath);
        list.reset();
    }
    // A numbered, dated invoice of a new contact with one line.
    qint64 invoiceFor(qint64 link, const QString &name, const QString &mail, qint32 number)
    {
        // An empty mail leaves the contact without an "E-Mail" entry, which is how a test asks for
        // a recipient without an address.
        const Dict person = addPerson(link, name);
        if (!mail.isEmpty())
            setDicStr(persAdrEntry(person, 0), QStringLiteral("E-Mail"), mail);
        // The same number serves as document and as invoice number, so the invoice counts as
        // issued. The result is the position in the store, not the link; it stops being valid once
        // documents are removed or sorted.
        const qint64 i = addDoc(kRechnung, day(2026, 3, 2), number, number);
        store().fakt(i).setFPersLink(qint32(link));
        store().fakt(i).setFlag(kEuro, true);
        setDicStr(store().faktDic(i), QStringLiteral("Name"), name);
        addLine(i, QStringLiteral("Beratung"), 1, 10000);
        return i;
    }
    void mark(const QList<qint64> &indexes)
    {
        // The rows are worked out anew first, so that documents just added have one. Rows are then
        // matched through recordIndexOfRow(), as row and store position need not agree. A document
        // without a row under the current filter is left unmarked.
        list->calcDisp(0);
        list->unmarkAllRows(list->fixedRecords());
        for (qsizetype row = 0; row < list->numberOfRows(); ++row)
            if (indexes.contains(list->recordIndexOfRow(row)))
                list->markRow(row, true);
    }

    std::unique_ptr<ClFakturList> list;
    // Works on list, so it must not be used once list has been reset.
    FakturListActions *actions = nullptr;
    MailRecorder workspace;
    QByteArray oldPath;
};

TEST_F(FakturListActionsTest, BatchMailSkipsAndNamesWhatCannotGoOut)
{
    QList<qint64> docs;
    docs << invoiceFor(21, QStringLiteral("Anna Eins"), QStringLiteral("eins@example.org"), 101);
    docs << invoiceFor(22, QStringLiteral("Bernd Zwei"), QString(), 102);
    docs << invoiceFor(23, QStringLiteral("Clara Drei"), QStringLiteral("drei@example.org"), 103);
    docs << invoiceFor(24, QStringLiteral("Dora Vier"), QStringLiteral("vier@example.org"), 104);
    docs << invoiceFor(25, QStringLiteral("Emil Fünf"), QStringLiteral("fuenf@example.org"), 105);
    // Where the fourth's PDF should be filed stands a folder: no PDF, no mail.
    const QString blocked =
        pdfFolder() + titleFileName(fakturTitle(store(), docs[3], kRechnung), QStringLiteral("pdf"));
    // The folder's name comes from the same title functions as the filed PDF's, otherwise it would
    // not stand in the way.
    ASSERT_TRUE(QDir().mkpath(blocked));
    mark(docs);

    TestPrompter boxes;
    boxes.expect(QStringLiteral("E-Mail-Adresse von||Bernd Zwei||fehlt"), QStringLiteral("Weiter"));
    boxes.expect(QStringLiteral("Stapelausgabe: 3 von 5 Formularen ausgegeben."), QStringLiteral("OK"));
    // The batch asks once for the subject of all its mails.
    ModalDriver subject([](QWidget *modal) {
        auto *dialog = qobject_cast<ClEMailBetreff *>(modal);
        // ASSERT leaves only this callback, not the test; it keeps the null dialog from being used
        // in the next line.
        ASSERT_NE(dialog, nullptr) << "no subject dialog";
        dialog->subjectField->setText(QStringLiteral("Ihre Rechnung"));
        ModalDriver::clickButton(modal, QStringLiteral("draftButton"));
    });
    // 0 although two documents are skipped: the batch ran. A batch that is refused as a whole
    // returns -1, as the next test shows.
    EXPECT_EQ(actions->stapelausgabe(FormOutputMode::MailPdf), 0);
    EXPECT_TRUE(subject.acted());
    for (const QStringList &args : workspace.mails)
        EXPECT_TRUE(args.contains(QStringLiteral("Ihre Rechnung")));

    // Five marked, less k = 1 without an address and k = 3 without a PDF, leaves three. The count
    // also makes sure that the loops over workspace.mails have something to check.
    EXPECT_EQ(workspace.mails.size(), 3);
    for (int k = 0; k < docs.size(); ++k)
        EXPECT_EQ(store().fakt(docs[k]).flag(kEMail), k != 1 && k != 3) << "document " << k;
    const QString summary = actions->lastSummary;
    EXPECT_TRUE(summary.contains(QStringLiteral("Bernd Zwei: keine E-Mail-Adresse"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("Dora Vier: "))) << summary.toStdString();
    // Each mail that went out carries its own PDF.
    for (const QStringList &args : workspace.mails)
        EXPECT_TRUE(
            std::any_of(args.begin(), args.end(), [](const QString &a) { return a.endsWith(QStringLiteral(".pdf")); }));
}

TEST_F(FakturListActionsTest, BatchStopsBeforeAnythingWhenARecipientIsMissing)
{
    // The first document could be mailed as it stands. That it stays unmarked shows that the
    // recipients of the whole batch are checked before the first mail goes out.
    const qint64 a = invoiceFor(21, QStringLiteral("Anna Eins"), QStringLiteral("eins@example.org"), 101);
    // No contact is linked here, unlike a contact without an address: the latter is skipped on its
    // own, a missing recipient stops the batch.
    const qint64 orphan = addDoc(kRechnung, day(2026, 3, 2), 102, 102);
    addLine(orphan, QStringLiteral("Beratung"), 1, 100);
    mark({a, orphan});
    TestPrompter boxes;
    boxes.expect(QStringLiteral("Empfänger fehlt"), QStringLiteral("OK"));
    EXPECT_EQ(actions->stapelausgabe(FormOutputMode::MailPdf), -1);
    EXPECT_TRUE(workspace.mails.isEmpty());
    EXPECT_FALSE(store().fakt(a).flag(kEMail));
}

TEST_F(FakturListActionsTest, BankHandOverSkipsFailingDocumentsAndFlagsOnlyThoseWritten)
{
    // Gives the invoice's contact what a direct debit needs: account, mandate and mandate date,
    // along with a gross sum other than zero. The link doubles as document number and as part of
    // the name, so "Kunde 32" in a message means the document bad.
    const auto debtor = [&](qint64 link, const QString &iban) {
        const qint64 i = invoiceFor(link, QStringLiteral("Kunde %1").arg(link), QString(), qint32(link));
        const Dict person = faktcontacts::persDicForLink(link);
        setDicStr(person, QStringLiteral("Konto"), iban);
        setDicStr(person, QStringLiteral("MandatId"), QStringLiteral("M-%1").arg(link));
        setDicDate(person, QStringLiteral("MandatDatum"), dateOfDayNumber(day(2025, 1, 1)));
        store().fakt(i).setFSum_brutto(11900);
        return i;
    };
    const qint64 good = debtor(31, QStringLiteral("DE89 3704 0044 0532 0130 00"));
    // Only the last digit differs from the IBAN above. That changes the remainder modulo 97, so
    // the check digits 89 no longer fit and the account is refused.
    const qint64 bad = debtor(32, QStringLiteral("DE89 3704 0044 0532 0130 01"));
    const qint64 zero = debtor(33, QStringLiteral("AT61 1904 3002 3457 3201"));
    mark({good, bad, zero});
    QTemporaryDir out;
    std::unique_ptr<ModalDriver> panel;
    ModalDriver dialog([&](QWidget *modal) {
        auto *bank = qobject_cast<ClBankX *>(modal);
        ASSERT_NE(bank, nullptr);
        // Two, not three: bad has been skipped before the dialog opens, while zero still has its
        // sum of 11900 and is counted.
        EXPECT_EQ(bank->anzahlTxt->text(), QStringLiteral("2 Lastschriften und 0 Überweisungen übergeben?"));
        bank->kontoField->setText(QStringLiteral("DE89 3704 0044 0532 0130 00"));
        bank->glaeubigerField->setText(QStringLiteral("DE98ZZZ09999999999"));
        // The folder panel opens only after the click on okButton, while this callback is still
        // running. Its driver is therefore made before the click, and kept in a variable outside
        // so that it lives long enough.
        panel = std::make_unique<ModalDriver>([&](QWidget *p) { ModalDriver::chooseFile(p, out.path()); });
        // The amount is checked again once the order is made.
        store().fakt(zero).setFSum_brutto(0);
        // The click starts the making of the orders, so the sum has to be zero before it.
        ModalDriver::clickButton(modal, QStringLiteral("okButton"));
    });
    TestPrompter boxes;
    // The boxes follow the course of the hand-over: the bad IBAN before the dialog, the sum that
    // has become zero after it, then the result with the one payment left.
    boxes.expect(QStringLiteral("IBAN fehlt oder ist ungültig bei||Kunde 32"), QStringLiteral("Überspringen"));
    boxes.expect(QStringLiteral("können nicht übergeben werden und werden übersprungen"), QStringLiteral("Weiter"));
    boxes.expect(QStringLiteral("1 Zahlung(en) für die Bank geschrieben"), QStringLiteral("OK"));
    actions->sendBankX();
    EXPECT_TRUE(store().fakt(good).flag(kBankx));
    EXPECT_FALSE(store().fakt(bad).flag(kBankx));
    EXPECT_FALSE(store().fakt(zero).flag(kBankx)) << "only documents whose order was written are flagged";
    // Skipping also takes the mark off the document.
    EXPECT_FALSE(store().fakt(bad).mark());
    // What was typed into the dialog as creditor id is kept in the preferences.
    EXPECT_EQ(prefObject(QStringLiteral("GlaeubigerId"), Value()).toString(), QStringLiteral("DE98ZZZ09999999999"));
    const QStringList files = QDir(out.path()).entryList({QStringLiteral("*.xml")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.first().startsWith(QStringLiteral("SEPA-Lastschriften ")));
}

// The dialog offers one due date only where all marked documents share it.
TEST_F(FakturListActionsTest, TheBankDialogShowsTheDueDateOnlyWhenAllAgree)
{
    // invoiceFor() dates both 2 March 2026, so they agree on the due date until b is given another
    // day below.
    const qint64 a = invoiceFor(41, QStringLiteral("Kunde 41"), QString(), 41);
    const qint64 b = invoiceFor(42, QStringLiteral("Kunde 42"), QString(), 42);
    const struct {
        QList<qint64> documents;
        bool shown;
    } cases[] = {{{a, b}, true}, {{a}, true}};
    for (const auto &c : cases) {
        ClBankX dialog(&store(), c.documents);
        // edit() returns only when the dialog is closed, so the driver that cancels it must exist
        // beforehand.
        ModalDriver cancel([](QWidget *modal) { ModalDriver::clickButton(modal, QStringLiteral("cancelButton")); });
        EXPECT_EQ(dialog.edit(qint64(c.documents.size()), 0), ClDialog::ExitCancel);
        EXPECT_EQ(dialog.showDatePicker, c.shown);
        EXPECT_EQ(dialog.datePicker->dayNumber(), day(2026, 3, 2));
    }
    // Another invoice date: the picker goes, each order keeps its own day.
    store().fakt(b).setDateOld(kRechnung, day(2026, 3, 9));
    ClBankX dialog(&store(), {a, b});
    ModalDriver cancel([](QWidget *modal) { ModalDriver::clickButton(modal, QStringLiteral("cancelButton")); });
    dialog.edit(2, 0);
    EXPECT_FALSE(dialog.showDatePicker);
    EXPECT_FALSE(dialog.settings().pickerShown);
}

// Deleting marks first; deleting a deleted document removes it, unless it
// was issued: the store keeps an invoice with its number.
TEST_F(FakturListActionsTest, DeleteMarksThenRemovesButKeepsIssuedInvoices)
{
    // With the question switched off, the first deletion shows no box, and none is expected.
    setPrefBool(QStringLiteral("AskDelete"), false);
    const qint64 issued = invoiceFor(21, QStringLiteral("Anna Eins"), QString(), 101);
    const qint64 draft = addDoc(kAngebot);
    // Links are noted because positions shift once a document is removed; the checks at the end go
    // by link.
    const qint64 issuedLink = store().fakt(issued).f_link(), draftLink = store().fakt(draft).f_link();
    const qint64 before = store().count();
    mark({issued, draft});
    actions->deleteEntry();
    EXPECT_EQ(store().count(), before);
    EXPECT_TRUE(store().fakt(issued).deleted());
    EXPECT_TRUE(store().fakt(draft).deleted());

    // Both are deleted now, so the list must show deleted documents before mark() can find their
    // rows. The positions still hold, as nothing has been removed yet.
    list->setFilter(kFilterDeleted);
    mark({issued, draft});
    TestPrompter boxes;
    boxes.expect(QStringLiteral("hat eine Rechnungsnummer oder eine Buchung und bleibt erhalten"),
                 QStringLiteral("OK"));
    actions->deleteEntry();
    // Only the draft goes: addDoc(kAngebot) gave it no number, while the issued invoice has 101.
    EXPECT_EQ(store().count(), before - 1);
    EXPECT_EQ(store().fakt(store().faktIdxForLink(issuedLink)).f_link(), issuedLink);
    for (qint64 i = 0; i < store().count(); ++i)
        EXPECT_NE(store().fakt(i).f_link(), draftLink);
}

TEST_F(FakturListActionsTest, ClosingDocumentsAndKindColours)
{
    setPrefLong(QStringLiteral("SofortBuchen"), 2);
    mark({invoice});
    {
        // Escape cancels.
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Wirklich erledigen?"), QStringLiteral("Escape"));
        actions->erledigen();
    }
    EXPECT_FALSE(store().fakt(invoice).flag(kErledigt));
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Wirklich erledigen?"), QStringLiteral("Ja"));
        actions->erledigen();
    }
    EXPECT_TRUE(store().fakt(invoice).flag(kErledigt));
    EXPECT_FALSE(store().fakt(invoice).flag(kGebucht)) << "SofortBuchen 2 books nothing";

    actions->setKindColor(kRechnung, QColor(Qt::darkGreen));
    const Value colour = kindColor(kRechnung);
    ASSERT_EQ(colour.kind(), Value::Kind::Color);
    // Setting one colour leaves an array with an entry for each kind, not just for the one that
    // was set.
    EXPECT_EQ(prefArray(QStringLiteral("FaktColorArray")).count(), kFormArtCount);
}

} // namespace
} // namespace orv::test
