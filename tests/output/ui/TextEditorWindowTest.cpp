/*
 * Exercises TextEditorWindow on real files in temporary folders: opening, editing and saving RTF,
 * plain and enciphered texts, inserting placeholders, searching, and handing a text back to a list
 * box. The window tests go through Editor, whose callbacks answer the save and password dialogs
 * from prepared values, and then read the files back from disk. Where a message is expected, a
 * TestPrompter has to be alive before the call that raises it. External programs serve as a second
 * opinion: a missing openssl fails the tests that need it, a missing unrtf skips the rest of its
 * test.
 */
#include "output/ui/TextEditorWindow.h"

#include "core/Globals.h"
#include "core/crypto/DataFileKey.h"
#include "core/crypto/TextFileCipher.h"
#include "core/record/Accessors.h"
#include "core/record/AttrText.h"
#include "framework/ui/ClListbox.h"
#include "output/RichTextDocument.h"
#include "output/TextFiles.h"
#include "output/engine/PlaceholderTable.h"
#include "output/rtf/Rtf.h"
#include "tests/support/QtWarnings.h"
#include "tests/support/TestPrompter.h"

#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace orv;

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so a check on the
// result needs known content to compare with.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE leaves only this function, so the calling test runs on after a failure. The file is
// closed at the end of the scope, which puts the bytes on disk before the caller reads them.
void writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// "#K<FART> Nr. <FRECHNR>" with "Nr." bold, then a row with an umlaut and a euro sign.
AttrString formatText()
{
    const Dict plain = Dict::make();
    plain.insert(attrkey::font, Value(QStringLiteral("Helvetica")));
    plain.insert(attrkey::size, Value(12.0));
    const Dict bold = Dict::make();
    bold.insert(attrkey::font, Value(QStringLiteral("Helvetica-Bold")));
    bold.insert(attrkey::size, Value(12.0));
    bold.insert(attrkey::bold, Value(true));
    AttrString text;
    attrAppend(text, QStringLiteral("#K<FART> "), plain);
    // This run alone carries the bold flag, so the round trip has two borders to keep, one on each
    // side of "Nr.".
    attrAppend(text, QStringLiteral("Nr."), bold);
    attrAppend(text, QStringLiteral(" <FRECHNR>\n#D Grüße: 12,50 €\n"), plain);
    return text;
}

// Goes by the bold flag in effect at one character, not by the font name, so a font called
// Helvetica-Bold would not be enough.
bool boldAt(const AttrString &text, qsizetype pos) { return dicBool(attributesAt(text, pos), attrkey::bold); }

// Enciphers the bytes as the older files did, with openssl itself.
QByteArray opensslDes(const QByteArray &plain, const QString &password, const QString &dir)
{
    // The plain bytes stay behind in the folder as plain.bin, and a second call with the same
    // folder overwrites them.
    const QString in = dir + QStringLiteral("/plain.bin");
    writeAll(in, plain);
    QProcess p;
    // Key and start vector are passed as hex, so openssl derives nothing from a passphrase and
    // puts no salt header before the output: standard output holds the bare cipher bytes. DES
    // belongs to the legacy provider of OpenSSL 3, and once one provider is named, the default one
    // has to be named as well.
    p.start(QStringLiteral("openssl"),
            {QStringLiteral("enc"), QStringLiteral("-des-cbc"), QStringLiteral("-provider"), QStringLiteral("legacy"),
             QStringLiteral("-provider"), QStringLiteral("default"), QStringLiteral("-K"),
             QString::fromLatin1(legacyTextKey(password).toHex()), QStringLiteral("-iv"),
             QString::fromLatin1(ivText().toHex()), QStringLiteral("-in"), in});
    // A program that is not installed, takes longer than ten seconds or ends with an error gives
    // an empty array, which the tests check for before they rely on the file.
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return QByteArray();
    return p.readAllStandardOutput();
}

// Joins a window with the answers its two dialogs would give. The callbacks hold a pointer to this
// struct and read savePath and passwords only when they are called, so a test may change both
// between two steps.
struct Editor {
    TextEditorWindow window;
    QString savePath;
    QStringList passwords; // answers of the password dialog, in order
    // Index of the next answer and at the same time the number of answers given; a cancelled
    // request does not raise it.
    int asked = 0;
    Editor()
    {
        window.chooseSavePath = [this](const QString &, const QString &) -> std::optional<QString> {
            // An empty path plays the user who cancels the file dialog.
            if (savePath.isEmpty())
                return std::nullopt;
            return savePath;
        };
        window.askPassword = [this]() -> std::optional<QString> {
            // Once the answers are used up the dialog counts as cancelled: with one password in
            // the list, the first request gets it and the second gets nothing.
            if (asked >= passwords.size())
                return std::nullopt;
            return passwords.at(asked++);
        };
    }
};

} // namespace

TEST(TextEditorWindow, AFormatTextRoundTripsThroughAnRtfFile)
{
    QTemporaryDir dir;
    Editor e;
    e.window.openEditorWithString(formatText(), 0, nullptr, -1);
    e.window.setWindowTitle(QStringLiteral("Format"));
    // Filling the window from a string must not count as an edit.
    EXPECT_FALSE(e.window.isEdited());
    e.savePath = dir.filePath(QStringLiteral("Format.rtf"));
    ASSERT_TRUE(e.window.saveText(true)); // without a format the file is the target
    EXPECT_EQ(e.window.titleName(), QStringLiteral("Format.rtf"));

    // The whole text has to come back from disk, with the umlaut, the euro sign and both line
    // ends.
    const AttrString back = readRtf(readAll(e.savePath));
    EXPECT_EQ(back.text, formatText().text);
    // The bold run has to keep its bounds: the flag is set on "Nr." and gone again at "<FRECHNR>".
    EXPECT_TRUE(boldAt(back, back.text.indexOf(QStringLiteral("Nr."))));
    EXPECT_FALSE(boldAt(back, back.text.indexOf(QStringLiteral("<FRECHNR>"))));

    // Another RTF reader sees the same rows and characters. unrtf's plain
    // text output is eight-bit (the euro sign is lost there), so its HTML
    // output, which names every character, is read instead.
    if (QStandardPaths::findExecutable(QStringLiteral("unrtf")).isEmpty())
        GTEST_SKIP() << "unrtf is not installed";
    // Reached only with unrtf installed; otherwise the test is reported as skipped, although the
    // round trip above has been checked by then.
    QProcess unrtf;
    unrtf.start(QStringLiteral("unrtf"), {QStringLiteral("--html"), e.savePath});
    ASSERT_TRUE(unrtf.waitForFinished(10000));
    QTextDocument html;
    html.setHtml(QString::fromUtf8(unrtf.readAllStandardOutput()));
    // Blank lines and outer spaces are dropped, so the comparison rests on the wording and order
    // of the rows and not on the layout of the HTML.
    QStringList rows;
    for (const QString &line : html.toPlainText().split(u'\n'))
        if (!line.trimmed().isEmpty())
            rows << line.trimmed();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("#K<FART> Nr. <FRECHNR>"), QStringLiteral("#D Grüße: 12,50 €")}));
}

TEST(TextEditorWindow, OpensAFileOrReportsItMissing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Notiz.txt"));
    Editor e;
    {
        test::TestPrompter p;
        p.expect(QStringLiteral("ist nicht vorhanden"), QStringLiteral("OK"));
        e.window.openEditorText(path, false);
    }
    writeAll(path, "Grüße\n");
    // The same window is used again, so the failed attempt must not have left it in a state that
    // hinders the next open.
    e.window.openEditorText(path, false);
    EXPECT_EQ(e.window.textView->toPlainText(), QStringLiteral("Grüße\n"));
    EXPECT_EQ(e.window.titleName(), QStringLiteral("Notiz.txt"));
    // A plain text file stays plain text.
    e.window.textView->moveCursor(QTextCursor::End);
    e.window.textView->insertPlainText(QStringLiteral("Tschüss\n"));
    ASSERT_TRUE(e.window.isEdited());
    // The text came from a file and not from a format, so taking it writes that file. The bytes
    // are compared whole: any RTF markup around the text would show.
    e.window.takeEntry();
    EXPECT_EQ(readAll(path), QByteArray("Grüße\nTschüss\n"));
}

// The window shows that its text has changed (the title's mark) from the
// first key on, and no longer once the text is saved.
TEST(TextEditorWindow, TheTitleShowsTheChangedState)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Notiz.txt"));
    writeAll(path, "Grüße\n");
    Editor e;
    // Collects Qt's warnings from before the open onwards. Qt warns when a window is marked as
    // modified while its title lacks the [*] placeholder, which is why the list has to be empty at
    // the end.
    test::QtWarnings warnings;
    e.window.openEditorText(path, false);
    EXPECT_FALSE(e.window.isWindowModified());
    e.window.textView->moveCursor(QTextCursor::End);
    e.window.textView->insertPlainText(QStringLiteral("Tschüss\n"));
    EXPECT_TRUE(e.window.isWindowModified());
    // Qt swaps [*] for its mark only on display, so windowTitle still contains it, while titleName
    // gives the name without it.
    EXPECT_TRUE(e.window.windowTitle().contains(QStringLiteral("[*]")));
    EXPECT_EQ(e.window.titleName(), QStringLiteral("Notiz.txt"));
    // The path is known from opening. savePath is empty here, so a window that asked for a path
    // would be told that the dialog was cancelled.
    EXPECT_TRUE(e.window.saveText(false));
    EXPECT_FALSE(e.window.isWindowModified());
    EXPECT_TRUE(warnings.texts().isEmpty()) << qPrintable(warnings.joined());
}

TEST(TextEditorWindow, OlderDesFilesOpenWithTheirPasswordOnly)
{
    QTemporaryDir dir;
    // The cipher bytes hold RTF and not bare text, so what the window shows after deciphering can
    // be compared with formatText.
    const QByteArray rtf = writeRtf(formatText());
    const QByteArray older = opensslDes(rtf, QStringLiteral("Geheim1"), dir.path());
    ASSERT_FALSE(older.isEmpty()) << "openssl could not encipher with DES";
    const QString path = dir.filePath(QStringLiteral("Notiz.dypt"));
    writeAll(path, older);

    {
        Editor e;
        e.passwords = {QStringLiteral("Falsch")};
        test::TestPrompter p;
        p.expect(QStringLiteral("nicht entschlüsseln"), QStringLiteral("OK"));
        e.window.openEditorText(path, false);
        // After a wrong password the window takes over neither path nor text; with the path kept,
        // a later save could replace the file with something else.
        EXPECT_TRUE(e.window.path.isEmpty());
        EXPECT_TRUE(e.window.textView->document()->isEmpty());
    }
    EXPECT_EQ(readAll(path), older);

    Editor e;
    e.passwords = {QStringLiteral("Geheim1")};
    e.window.openEditorText(path, false);
    EXPECT_EQ(e.window.textView->toPlainText(), formatText().text);
    EXPECT_TRUE(e.window.enciphered);
    EXPECT_EQ(e.window.titleName(), QStringLiteral("C4 Notiz.dypt"));
    // Saved again, it is written in the current form, under the same password.
    e.window.textView->moveCursor(QTextCursor::End);
    e.window.textView->insertPlainText(QStringLiteral("neu"));
    // Only one password was prepared and it went into opening, so the save has to reuse it; a
    // second request would be answered as cancelled.
    ASSERT_TRUE(e.window.saveText(false));
    const QByteArray saved = readAll(path);
    EXPECT_TRUE(isEncipheredTextFile(saved));
    const std::optional<QByteArray> plain = decipherTextFile(saved, QStringLiteral("Geheim1"));
    // decipherTextFile gives no value when the password does not fit, so this has to hold before
    // the result is read.
    ASSERT_TRUE(plain.has_value());
    EXPECT_TRUE(readRtf(*plain).text.endsWith(QStringLiteral("neu")));
}

// Renamed, an older enciphered file is known by its content: the password
// is asked and the text shown, never the cipher bytes.
TEST(TextEditorWindow, AnOlderEncipheredFileUnderAnotherNameAsksForItsPassword)
{
    QTemporaryDir dir;
    const QByteArray older = opensslDes(writeRtf(formatText()), QStringLiteral("Geheim1"), dir.path());
    ASSERT_FALSE(older.isEmpty()) << "openssl could not encipher with DES";
    const QString path = dir.filePath(QStringLiteral("Alte Notiz.rtf"));
    writeAll(path, older);
    Editor e;
    e.passwords = {QStringLiteral("Geheim1")};
    e.window.openEditorText(path, false);
    EXPECT_EQ(e.window.textView->toPlainText(), formatText().text);
    EXPECT_TRUE(e.window.enciphered) << "Sichern keeps it enciphered";
    EXPECT_EQ(e.asked, 1) << "the password was asked";
}

TEST(TextEditorWindow, TheOlderKeyIsThePasswordOverTheFillerCutToEightBytes)
{
    // The password and its closing zero byte are laid over an eight-byte filler. "abc" covers the
    // first four bytes and leaves "y.-H" from the filler; an empty password covers only the first
    // byte and leaves "pxpy.-H". The length 8 is given because the expected bytes contain a zero,
    // at which a plain C string would end.
    EXPECT_EQ(legacyTextKey(QStringLiteral("abc")), QByteArray("abc\0y.-H", 8));
    // Beyond eight characters nothing counts, so the added "zz" gives the same key.
    EXPECT_EQ(legacyTextKey(QStringLiteral("12345678")), legacyTextKey(QStringLiteral("12345678zz")));
    EXPECT_EQ(legacyTextKey(QString()), QByteArray("\0pxpy.-H", 8));
}

TEST(TextEditorWindow, ANewEncipheredFileRoundTripsAndNeedsItsPassword)
{
    QTemporaryDir dir;
    Editor e;
    e.window.openEditorWithString(formatText(), 0, nullptr, -1);
    e.window.setWindowTitle(QStringLiteral("Geheim"));
    e.savePath = dir.filePath(QStringLiteral("Geheim.rtf"));
    {
        // Two different entries save nothing.
        e.passwords = {QStringLiteral("eins"), QStringLiteral("zwei")};
        test::TestPrompter p;
        p.expect(QStringLiteral("stimmen nicht überein"), QStringLiteral("OK"));
        EXPECT_FALSE(e.window.saveEncipheredAs());
        // The refusal has to come before the file is created, not only before it is filled.
        EXPECT_FALSE(QFile::exists(e.savePath));
    }
    e.passwords = {QStringLiteral("Sesam öffne"), QStringLiteral("Sesam öffne")};
    // The two unequal entries have moved the index to 2. Without the reset, the new list of two
    // would look used up and both requests would be cancelled.
    e.asked = 0;
    ASSERT_TRUE(e.window.saveEncipheredAs());
    const QByteArray data = readAll(e.savePath);
    // ORVTXT opens a file of the current form. FRECHNR is plain ASCII and would be readable in the
    // bytes if the RTF had been written unenciphered.
    EXPECT_TRUE(data.startsWith("ORVTXT"));
    EXPECT_FALSE(data.contains("FRECHNR"));
    // The beginning of the right password is not enough.
    EXPECT_FALSE(decipherTextFile(data, QStringLiteral("Sesam")).has_value());

    Editor other;
    other.passwords = {QStringLiteral("Sesam öffne")};
    other.window.openEditorText(e.savePath, false);
    EXPECT_EQ(other.window.textView->toPlainText(), formatText().text);
    // The characters could match with the formatting lost, so the bold run is looked up in the
    // shown document too.
    const AttrString shown = attrStringOfDocument(*other.window.textView->document());
    EXPECT_TRUE(boldAt(shown, shown.text.indexOf(QStringLiteral("Nr."))));

    Editor wrong;
    // Differs from the right password only in the case of its first letter.
    wrong.passwords = {QStringLiteral("sesam öffne")};
    test::TestPrompter p;
    p.expect(QStringLiteral("nicht entschlüsseln"), QStringLiteral("OK"));
    wrong.window.openEditorText(e.savePath, false);
    EXPECT_TRUE(wrong.window.path.isEmpty());
    EXPECT_EQ(readAll(e.savePath), data);
}

// In maintenance mode, saving an enciphered text with Option held asks for
// a new password, twice: two different entries or a cancel write nothing,
// two equal ones write the file under the new password only.
TEST(TextEditorWindow, MasterOptionSaveGivesAnEncipheredTextANewPassword)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Notiz.dypt"));
    writeAll(path, opensslDes(writeRtf(formatText()), QStringLiteral("Alt1"), dir.path()));
    // Read back from disk, so the check below catches a failed openssl as well as a file that was
    // not written.
    const QByteArray older = readAll(path);
    ASSERT_FALSE(older.isEmpty()) << "openssl could not encipher with DES";
    Editor e;
    // Used up in order: Alt1 opens the file, Neu2 and Neu3 are the unequal pair of the first save,
    // and the last Neu2 is a first entry whose repetition finds no answer, which makes the second
    // save a cancelled one.
    e.passwords = {QStringLiteral("Alt1"), QStringLiteral("Neu2"), QStringLiteral("Neu3"), QStringLiteral("Neu2")};
    e.window.openEditorText(path, false);
    ASSERT_TRUE(e.window.enciphered);
    e.window.textView->moveCursor(QTextCursor::End);
    e.window.textView->insertPlainText(QStringLiteral("neu"));

    // g is shared by the whole process, so the master flag is remembered here and put back after
    // the last of these saves, and the Option key is released there too.
    const bool master = g.master;
    g.master = true;
    g.optionKey = true;
    {
        test::TestPrompter p;
        p.expect(QStringLiteral("stimmen nicht überein"), QStringLiteral("OK"));
        EXPECT_FALSE(e.window.saveText(false));
    }
    EXPECT_EQ(readAll(path), older) << "nothing is written after two different entries";
    EXPECT_FALSE(e.window.saveText(false)) << "the password dialog cancelled";
    EXPECT_EQ(readAll(path), older);

    // Added behind the four used answers, so the index still fits and the next two requests get
    // these.
    e.passwords << QStringLiteral("Neu2") << QStringLiteral("Neu2");
    ASSERT_TRUE(e.window.saveText(false));
    g.optionKey = false;
    g.master = master;
    const QByteArray saved = readAll(path);
    // The old password must no longer open the file, even though the window was opened with it.
    EXPECT_FALSE(decipherTextFile(saved, QStringLiteral("Alt1")).has_value());
    const std::optional<QByteArray> plain = decipherTextFile(saved, QStringLiteral("Neu2"));
    ASSERT_TRUE(plain.has_value());
    EXPECT_TRUE(readRtf(*plain).text.endsWith(QStringLiteral("neu")));

    // Without Option the next save keeps the new password and asks nothing.
    const qsizetype asked = e.asked;
    e.window.textView->insertPlainText(QStringLiteral("!"));
    ASSERT_TRUE(e.window.saveText(false));
    EXPECT_EQ(e.asked, asked);
    EXPECT_TRUE(decipherTextFile(readAll(path), QStringLiteral("Neu2")).has_value());
}

TEST(TextEditorWindow, FileKindsFollowTheTableRowByRow)
{
    // The name ends in .rtf and still counts as PDF, so the last suffix alone does not decide.
    // Case is ignored, as "notiz.TXT" shows, the codes are four bytes long, hence the blank after
    // "PDF", and a name without a suffix gives an empty array.
    EXPECT_EQ(fileTypeForPath(QStringLiteral("/tmp/Brief.pdf.rtf")), QByteArray("PDF "));
    EXPECT_EQ(fileTypeForPath(QStringLiteral("notiz.TXT")), QByteArray("TEXT"));
    EXPECT_EQ(fileTypeForPath(QStringLiteral("brief.rtf")), QByteArray("RTF "));
    EXPECT_EQ(fileTypeForPath(QStringLiteral("fax.stf")), QByteArray("SFAX"));
    EXPECT_EQ(fileTypeForPath(QStringLiteral("ohne")), QByteArray());
}

TEST(TextEditorWindow, ThePlaceholderMenuInsertsEachCategorysFirstEntryAtTheCursor)
{
    Editor e;
    e.window.openEditorWithString(AttrString{QStringLiteral("[]"), {}}, 0, nullptr, -1);
    const QList<QAction *> categories = e.window.placeholderPopup->actions();
    ASSERT_EQ(categories.size(), 7);
    const QList<PlaceholderCategory> &table = placeholderTable();
    // Menus and table are matched by index, so the popup has to keep the categories in the order
    // of the table.
    for (qsizetype c = 0; c < categories.size(); ++c) {
        QMenu *sub = categories.at(c)->menu();
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->title(), table.at(c).title);
        // The first entry that can be chosen (the accounts start with a heading).
        QAction *first = nullptr;
        for (QAction *a : sub->actions())
            if (a->isEnabled() && !first)
                first = a;
        ASSERT_NE(first, nullptr);
        // The line in the menu may hold more than what gets inserted, so the expected text is
        // worked out from it first.
        const QString placeholder = placeholderOfEntry(first->text());
        e.window.textView->setPlainText(QStringLiteral("[]"));
        QTextCursor at(e.window.textView->document());
        // Position 1 lies between the brackets: <KNAME1> would have to give [<KNAME1>], and an
        // insertion at either end or over the old text shows at once.
        at.setPosition(1);
        e.window.textView->setTextCursor(at);
        first->trigger();
        EXPECT_EQ(e.window.textView->toPlainText(), u'[' + placeholder + u']') << table.at(c).title.toStdString();
    }
    // Pins the number of entries in three categories; whoever adds or removes an entry there has
    // to change the count here.
    EXPECT_EQ(table.at(0).entries.size(), 31);
    EXPECT_EQ(table.at(4).entries.size(), 78);
    EXPECT_EQ(table.at(6).entries.size(), 74);
}

TEST(TextEditorWindow, HeadingsCannotBeChosenAndSampleLinesInsertTheirFirstPlaceholder)
{
    Editor e;
    // Submenus are reached by position, 2 for the accounts and 4 for the persons, so a new order
    // of categories breaks this test.
    QMenu *accounts = e.window.placeholderPopup->actions().at(2)->menu();
    EXPECT_FALSE(accounts->actions().at(0)->isEnabled()); // "*----------- Konten -----------"
    QMenu *persons = e.window.placeholderPopup->actions().at(4)->menu();
    // The line shows several placeholders, and only the first goes into the text. If no line
    // matched, nothing would be triggered and the check below would find an empty view.
    for (QAction *a : persons->actions())
        if (a->text().startsWith(QStringLiteral("<KNAME1> <K2NAME1>")))
            a->trigger();
    EXPECT_EQ(e.window.textView->toPlainText(), QStringLiteral("<KNAME1>"));
    // Emptied so that the next check sees the second insertion alone.
    e.window.textView->clear();
    for (QAction *a : e.window.placeholderPopup->actions().at(0)->menu()->actions())
        if (a->text().startsWith(QStringLiteral("<DATUM+xx>")))
            a->trigger();
    // The "+xx" belongs to the placeholder and is inserted as it stands.
    EXPECT_EQ(e.window.textView->toPlainText(), QStringLiteral("<DATUM+xx>"));
}

TEST(TextEditorWindow, TheFindBarSelectsEachMatchInTurn)
{
    Editor e;
    e.window.openEditorWithString(AttrString{QStringLiteral("<KNAME1> und <KNAME1>"), {}}, 0, nullptr, -1);
    e.window.showFindBar();
    e.window.findField->setText(QStringLiteral("KNAME1"));
    ASSERT_TRUE(e.window.findNext(false));
    // Offsets count from 0. The first "<" is at 0 and its name at 1; the second "<" is at 13,
    // after the first placeholder and " und ", so its name starts at 14.
    EXPECT_EQ(e.window.textView->textCursor().selectionStart(), 1);
    ASSERT_TRUE(e.window.findNext(false));
    EXPECT_EQ(e.window.textView->textCursor().selectionStart(), 14);
    ASSERT_TRUE(e.window.findNext(false)); // from the start again
    EXPECT_EQ(e.window.textView->textCursor().selectionStart(), 1);
    e.window.findField->setText(QStringLiteral("fehlt"));
    // Starting over at the top must not go on for ever: a text that occurs nowhere ends the search
    // with false.
    EXPECT_FALSE(e.window.findNext(false));
}

// A list format's text goes back into the entry of the list box's own list,
// not into a copy of it.
TEST(TextEditorWindow, TakingAListFormatWritesItIntoTheListBoxesList)
{
    const Array formats = Array::make();
    const Dict format = Dict::make();
    // The same 5 goes to openEditorWithString together with the box and names the entry the text
    // goes back to.
    setDicLong(format, QStringLiteral("Link"), 5);
    format.insert(QStringLiteral("Text"), Value(AttrString{QStringLiteral("#D<KNAME1>"), {}}));
    formats.append(Value(format));
    ClListbox box(QStringLiteral("TestFormate"));
    // Set before the box is opened, since the test has to carry on while it is open.
    box.noModal = true;
    box.awakeFromNib();
    box.openListbox(formats);
    Editor e;
    e.window.openEditorWithString(dicAttrString(format, QStringLiteral("Text")), 5, &box, -1);
    e.window.textView->moveCursor(QTextCursor::End);
    e.window.insertPlaceholder(QStringLiteral("<KORT>"));
    e.window.takeEntry();
    // Read through the handle made at the start, which shares its content with the entry in the
    // list; had a copy been written, this would still be "#D<KNAME1>".
    EXPECT_EQ(dicAttrString(format, QStringLiteral("Text")).text, QStringLiteral("#D<KNAME1><KORT>"));
    EXPECT_TRUE(box.listChanged());
    box.close();
}
