/*
 * Exercises the attachment box against real files in a temporary directory: taking files in by
 * drop or insert, deleting, opening and dragging out. Files enter as copies in the directory given
 * to prime, while an entry in the caller's array records each one. prime therefore comes before
 * files are inserted or dropped. Message boxes are answered by a prompter, and opened files are
 * noted by a substitute workspace instead of being started.
 */
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "framework/ui/ClDragDropView.h"
#include "framework/ui/ClTableView.h"
#include "framework/ui/ListTableModel.h"
#include "framework/ui/ClAnhangBox.h"
#include "platform/Workspace.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;
using test::ModalDriver;

namespace {

class RecordingWorkspace : public platform::Workspace {
public:
    QStringList opened;
    bool openUrl(const QUrl &) override { return true; }
    bool openFile(const QString &path) override
    {
        opened << path;
        return true;
    }
    bool launch(const QString &, const QStringList &) override { return true; }
};

class AttachmentBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        prefs = Dict::make();
        // The trailing slash is needed, since the tests form paths by plain concatenation with the
        // file name.
        anhang = dir.filePath(QStringLiteral("Anhang/"));
        QDir().mkpath(anhang);
        source = dir.filePath(QStringLiteral("Angebot.pdf"));
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF");
        attachments = Array::make();
        // The global points to a member of this fixture; TearDown clears it before that member is
        // destroyed.
        platform::setWorkspace(&workspace);
    }
    void TearDown() override { platform::setWorkspace(nullptr); }

    QTemporaryDir dir;
    QString anhang, source;
    Array attachments;
    ClAnhangBox box;
    RecordingWorkspace workspace;
    test::TestPrompter prompter;
};

} // namespace

TEST_F(AttachmentBoxTest, DroppedFilesAreCopiedAndAFailedCopyAddsNothing)
{
    ClDragDropView zone;
    QPushButton button;
    zone.setAnhangButton(&button);
    // 26 in hexadecimal is 1A, which shows in the copy's name after the letter given here:
    // P1A_1_Angebot.pdf.
    box.prime(attachments, 26, anhang, QStringLiteral("P"), &zone);
    prompter.expect(QStringLiteral("kann nicht gelesen werden"), QStringLiteral("OK"));
    // The drop counts as taken although one of its two files is missing; that one brings the
    // message and no entry.
    EXPECT_TRUE(zone.performDrop(
        {QUrl::fromLocalFile(source), QUrl::fromLocalFile(dir.filePath(QStringLiteral("fehlt.pdf")))}));
    ASSERT_EQ(attachments.count(), 1);
    const Dict entry = attachments.at(0).toDict();
    // The entry keeps the plain name; the prefix P1A_1_ appears only on the disk.
    EXPECT_EQ(dicString(entry, QStringLiteral("File")), QStringLiteral("Angebot.pdf"));
    EXPECT_EQ(dicString(entry, QStringLiteral("Name")), QStringLiteral("Angebot.pdf"));
    EXPECT_TRUE(entry.contains(QStringLiteral("Date")));
    EXPECT_TRUE(QFile::exists(anhang + QStringLiteral("P1A_1_Angebot.pdf")));
    EXPECT_EQ(button.text(), QStringLiteral("1 Anhang"));
    EXPECT_EQ(prompter.pendingSteps(), 0);
}

TEST_F(AttachmentBoxTest, DeletedFileGoesOnlyWhenTheListIsConfirmed)
{
    box.prime(attachments, 26, anhang, QStringLiteral("P"), nullptr);
    box.insertFiles({QUrl::fromLocalFile(source)});
    const QString copy = anhang + QStringLiteral("P1A_1_Angebot.pdf");
    ASSERT_TRUE(QFile::exists(copy));
    // Cancel goes first and must leave the entry in the array, or the second round would have no
    // row 0 to mark.
    for (const char *button : {"cancelButton", "okButton"}) {
        prompter.expect(QStringLiteral("wirklich löschen?"), QStringLiteral("Return"));
        // openAnhangBox blocks until a button is clicked, so the driver is made before it.
        ModalDriver driver([&](QWidget *) {
            box.markRow(0, false);
            box.deleteEntry(nullptr);
            EXPECT_EQ(box.numberOfRows(), 0);
            EXPECT_TRUE(QFile::exists(copy));
            QMetaObject::invokeMethod(box.findChild<QPushButton *>(QString::fromLatin1(button)), "click");
        });
        box.openAnhangBox(attachments, 26, anhang, QStringLiteral("P"), QStringLiteral("Anhänge: Müller"));
    }
    EXPECT_EQ(attachments.count(), 0);
    EXPECT_FALSE(QFile::exists(copy));
}

TEST_F(AttachmentBoxTest, UnsafeNamesAreNeitherOpenedNorCopied)
{
    box.prime(attachments, 26, anhang, QStringLiteral("P"), nullptr);
    box.insertFiles({QUrl::fromLocalFile(source)});
    box.calcDisp(0);
    // doubleClick(nullptr) has no event to tell it the row, so a current row is set first.
    box.tableview->setCurrentIndex(box.model()->index(0, 0));
    box.doubleClick(nullptr);
    EXPECT_EQ(workspace.opened, QStringList{anhang + QStringLiteral("P1A_1_Angebot.pdf")});

    // A name that came through the sync with a path in it.
    setDicStr(attachments.at(0).toDict(), QStringLiteral("File"), QStringLiteral("../../Angebot.pdf"));
    prompter.expect(QStringLiteral("ungültigen Dateinamen"), QStringLiteral("OK"));
    box.doubleClick(nullptr);
    // Still the one path from before: a name with ../ in it yields no path, so nothing more is
    // opened.
    EXPECT_EQ(workspace.opened.size(), 1);
    EXPECT_FALSE(box.entryPath(attachments.at(0).toDict()));

    // A plain name this time, but no such file, which brings a different message from the one
    // above.
    setDicStr(attachments.at(0).toDict(), QStringLiteral("File"), QStringLiteral("Weg.pdf"));
    prompter.expect(QStringLiteral("ist nicht mehr vorhanden"), QStringLiteral("OK"));
    box.doubleClick(nullptr);
    EXPECT_EQ(prompter.pendingSteps(), 0);
}

TEST_F(AttachmentBoxTest, DraggedOutCopiesCarryTheOriginalName)
{
    box.prime(attachments, 26, anhang, QStringLiteral("P"), nullptr);
    box.insertFiles({QUrl::fromLocalFile(source), QUrl::fromLocalFile(source)});
    ASSERT_EQ(attachments.count(), 2);
    QTemporaryDir target;
    const QList<QUrl> urls = box.copyRowsForDragOut({0, 1}, target.path());
    ASSERT_EQ(urls.size(), 2);
    EXPECT_EQ(urls.at(0).fileName(), QStringLiteral("Angebot.pdf"));
    // The second file of the same name gets its addition before the suffix, so it does not
    // overwrite the first.
    EXPECT_EQ(urls.at(1).fileName(), QStringLiteral("Angebot - Kopie.pdf"));
    std::unique_ptr<QMimeData> mime(box.rowsMimeData({0}));
    ASSERT_TRUE(mime);
    ASSERT_EQ(mime->urls().size(), 1);
    EXPECT_EQ(mime->urls().at(0).fileName(), QStringLiteral("Angebot.pdf"));
    QFile copied(mime->urls().at(0).toLocalFile());
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray("%PDF"));
}
