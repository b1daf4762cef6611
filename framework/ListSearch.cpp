#include "framework/ListSearch.h"

#include "core/record/Accessors.h"

namespace orv
{

namespace
{

QList<qint64> groupLinks(const Dict &base, const QString &key)
{
    QList<qint64> links;
    for (const quint64 i : dicObject(base, key).toIndexSet().indexes())
        if (i > 0) // index 0 is never a group
            links << qint64(i);
    return links;
}

} // namespace

bool containsText(const QString &part, const QString &text)
{
    if (text.isNull())
        return false;
    return text.contains(part, Qt::CaseInsensitive);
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

GroupFilter::GroupFilter(const Dict &baseDic, const Array &groupArray, ConditionTest checkCondition)
    : mode_(dicLong(baseDic, QStringLiteral("GroupFiltMode"))),
      positive_(groupLinks(baseDic, QStringLiteral("GroupPosIdxSet"))),
      negative_(groupLinks(baseDic, QStringLiteral("GroupNegIdxSet"))), checkCondition_(std::move(checkCondition))
{
    const QString link = QStringLiteral("Link");
    // The first entry of a Link wins, as a linear lookup would find it.
    for (const Value &v : groupArray.items()) {
        const Dict group = v.toDict();
        const qint64 l = dicLong(group, link);
        if (!groups_.contains(l))
            groups_.insert(l, group);
    }
}

bool GroupFilter::holds(qint64 groupLink, const Dict &record, const IndexSet &memberships) const
{
    const Dict group = groups_.value(groupLink);
    if (group && dicHas(group, QStringLiteral("GroupCondition")))
        return checkCondition_ && checkCondition_(record, group);
    return memberships.contains(quint64(groupLink));
}

bool GroupFilter::passes(const Dict &record) const
{
    if (mode_ == 0 && positive_.isEmpty() && negative_.isEmpty())
        return true;
    const IndexSet memberships = dicObject(record, QStringLiteral("GroupIdxSet")).toIndexSet();
    if (mode_ == 0) {
        for (const qint64 g : positive_)
            if (!holds(g, record, memberships))
                return false;
        for (const qint64 g : negative_)
            if (holds(g, record, memberships))
                return false;
        return true;
    }
    if (mode_ == 1) {
        for (const qint64 g : positive_)
            if (holds(g, record, memberships))
                return true;
        return false;
    }
    return false;
}

} // namespace orv
