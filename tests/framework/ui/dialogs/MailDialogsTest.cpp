/*
 * Tests the two dialogs used before mail goes out: the one for subject and extra attachments, and
 * the editor for stored mail texts. A ModalDriver is set up before each opening and works the
 * dialog's fields and buttons from inside its modal loop. The subject is kept in the preferences
 * and the attachments in a global list, so both outlast a single dialog, and the fixture clears
 * them after each test. The text editor hands its result back as an optional record and writes to
 * the stored list only when asked to save.
 */
#include "core/Globals.h"
#include "desktop/mail/MailAttachments.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "framework/ui/ClEMailBetreff.h"
#include "framework/ui/ClEditMailText.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;
using test::ModalDriver;

namespace {

// Returning destroys the QFile, which flushes and closes it, so the bytes are on disk before the
// caller uses the path.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

// The subject is derived from the name, so "Mahnung" gets "Betreff Mahnung", and a test can tell
// from the subject which stored text it is looking at.
Dict mailText(qint64 link, const QString &name, bool deleted = false)
{
    const Dict t = Dict::make();
    setDicLong(t, QStringLiteral("Link"), link);
    setDicStr(t, QStringLiteral("Name"), name);
    setDicStr(t, QStringLiteral("EmailSubject"), QStringLiteral("Betreff ") + name);
    setDicStr(t, QStringLiteral("EmailText"), QStringLiteral("Guten Tag <KNAME1>"));
    if (deleted)
        setDicBool(t, QStringLiteral("Deleted"), true);
    return t;
}

// Attachments are meant to survive from one dialog to the next, so without the clean-up here they
// would also reach the next test.
struct MailDialogs : ::testing::Test {
    MailDialogs() { prefs = Dict::make(); }
    ~MailDialogs() override
    {
        g.mailAttachments = Array();
        prefs = Dict();
    }
};

} // namespace

// The extra attachments are copies in the run's mail folder, so the mail
// program may take them, and stay for later batches until removed.
TEST_F(MailDialogs, TheSubjectDialogKeepsSubjectAndAttachmentsForLaterBatches)
{
    QTemporaryDir dir;
    const QString agb = writeFile(dir, QStringLiteral("AGB.pdf"), "%PDF-1.4");
    const QString preise = writeFile(dir, QStringLiteral("Preise.pdf"), "%PDF-1.4");
    // The same dialog is opened three times, for sending, for a draft and for cancelling, so each
    // opening starts from what the one before left behind.
    ClEMailBetreff dialog;
    bool sendNow = false;
    ModalDriver first([&](QWidget *) {
        dialog.subjectField->setText(QStringLiteral("Ihre Unterlagen"));
        EXPECT_TRUE(dialog.addAttachments({agb, preise}));
        ModalDriver::clickButton(&dialog, QStringLiteral("okButton"));
    });
    EXPECT_EQ(dialog.open(&sendNow), ClDialog::ExitOk);
    // OK and draft both return ExitOk; only this flag tells the caller whether to send now or to
    // leave a draft.
    EXPECT_TRUE(sendNow);
    EXPECT_EQ(prefObject(QStringLiteral("EmailSubject"), Value()).toString(), QStringLiteral("Ihre Unterlagen"));
    ASSERT_EQ(g.mailAttachments.count(), 2);
    // The list must hold the paths of the copies, and the check confirms that each lies in a
    // folder from which attachments are allowed.
    for (qsizetype i = 0; i < 2; ++i)
        EXPECT_TRUE(attachmentFolderAllowed(g.mailAttachments.at(i).toString()));

    ModalDriver second([&](QWidget *) {
        EXPECT_EQ(dialog.subjectField->text(), QStringLiteral("Ihre Unterlagen"));
        // Only the file names are shown, joined by " & ", although the list holds full paths.
        EXPECT_EQ(dialog.attachField->text(), QStringLiteral("AGB.pdf & Preise.pdf"));
        EXPECT_FALSE(dialog.handOverLabel->text().isEmpty());
        ModalDriver::clickButton(&dialog, QStringLiteral("draftButton"));
    });
    EXPECT_EQ(dialog.open(&sendNow), ClDialog::ExitOk);
    EXPECT_FALSE(sendNow);
    EXPECT_EQ(g.mailAttachments.count(), 2);

    ModalDriver third([&](QWidget *) {
        // Removing the attachments takes effect at once and Cancel does not bring them back,
        // whereas the new subject is dropped with the dialog. The checks after this opening hold
        // both halves of that rule.
        dialog.deleteAttach();
        dialog.subjectField->setText(QStringLiteral("verworfen"));
        ModalDriver::clickButton(&dialog, QStringLiteral("cancelButton"));
    });
    EXPECT_EQ(dialog.open(&sendNow), ClDialog::ExitCancel);
    EXPECT_EQ(g.mailAttachments.count(), 0);
    EXPECT_EQ(prefObject(QStringLiteral("EmailSubject"), Value()).toString(), QStringLiteral("Ihre Unterlagen"));
}

TEST_F(MailDialogs, AFileThatCannotBeAttachedIsSaid)
{
    ClEMailBetreff dialog;
    test::TestPrompter boxes;
    boxes.expect(QStringLiteral("kann nicht angehängt werden"), QStringLiteral("OK"));
    // The dialog need not be open for this call. The prompter answers the message box, which would
    // otherwise wait for a click, and the global list stays empty.
    EXPECT_FALSE(dialog.addAttachments({QStringLiteral("/nicht/da.pdf")}));
    EXPECT_EQ(g.mailAttachments.count(), 0);
}

// The three openings share one editor and one list. The first two end in Cancel and look only at
// the proposed name; the third takes a stored text, changes it and confirms.
TEST_F(MailDialogs, TheMailTextEditorProposesANewTextAndReturnsNothingOnCancel)
{
    const Array texts = Array::make();
    texts.append(Value(mailText(1, QStringLiteral("Angebot"))));
    texts.append(Value(mailText(2, QStringLiteral("Mahnung"))));
    texts.append(Value(mailText(3, QStringLiteral("Alt"), true)));
    texts.append(Value(mailText(4, QStringLiteral("Gruß"))));
    ClEditMailText editor;
    ModalDriver cancel([&](QWidget *) {
        // The proposed number is 4 for this list, and no entry bears that name yet.
        EXPECT_EQ(editor.nameField->text(), QStringLiteral("Name 4"));
        EXPECT_EQ(editor.subjectField->text(), QStringLiteral("Betreff"));
        EXPECT_EQ(editor.textPopup->count(), 3); // the deleted one is not offered
        ModalDriver::clickButton(&editor, QStringLiteral("cancelButton"));
    });
    EXPECT_FALSE(editor.openMailText(texts).has_value());
    // A name in use is not proposed again.
    setDicStr(texts.at(3).toDict(), QStringLiteral("Name"), QStringLiteral("Name 4"));
    // With "Name 4" and "Name 5" both taken, the proposal has to step over two names to reach
    // "Name 6".
    setDicStr(texts.at(0).toDict(), QStringLiteral("Name"), QStringLiteral("Name 5"));
    ModalDriver unused([&](QWidget *) {
        EXPECT_EQ(editor.nameField->text(), QStringLiteral("Name 6"));
        ModalDriver::clickButton(&editor, QStringLiteral("cancelButton"));
    });
    EXPECT_FALSE(editor.openMailText(texts).has_value());

    // A stored text taken and edited goes out edited; the stored one stays.
    ModalDriver take([&](QWidget *) {
        editor.takeListeMailText(2);
        editor.subjectField->setText(QStringLiteral("Zweite Mahnung"));
        ModalDriver::clickButton(&editor, QStringLiteral("okButton"));
    });
    const std::optional<Dict> chosen = editor.openMailText(texts);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(dicString(*chosen, QStringLiteral("EmailSubject")), QStringLiteral("Zweite Mahnung"));
    // The body was not touched after the stored text was taken, so it arrives as it was, with its
    // placeholder still unfilled.
    EXPECT_EQ(dicString(*chosen, QStringLiteral("EmailText")), QStringLiteral("Guten Tag <KNAME1>"));
    // The editor hands out a copy: had it returned the stored record itself, the edited subject
    // would show up here.
    EXPECT_EQ(dicString(texts.at(1).toDict(), QStringLiteral("EmailSubject")), QStringLiteral("Betreff Mahnung"));
}

TEST_F(MailDialogs, ANewTextIsStoredInTheListAndFilesAreInsertedAsText)
{
    QTemporaryDir dir;
    // The two escapes are the RTF byte codes for ü and ß, so the text can only come out as "Viele
    // Grüße" if the file is converted and not inserted raw.
    const QString rtf = writeFile(dir, QStringLiteral("Gruss.rtf"), "{\\rtf1\\ansi Viele Gr\\'fc\\'dfe}");
    const Array texts = Array::make();
    texts.append(Value(mailText(7, QStringLiteral("Angebot"))));
    const Dict root = Dict::make();
    ClEditMailText editor;
    ModalDriver store([&](QWidget *) {
        editor.nameField->setText(QStringLiteral("Weihnachten"));
        editor.subjectField->setText(QStringLiteral("Frohe Feiertage"));
        // Whatever text the editor opened with is cleared, so that the stored body consists of the
        // inserted file alone.
        editor.textView->clear();
        EXPECT_TRUE(editor.insertFileAt(rtf));
        // Saving stores what the fields hold at this moment, so name, subject and body are filled
        // in before it.
        editor.saveListeMailText();
        {
            // The prompter lives only in this block, around the one call that is expected to raise
            // a message. The failed insertion comes after the save and leaves the stored entry as
            // it is.
            test::TestPrompter boxes;
            boxes.expect(QStringLiteral("kann nicht geladen werden"), QStringLiteral("OK"));
            EXPECT_FALSE(editor.insertFileAt(dir.filePath(QStringLiteral("fehlt.rtf"))));
        }
        ModalDriver::clickButton(&editor, QStringLiteral("okButton"));
    });
    ASSERT_TRUE(editor.openMailText(texts, root).has_value());
    ASSERT_EQ(texts.count(), 2);
    const Dict added = texts.at(1).toDict();
    EXPECT_EQ(dicString(added, QStringLiteral("Name")), QStringLiteral("Weihnachten"));
    EXPECT_EQ(dicString(added, QStringLiteral("EmailText")), QStringLiteral("Viele Grüße"));
    // The new entry needs a Link of its own: above 0 and different from the 7 already in the list.
    EXPECT_GT(dicLong(added, QStringLiteral("Link")), 0);
    EXPECT_NE(dicLong(added, QStringLiteral("Link")), 7);
}
