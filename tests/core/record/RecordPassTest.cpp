#include "core/record/RecordPass.h"

#include <gtest/gtest.h>
#include <vector>

using namespace orv;

namespace {

const QString kSets = QStringLiteral("GroupIdxSet");

// Records 0..n-1; every third holds no set, the others the set {i}.
Array records(int n)
{
    const Array a = Array::make();
    for (int i = 0; i < n; ++i) {
        const Dict d = Dict::make();
        d.insert(QStringLiteral("Nr"), Value(qint64(i)));
        if (i % 3 != 2) {
            const IndexSet s = IndexSet::make();
            s.add(quint64(i));
            d.insert(kSets, Value(s));
        }
        a.append(Value(d));
    }
    return a;
}

} // namespace

// Every record comes once and in order, whatever the reads; with a set key
// each hands the set it holds, at the start, in the middle and at the end
// of lists shorter and longer than the distances read ahead.
TEST(RecordPass, VisitsEveryRecordWithItsOwnSet)
{
    for (const int n : {0, 1, 16, 17, 18, 33, 100}) {
        const Array a = records(n);
        for (const RecordPass::Reads reads : {RecordPass::Reads::Flags, RecordPass::Reads::Entries}) {
            qint64 next = 0;
            for (const Dict &d : RecordPass(a, reads))
                EXPECT_EQ(d.value(QStringLiteral("Nr")).toLongLong(), next++);
            EXPECT_EQ(next, n);
        }
        const RecordPass pass(a, kSets);
        qint64 next = 0;
        for (auto it = pass.begin(), end = pass.end(); it != end; ++it, ++next) {
            ASSERT_EQ((*it).value(QStringLiteral("Nr")).toLongLong(), next) << n;
            const IndexSet &held = it.heldSet();
            EXPECT_EQ(held.count(), next % 3 == 2 ? 0U : 1U) << n << " " << next;
            EXPECT_EQ(held.contains(quint64(next)), next % 3 != 2) << n << " " << next;
        }
        EXPECT_EQ(next, n);
    }
}

// A pass over the places a search found visits those records only, in
// the order of the places, with the sets they hold.
TEST(RecordPass, VisitsTheRecordsAtTheGivenPlaces)
{
    const Array a = records(100);
    for (const std::vector<qsizetype> &places :
         {std::vector<qsizetype>{}, std::vector<qsizetype>{0}, std::vector<qsizetype>{2, 5, 99}, [] {
              std::vector<qsizetype> every3;
              for (qsizetype i = 1; i < 100; i += 3)
                  every3.push_back(i);
              return every3;
          }()}) {
        const RecordSelection selection(a, &places);
        EXPECT_FALSE(selection.isAllOf(a));
        std::vector<qsizetype> seen;
        for (const Dict &d : RecordPass(selection, RecordPass::Reads::Flags))
            seen.push_back(qsizetype(d.value(QStringLiteral("Nr")).toLongLong()));
        EXPECT_EQ(seen, places);
        const RecordPass pass(selection, kSets);
        size_t k = 0;
        for (auto it = pass.begin(), end = pass.end(); it != end; ++it, ++k)
            EXPECT_EQ(it.heldSet().contains(quint64(places[k])), places[k] % 3 != 2) << places[k];
        EXPECT_EQ(k, places.size());
    }
    EXPECT_TRUE(RecordSelection(a).isAllOf(a));
}
