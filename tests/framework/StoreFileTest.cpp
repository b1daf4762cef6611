#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "framework/FirmStores.h"
#include "tests/support/TestPrompter.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;

namespace {

struct Lines : RecordStore {
    Lines() : RecordStore(QStringLiteral("Lines")) {}
    static Lines *adr4c() { return firmStore<Lines>(); }
    void afterSetUp() override { ++setUps; }
    int setUps = 0;
};

// A store of two slots (one with records, counted; one without) and an
// attached list over a second array of its root.
struct Heads : RecordStore {
    Heads()
        : RecordStore(QStringLiteral("Heads"), {QStringLiteral("Heads"),
                                                0x51656C48,
                                                quint32(kDataVersion),
                                                {{kSlotFaktur, 64, 10, true, SavedCount::Count},
                                                 {kSlotFaktur2, 96, 1000, false, SavedCount::CountUnlessCopy}},
                                                {QStringLiteral("HeadArray"), QStringLiteral("NoteArray")},
                                                QStringLiteral("HeadArray")})
    {
        attachList(Lines::adr4c(), QStringLiteral("LineArray"));
    }
    static Heads *adr4c() { return firmStore<Heads>(); }
};

} // namespace

TEST(StoreFile, SetUpLoadSaveAndTheAttachedList)
{
    g.progVersion = kProgVersion;
    g.dataVersion = kDataVersion;
    g.keyedArchiver = true;
    replaceFirmStores();
    Heads &h = *Heads::adr4c();
    h.setUp();
    EXPECT_EQ(h.slotDesc(0).struct_size, 64);
    EXPECT_EQ(h.slotDesc(0).records, &h.slotRecords(0));
    EXPECT_EQ(h.slotDesc(1).records, nullptr);
    EXPECT_EQ(h.slotDesc(1).type, 0u);
    for (const char *key : {"HeadArray", "NoteArray", "LineArray"})
        EXPECT_TRUE(dicHas(h.baseDic(), QString::fromUtf8(key))) << key;
    EXPECT_FALSE(h.fileChanged());
    EXPECT_EQ(Lines::adr4c()->setUps, 1) << "the attached list's own state starts afresh with the file";

    Lines::adr4c()->data().append(Value(Dict::make()));
    Lines::adr4c()->setListChanged(true);
    EXPECT_TRUE(h.fileChanged()) << "a change of an attached list is a change of the file";
    h.data().append(Value(Dict::make()));
    h.slotDesc(0).count = 0;

    // A store that is only set up holds nothing its file may be replaced
    // with; made new on purpose, it may be saved.
    EXPECT_FALSE(h.saveBlocks(false).has_value());
    EXPECT_FALSE(h.saveBlocks(true).has_value());
    h.markNew();
    ASSERT_TRUE(h.saveBlocks(false).has_value());
    const QList<StoreBlock> blocks = *h.saveBlocks(false);
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_EQ(blocks[0].store, &h.slotDesc(0));

    QTemporaryDir dir;
    h.setFilepath(dir.path() + QStringLiteral("/Heads"));
    ASSERT_EQ(saveStoreFile(h.filepath(), blocks, h.baseDic(), false), 0);
    h.setFileChanged(false);
    EXPECT_FALSE(Lines::adr4c()->listChanged());

    // A new firm's stores are new objects; loading fills them and the attached list.
    replaceFirmStores();
    Heads &again = *Heads::adr4c();
    again.setUp();
    again.setFilepath(dir.path() + QStringLiteral("/Heads"));
    EXPECT_FALSE(again.holdsFileData());
    ASSERT_EQ(again.load(), 0);
    EXPECT_TRUE(again.holdsFileData()) << "a loaded store may be saved";
    EXPECT_EQ(again.data().count(), 1);
    EXPECT_EQ(Lines::adr4c()->data().count(), 1);
    EXPECT_TRUE(dicHas(again.baseDic(), QStringLiteral("NoteArray")));

    // Set up anew (a firm start) or after a load that failed it holds nothing to save.
    again.setUp();
    EXPECT_FALSE(again.saveBlocks(false).has_value());
    QFile damaged(again.filepath());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write(QByteArray(300, 'x'));
    damaged.close();
    {
        test::TestPrompter boxes;
        boxes.expect(QStringLiteral("ist eine falsche oder beschädigte Datei"), QStringLiteral("OK"));
        EXPECT_NE(again.load(), 0);
    }
    EXPECT_FALSE(again.saveBlocks(false).has_value());
}
