/*
 * Decides which records a list shows, by search words and by groups. searchWords splits the text,
 * compareAllWords runs a caller's test on the words, and containsSearchWord can serve as that
 * test, with its folded words kept in a small cache. GroupFilter sorts out the chosen groups once
 * in its constructor, so that passes only has to look at one record at a time.
 */
#include "framework/ListSearch.h"

#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"

namespace orv {

namespace {

QList<qint64> groupLinks(const Dict &base, const QString &key)
{
    QList<qint64> links;
    for (const quint64 i : dicObject(base, key).toIndexSet().indexes())
        if (i > 0) // index 0 is never a group
            links << qint64(i);
    return links;
}

} // namespace

namespace {

// The folded form of a search word; a search tests the same few words
// against every record, so the last few are kept (main thread only).
const QString &foldedWord(const QString &part)
{
    struct Slot {
        QString part;
        QString folded;
    };
    // Filled in turn, so the fifth new word overwrites the first. A returned reference is good
    // only until its slot is reused.
    static Slot slots[4];
    static int next = 0;
    // An unused slot has a null part, which Qt compares equal to an empty string, hence the
    // separate null test.
    for (const Slot &slot : slots)
        if (!slot.part.isNull() && slot.part == part)
            return slot.folded;
    Slot &slot = slots[next];
    next = (next + 1) % 4;
    slot.part = part;
    slot.folded.resize(part.size());
    for (qsizetype i = 0; i < part.size(); ++i)
        slot.folded[i] = QChar(foldedSearchUnit(part.at(i).unicode()));
    return slot.folded;
}

} // namespace

bool containsSearchWord(const QString &part, const QString &text)
{
    // Tested before the empty word, so a record without text fails even a blank search word.
    if (text.isNull())
        return false;
    if (part.isEmpty())
        return true;
    // Character by character with case folding; as quick as it is because
    // it runs for every record of a list at every key stroke.
    const QString &word = foldedWord(part);
    const char16_t *w = reinterpret_cast<const char16_t *>(word.constData());
    const char16_t *h = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype m = word.size(), n = text.size();
    // A word longer than the text never enters the loop. For "ab" in "xAb", i = 0 fails on x; i =
    // 1 folds A to a and k reaches 2, the word's length.
    for (qsizetype i = 0; i + m <= n; ++i) {
        if (foldedSearchUnit(h[i]) != w[0])
            continue;
        qsizetype k = 1;
        while (k < m && foldedSearchUnit(h[i + k]) == w[k])
            ++k;
        if (k == m)
            return true;
    }
    return false;
}

QStringList searchWords(const QString &searchstring)
{
    if (searchstring.isEmpty())
        return {};
    return searchstring.split(u' ');
}

bool compareAllWords(const QStringList &words, const std::function<bool(const QString &)> &wordTest)
{
    for (const QString &w : words)
        if (!wordTest(w))
            return false;
    return true;
}

GroupFilter::GroupFilter(const Dict &baseDic, const Array &groupArray, const ConditionFor &conditionFor)
    : mode_(dicLong(baseDic, QStringLiteral("GroupFiltMode")))
{
    QHash<qint64, Dict> groups;
    const QString link = reckey::kLink;
    // The first entry of a Link wins, as a linear lookup would find it.
    for (const Value &v : groupArray.items()) {
        const Dict group = v.toDict();
        const qint64 l = dicLong(group, link);
        if (!groups.contains(l))
            groups.insert(l, group);
    }
    positive_ = tests(baseDic, QStringLiteral("GroupPosIdxSet"), groups, conditionFor);
    negative_ = tests(baseDic, QStringLiteral("GroupNegIdxSet"), groups, conditionFor);
}

std::vector<GroupFilter::Test> GroupFilter::tests(const Dict &baseDic, const QString &key,
                                                  const QHash<qint64, Dict> &groups, const ConditionFor &conditionFor)
{
    std::vector<Test> out;
    for (const qint64 l : groupLinks(baseDic, key)) {
        Test t;
        t.link = quint64(l);
        const Dict group = groups.value(l);
        // A Link missing from the group array gives an empty Dict here and stays a plain
        // membership test.
        if (group && dicHas(group, QStringLiteral("GroupCondition"))) {
            t.conditionGroup = true;
            // Without conditionFor the test stays empty, and holds then answers false for every
            // record.
            if (conditionFor)
                t.condition = conditionFor(group);
        }
        out.push_back(std::move(t));
    }
    return out;
}

const IndexSet &GroupFilter::memberships(const Dict &record)
{
    static const QString key = QStringLiteral("GroupIdxSet");
    static const IndexSet none;
    const Value *held = record.entries().find(key);
    return held ? held->indexSetRef() : none;
}

bool GroupFilter::holds(const Test &test, const Dict &record, const IndexSet &memberships)
{
    if (test.conditionGroup)
        return test.condition && test.condition(record);
    return memberships.contains(test.link);
}

bool GroupFilter::passes(const Dict &record) const
{
    if (mode_ == 0 && positive_.empty() && negative_.empty())
        return true;
    const IndexSet &held = memberships(record);
    // Mode 0 wants every positive group and no negative one: with positives 2 and 5, a record in
    // group 2 alone fails here but passes in mode 1.
    if (mode_ == 0) {
        for (const Test &t : positive_)
            if (!holds(t, record, held))
                return false;
        for (const Test &t : negative_)
            if (holds(t, record, held))
                return false;
        return true;
    }
    // Mode 1 is content with one positive group and ignores the negative ones; with no positives
    // nothing passes.
    if (mode_ == 1) {
        for (const Test &t : positive_)
            if (holds(t, record, held))
                return true;
        return false;
    }
    return false;
}

} // namespace orv
