// The list of document print formats: its columns per kind, renaming,
// new formats, the page graphics and the delete guards.
#include "output/ui/ClFormularListbox.h"
#include "contacts/ClPerson.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/recordfile/StoreDesc.h"
#include "documents/ClFaktur.h"
#include "documents/FakturKinds.h"
#include "framework/ui/ListTableModel.h"
#include "output/documents/FormularFormats.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestPrompter.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;

namespace {

// Opens the box for kRechnung on two formats with the links 1 and 2, over fresh preferences and
// stores. The tests read and change the data through formularFormatArray, the same list the box
// works on, so a change made on one side is seen on the other.
class FormularListboxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetProcessState();
        initGlobals();
        // Preferences, secData and the data folder are set after initGlobals, so nothing it sets
        // up can replace them.
        prefs = Dict::make();
        secData = Dict::make();
        // Ends in a slash because the tests append file names to it directly.
        g.dataFolder = dir.path() + QLatin1Char('/');
        // With the question before deleting switched off, the refusals are the only messages the
        // delete test has to answer.
        setPrefBool(QStringLiteral("AskDelete"), false);
        resetStoreTable();
        iniPersonStore();
        iniFakturStore();
        for (const qint64 link : {1, 2})
            addFormat(link);
        box = std::make_unique<ClFormularListbox>();
        // Attached before the box is opened, so it follows the filling of the model too. In Fatal
        // mode it ends the whole process at the first inconsistency, not just the running test.
        tester = std::make_unique<QAbstractItemModelTester>(box->model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        // Takes the place of the file dialog: it notes the title it was asked with and answers
        // with chosen, which a test has to set beforehand.
        box->choosePdf = [this](const QString &title) {
            titles << title;
            return chosen;
        };
        box->openFormateBox(kRechnung);
    }
    void TearDown() override
    {
        box->close();
        // The tester watches the model of the box and therefore goes first; the stores are reset
        // last, when the box no longer exists.
        tester.reset();
        box.reset();
        iniFakturStore();
        resetStoreTable();
    }

    // Builds one format with an entry for each kind. Name and text carry the index of the kind, so
    // a value read later tells where it came from: "#K Art 6" can only stem from index 6.
    static void addFormat(qint64 link)
    {
        const Dict f = Dict::make();
        setDicLong(f, QStringLiteral("Link"), link);
        setDicStr(f, formular::kName, QStringLiteral("Format %1").arg(link));
        // The array is filled after it was fetched and is not inserted into f here: dicArray hands
        // out the one kept in the format, so the entries appended below end up there.
        const Array kinds = dicArray(f, formular::kArtArray);
        for (int k = 0; k < formular::kKindCount; ++k) {
            const Dict e = Dict::make();
            AttrString text;
            text.text = QStringLiteral("#K Art %1").arg(k);
            e.insert(formular::kText, Value(text));
            setDicStr(e, formular::kName, QStringLiteral("Art %1").arg(k));
            kinds.append(Value(e));
        }
        formularFormatArray().append(Value(f));
    }
    // Rows count from 0, so row 1 is the format with link 2.
    QString cell(const QString &ident, int row) const { return box->objectValue(ident, row).toString(); }
    // The kind is used directly as a position in the array: kAngebot finds "Art 0", kRechnung "Art
    // 4" and kMahnung "Art 6". Changing those constants shifts what every stored format means.
    static Dict entry(qsizetype format, int kind)
    {
        return dicArray(formularFormatArray().at(format).toDict(), formular::kArtArray).at(kind).toDict();
    }

    QTemporaryDir dir;
    // Gives the code a set time for the life of the fixture, so a document made in a test does not
    // depend on the day it runs.
    test::FakeClock clock{QDateTime(QDate(2026, 3, 2), QTime(10, 0))};
    std::unique_ptr<ClFormularListbox> box;
    std::unique_ptr<QAbstractItemModelTester> tester;
    QStringList titles;
    QString chosen;
};

} // namespace

TEST_F(FormularListboxTest, NamesPerFormatOrPerKind)
{
    EXPECT_EQ(cell(QStringLiteral("Name"), 1), QStringLiteral("Format 2"));
    setPrefBool(QStringLiteral("OwnKindName"), true);
    // The preference takes effect at once: the same cell turns from the name of the format to the
    // name of the kind without the box being opened again.
    EXPECT_EQ(cell(QStringLiteral("Name"), 1), QStringLiteral("Art 4"));
    EXPECT_TRUE(box->setObjectValue(QStringLiteral("Name"), 1, QStringLiteral("Faktura")));
    EXPECT_EQ(dicString(entry(1, kRechnung), formular::kName), QStringLiteral("Faktura"));
    // In this mode a rename goes into the entry of the shown kind, and the name of the format
    // itself stays.
    EXPECT_EQ(dicString(formularFormatArray().at(1).toDict(), formular::kName), QStringLiteral("Format 2"));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("* Formular-Formate / Grafiken"));
    // The columns now read index 0 of the same format; the new name stays behind under kRechnung.
    box->changeFormArt(kAngebot);
    EXPECT_EQ(cell(QStringLiteral("Name"), 1), QStringLiteral("Art 0"));
}

TEST_F(FormularListboxTest, OwnGraphicIsAskedForAndStoredRelative)
{
    // Setting the mode to 1 asks for a file at once, so the answer has to be ready. The data
    // folder is cut off the front of the path, which leaves "Briefbogen.pdf". The file itself is
    // not created here, so storing the path does not depend on it.
    chosen = g.dataFolder + QStringLiteral("Briefbogen.pdf");
    EXPECT_TRUE(box->setObjectValue(QStringLiteral("FormatGrafik1Mode"), 0, QStringLiteral("1")));
    EXPECT_EQ(titles, QStringList{QStringLiteral("Grafik für Seite 1 wählen")});
    EXPECT_EQ(dicString(entry(0, kRechnung), formular::kGrafik1Path), QStringLiteral("Briefbogen.pdf"));
    EXPECT_EQ(cell(QStringLiteral("FormatGrafik1Path"), 0), QStringLiteral("Briefbogen.pdf"));
    EXPECT_EQ(cell(QStringLiteral("FormatGrafik1Mode"), 0), QStringLiteral("1"));
    // The formats belong to the document store, so the change has to be flagged there.
    EXPECT_TRUE(ClFaktur::adr4c()->listChanged());

    // A kind entry missing from a format shows the fault in its cells.
    dicArray(formularFormatArray().at(1).toDict(), formular::kArtArray).clear();
    // Two cases are kept apart: a row whose kind entry is missing says so in the cell, while a row
    // beyond the list gives an empty string.
    EXPECT_EQ(cell(QStringLiteral("FormatGrafik1Mode"), 1), QStringLiteral("keine Angabe"));
    EXPECT_EQ(cell(QStringLiteral("FormatGrafik1Mode"), 5), QString()); // no such row
}

// A PDF chosen from outside the data folder is copied in, since only files
// inside it are drawn; a different file of the same name is kept.
TEST_F(FormularListboxTest, AnOwnGraphicFromElsewhereIsCopiedIntoTheDataFolder)
{
    QTemporaryDir elsewhere;
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // Same name, different bytes: the copy has to move on to "Briefbogen 2.pdf", because taking
    // the old name would change the graphic of formats that already use it.
    write(g.dataFolder + QStringLiteral("Briefbogen.pdf"), "%PDF-1.4 alt\n");
    chosen = elsewhere.filePath(QStringLiteral("Briefbogen.pdf"));
    write(chosen, "%PDF-1.4 neu\n");
    EXPECT_TRUE(box->setObjectValue(QStringLiteral("FormatGrafik1Mode"), 0, QStringLiteral("1")));
    EXPECT_EQ(dicString(entry(0, kRechnung), formular::kGrafik1Path), QStringLiteral("Briefbogen 2.pdf"));
    QFile copy(g.dataFolder + QStringLiteral("Briefbogen 2.pdf"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("%PDF-1.4 neu\n"));
    QFile old(g.dataFolder + QStringLiteral("Briefbogen.pdf"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("%PDF-1.4 alt\n"));

    // The same file again is not copied twice.
    EXPECT_TRUE(box->setObjectValue(QStringLiteral("FormatGrafik2Mode"), 0, QStringLiteral("1")));
    // chosen still points outside the data folder. The copy made for page 1 is found and used for
    // page 2 as well, so no third file appears.
    EXPECT_EQ(dicString(entry(0, kRechnung), formular::kGrafik2Path), QStringLiteral("Briefbogen 2.pdf"));
    EXPECT_FALSE(QFile::exists(g.dataFolder + QStringLiteral("Briefbogen 3.pdf")));
}

TEST_F(FormularListboxTest, DefaultGraphicPreferences)
{
    chosen = g.dataFolder + QStringLiteral("Logo.pdf");
    box->useGrafik1Check->setChecked(true);
    // Called by hand, because setChecked changes the check box without sending the clicked signal.
    box->changeUseGrafik(1);
    box->chooseGrafik(1);
    EXPECT_TRUE(prefBool(QStringLiteral("UseGrafik1"), false));
    // The default graphic is stored with its full path, unlike the graphic of a single format;
    // only the field shortens it to the file name.
    EXPECT_EQ(prefObject(QStringLiteral("DefGrafik1Path"), Value()).toString(), chosen);
    EXPECT_EQ(box->grafikPath1Field->text(), QStringLiteral("Logo.pdf"));
    EXPECT_TRUE(box->chooseGrafik1Button->isEnabled());
}

TEST_F(FormularListboxTest, NewFormatCopiesTheFirstFormatsTexts)
{
    box->newEntry(nullptr);
    const Array formats = formularFormatArray();
    // Stops here if no format was added, since the lines below read index 2.
    ASSERT_EQ(formats.count(), 3);
    const Dict fresh = formats.at(2).toDict();
    EXPECT_EQ(dicString(fresh, formular::kName), QStringLiteral("Neu"));
    EXPECT_GT(dicLong(fresh, QStringLiteral("Link")), 0);
    EXPECT_EQ(dicAttrString(entry(2, kMahnung), formular::kText).text, QStringLiteral("#K Art 6"));
}

TEST_F(FormularListboxTest, TheLastFormatAndFormatsInUseStay)
{
    const qint64 doc = ClFaktur::adr4c()->newFaktur(nullptr, Dict(), true);
    // Ties the document to the format in row 0 through its link; the name set next has to turn up
    // in the refusal.
    setDicLong(ClFaktur::adr4c()->faktDic(doc), QStringLiteral("FormatLink"), 1);
    setDicStr(ClFaktur::adr4c()->faktDic(doc), QStringLiteral("Name"), QStringLiteral("Anna Meier"));
    {
        test::TestPrompter prompter;
        prompter.expect(QStringLiteral("Format \"Format 1\" kann nicht gelöscht werden, weil es von Fakturierung "
                                       "Entwurf an \"Anna Meier\" verwendet wird."),
                        QStringLiteral("OK"));
        // deleteEntry is given no row and works on the marked one, so marking comes first.
        box->markRow(0, false);
        box->deleteEntry(nullptr);
        // No step left over means that the message really came; an unmarked format alone would not
        // show why.
        EXPECT_EQ(prompter.pendingSteps(), 0);
    }
    EXPECT_FALSE(dicBool(formularFormatArray().at(0).toDict(), QStringLiteral("Deleted")));

    box->markRow(1, false);
    box->deleteEntry(nullptr);
    // A deleted format stays in the list and only gets a mark, so the indexes of the others do not
    // move.
    EXPECT_TRUE(dicBool(formularFormatArray().at(1).toDict(), QStringLiteral("Deleted")));

    // No format has the link 9, so format 1 is no longer in use. What still protects it is that
    // the other one is marked as deleted and this is the last one left.
    setDicLong(ClFaktur::adr4c()->faktDic(doc), QStringLiteral("FormatLink"), 9);
    test::TestPrompter prompter;
    prompter.expect(QStringLiteral("Ein Format muss erhalten bleiben"), QStringLiteral("OK"));
    box->markRow(0, false);
    box->deleteEntry(nullptr);
    EXPECT_EQ(prompter.pendingSteps(), 0);
    EXPECT_FALSE(dicBool(formularFormatArray().at(0).toDict(), QStringLiteral("Deleted")));
}
