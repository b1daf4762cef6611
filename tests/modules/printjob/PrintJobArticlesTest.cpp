/*
 * Checks which articles a print job offers: the paper kinds that fit a paper mode, and the
 * finishing articles listed for in-house and outside work. Both tests start from a fresh article
 * firm, store articles with kind flags and compare what comes back. The finishing test takes one
 * line through listing, ticking, storing, listing again and dropping the surface finishing, so
 * each step builds on the state the previous one left in the line.
 */
#include "modules/printjob/PrintJobArticles.h"
#include "articles/ArtikelRecord.h"
#include "articles/ArtikelStore.h"
#include "core/record/PrefAccessors.h"
#include "modules/printjob/PrintJobKeys.h"
#include "tests/articles/ArticleFixtures.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// The number doubles as the description, and flag is the key of the kind flag that decides which
// finishing list the article belongs to.
Dict finishingArticle(const char *nr, const char *flag)
{
    const Dict a = newArtikelDic(Dict(), true, true);
    setDicStr(a, artkey::kNr, QString::fromLatin1(nr));
    setDicStr(a, artkey::kBezeich, QString::fromLatin1(nr));
    setDicBool(a, QString::fromLatin1(flag), true);
    return a;
}

QStringList numbers(const Array &entries)
{
    QStringList out;
    for (const Value &v : entries.items())
        out << dicString(v.toDict(), artkey::kNr);
    return out;
}

} // namespace

TEST(PrintJobArticles, PaperModesMatchTheirKindFlags)
{
    freshArticleFirm();
    // This article carries two kind flags, so it has to match both the roll mode and the laser
    // mode; the other two fit one mode each.
    const Dict both = article({{"VLFDruck", Value(true)}, {"DigitalDruck", Value(true)}});
    const Dict sheet = article({{"InkjetBogen", Value(true)}});
    const Dict medium = article({{"SubMed", Value(true)}});
    const struct {
        bool medium, inkjet, sheet;
        bool both, sheetPaper, mediumArticle;
    } cases[] = {
        {false, true, false, true, false, false},  // inkjet roll
        {false, false, false, true, false, false}, // laser
        {false, true, true, false, true, false},   // inkjet sheet
        {true, true, false, false, false, true},   // medium
    };
    for (const auto &c : cases) {
        // In the last case medium and inkjet are both set and the medium article matches, so
        // medium takes precedence over inkjet.
        const PaperMode mode = paperMode(c.medium, c.inkjet, c.sheet);
        EXPECT_EQ(paperMatches(both, mode), c.both);
        EXPECT_EQ(paperMatches(sheet, mode), c.sheetPaper);
        EXPECT_EQ(paperMatches(medium, mode), c.mediumArticle);
    }
}

TEST(PrintJobArticles, FinishingEntriesWithTheirDefaultsAndTheirWayBack)
{
    freshArticleFirm();
    finishingArticle("LAMINAT", "Veredelung");
    finishingArticle("FALZEN", "WTVInt");
    finishingArticle("BINDEN", "WTVExt");
    const Dict line = Dict::make();
    setDicLong(line, pj::kAuflage, 40);
    // Without a finishing box the surface finishing is not offered.
    EXPECT_EQ(numbers(finishingEntries(line, false, 0)), QStringList{"FALZEN"});
    setDicBool(line, QStringLiteral("PramselUSVeredeln"), true);
    // 350 is an area in hundredths of a square metre. LAMINAT is preset with it as "3,5", while
    // FALZEN has no quantity to start from and gets "0".
    Array intern = finishingEntries(line, false, 350);
    ASSERT_EQ(numbers(intern), (QStringList{"LAMINAT", "FALZEN"}));
    EXPECT_EQ(dicString(intern.at(0).toDict(), QStringLiteral("Count")), QStringLiteral("3,5"));
    EXPECT_EQ(dicString(intern.at(1).toDict(), QStringLiteral("Count")), QStringLiteral("0"));
    // In the outside list BINDEN is preset with the run of 40, and LAMINAT appears in both lists.
    const Array extern_ = finishingEntries(line, true, 350);
    ASSERT_EQ(numbers(extern_), (QStringList{"LAMINAT", "BINDEN"}));
    EXPECT_EQ(dicString(extern_.at(1).toDict(), QStringLiteral("Count")), QStringLiteral("40"));

    // Both ticked, the lamination at "4,5": the line keeps them; shown again ticked with that count.
    for (const Value &v : intern.items())
        setDicLong(v.toDict(), QStringLiteral("Activ"), 1);
    // at() gives a handle on the entry inside the array, so this write is what
    // takeFinishingEntries() reads below.
    setDicStr(intern.at(0).toDict(), QStringLiteral("Count"), QStringLiteral("4,5"));
    takeFinishingEntries(line, false, intern);
    // FALZEN is kept although its count is still 0: the tick decides, not the count.
    ASSERT_EQ(dicArray(line, pj::kIntEV).count(), 2);
    EXPECT_DOUBLE_EQ(dicDouble(dicArray(line, pj::kIntEV).at(0).toDict(), QStringLiteral("Count")), 4.5);
    // The area would preset "3,5" again, but an entry already held by the line brings its own
    // count.
    intern = finishingEntries(line, false, 350);
    EXPECT_EQ(dicLong(intern.at(0).toDict(), QStringLiteral("Activ")), 1);
    EXPECT_EQ(dicString(intern.at(0).toDict(), QStringLiteral("Count")), QStringLiteral("4,5"));

    // All finishing boxes off: the surface finishing leaves, the further processing stays.
    setDicBool(line, QStringLiteral("PramselUSVeredeln"), false);
    dropSurfaceFinishing(line);
    EXPECT_EQ(numbers(dicArray(line, pj::kIntEV)), QStringList{"FALZEN"});
}
