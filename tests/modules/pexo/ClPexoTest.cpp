#include "modules/pexo/ClPexo.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/recordfile/StoreDesc.h"
#include "framework/FirmStores.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;

TEST(ClPexo, StoreSetUpSaveLoadAndMemberUpdate)
{
    g.progVersion = kProgVersion;
    g.dataVersion = kDataVersion;
    g.keyedArchiver = true;
    replaceFirmStores();
    ClPexo &p = *ClPexo::adr4c();
    p.setUp();
    const StoreDesc &w = storeTable()[kSlotPexo];
    EXPECT_EQ(w.struct_size, 512);
    EXPECT_EQ(w.growth, 200);
    EXPECT_EQ(w.slot, kSlotPexo);

    for (const char *nr : {"100", "200", "100"}) {
        Dict e = Dict::make();
        setDicStr(e, QStringLiteral("PexoKundNr"), QString::fromUtf8(nr));
        dicArray(p.root(), QStringLiteral("PexoArray")).append(Value(e));
    }
    updatePexoMember(QStringLiteral("100"), QStringLiteral("V-7"), 2);
    EXPECT_TRUE(p.listChanged());

    QTemporaryDir dir;
    p.setFilepath(dir.path() + QStringLiteral("/Pexo Buchungen"));
    ASSERT_EQ(p.save(false), 0);
    EXPECT_FALSE(p.listChanged());
    // A file of one block: the dictionary follows it in the second place and
    // keeps its own length.
    p.setUp();
    ASSERT_EQ(p.load(), 0);
    const Array a = dicArray(p.root(), QStringLiteral("PexoArray"));
    ASSERT_EQ(a.count(), 3);
    EXPECT_EQ(dicString(a.at(0).toDict(), QStringLiteral("PexoVerbandNr")), QStringLiteral("V-7"));
    EXPECT_EQ(dicLong(a.at(2).toDict(), QStringLiteral("PexoZahlStatus")), 2);
    EXPECT_FALSE(dicHas(a.at(1).toDict(), QStringLiteral("PexoVerbandNr")));
}
