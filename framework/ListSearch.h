#pragma once
// What a list shows: the search over the words of the search text and the
// group filter over group memberships and condition groups. Plain
// functions and one prepared filter object; no widgets.

#include "core/record/Value.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace orv {

// The search test of one word: false for no text; an empty word passes;
// otherwise true when the word occurs in the text, ignoring case. (Named
// apart from containsText, whose empty part never matches.)
bool containsSearchWord(const QString &part, const QString &text);

// One UTF-16 unit folded the way containsSearchWord compares, so that a
// folded word is found in a folded text by a plain comparison.
inline char16_t foldedSearchUnit(char16_t c)
{
    if (c < 128)
        return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    return QChar::toCaseFolded(c);
}

// The search text split at every blank (two blanks give an empty word, which passes).
QStringList searchWords(const QString &searchstring);

// True when every word passes the test (stops at the first failure); no words pass all.
bool compareAllWords(const QStringList &words, const std::function<bool(const QString &)> &wordTest);

// The group filter of a list, prepared once per recalculation from the
// root's "GroupFiltMode", "GroupPosIdxSet" and "GroupNegIdxSet" and the
// list's group entries: each chosen group is decided once to be a
// membership test or a condition group, whose test the list prepares.
class GroupFilter {
public:
    // A record's test against one condition group.
    using ConditionTest = std::function<bool(const Dict &record)>;
    // Makes the test of a condition group, its inputs read once.
    using ConditionFor = std::function<ConditionTest(const Dict &group)>;

    GroupFilter(const Dict &baseDic, const Array &groupArray, const ConditionFor &conditionFor);
    bool passes(const Dict &record) const;

private:
    struct Test {
        quint64 link = 0;
        ConditionTest condition; // set for a condition group
        bool conditionGroup = false;
    };
    static std::vector<Test> tests(const Dict &baseDic, const QString &key, const QHash<qint64, Dict> &groups,
                                   const ConditionFor &conditionFor);
    static const IndexSet &memberships(const Dict &record); // read in place
    static bool holds(const Test &test, const Dict &record, const IndexSet &memberships);

    qint64 mode_ = 0;
    std::vector<Test> positive_;
    std::vector<Test> negative_;
};

} // namespace orv
