/*
 * Derives sort keys, member counts and cell texts from the groups records belong to, and tidies a
 * list after loading. A record holds its groups as a set of Links, while a group's rank is its
 * place in the array. The sort key and the cell names therefore walk the group array and test each
 * Link against the set, which gives them the array's order.
 */
#include "contacts/PersonGroups.h"

#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/SyncMarks.h"

namespace orv {

qint64 calcGroupSortWords(const Array &groups, const IndexSet &links)
{
    const quint64 k = links.isNull() ? 0 : links.count();
    if (k == 0 || groups.count() == 0)
        return 0;
    QList<qint64> positions;
    const QList<Value> &items = groups.items();
    // Stops at six positions, all the key has room for, or once as many are found as the record
    // has Links.
    for (qsizetype i = 0; i < items.size() && positions.size() < 6 && quint64(positions.size()) < k; ++i) {
        const qint64 link = dicLong(items.at(i).toDict(), QStringLiteral("Link"));
        if (link >= 0 && links.contains(quint64(link)))
            positions << i;
    }
    if (positions.isEmpty())
        return 0;
    // Groups at positions 0 and 2 give (1 << 50) | (2 << 40). The +1 keeps a record in the very
    // first group apart from one without groups, whose key is 0. Further positions need no +1:
    // they ascend, so each is at least 1.
    qint64 key = ((positions.at(0) + 1) & 0x3FFF) << 50;
    for (qsizetype f = 1; f < positions.size(); ++f)
        key |= (positions.at(f) & 0x3FF) << (50 - 10 * f);
    return key;
}

void calcGroupMemberAnz(const Array &records, const Array &groups, const QString &key)
{
    const QString member = QStringLiteral("Member"), link = QStringLiteral("Link");
    QHash<qint64, qint64> counts;
    for (const Value &v : records.items()) {
        const Dict r = v.toDict();
        if (dicBool(r, QStringLiteral("Deleted")) || !r.contains(key))
            continue;
        for (quint64 l : dicIndexSet(r, key).indexes())
            ++counts[qint64(l)];
    }
    for (const Value &v : groups.items()) {
        const Dict gr = v.toDict();
        // A group that no counted record holds is not in the hash; value() then gives 0, which
        // replaces an old count.
        setDicLong(gr, member, counts.value(dicLong(gr, link)));
    }
}

void cleanListArray(const Array &array)
{
    const bool network = prefLong(QStringLiteral("ClientServer"), 0) != 0;
    // Backwards, so that a removal doesn't shift entries still to be visited.
    for (qsizetype i = array.count() - 1; i >= 0; --i) {
        const Dict entry = array.at(i).toDict();
        entry.remove(QStringLiteral("Changed"));
        if (dicBool(entry, QStringLiteral("Deleted")) && !(network && hasSyncData(entry)))
            array.removeAt(i);
    }
}

QList<GroupName> groupNames(const Array &groups, const IndexSet &links, qint64 limit, qint64 width)
{
    QList<GroupName> out;
    if (links.isNull() || links.count() == 0)
        return out;
    // Width 60 and three Links give 60 / 3 - 2 = 18 characters per name. Links whose group is
    // skipped below still take a share. At 0 or less the name comes out empty, but the group is
    // listed all the same.
    const qint64 n = width != 0 ? width / qint64(links.count()) - 2 : limit;
    for (const Value &v : groups.items()) {
        const Dict gr = v.toDict();
        const qint64 link = dicLong(gr, QStringLiteral("Link"));
        const QString name = dicString(gr, QStringLiteral("Name"));
        if (link < 0 || !links.contains(quint64(link)) || dicBool(gr, QStringLiteral("Deleted")) || name.isEmpty() ||
            dicBool(gr, QStringLiteral("NoSync")))
            continue;
        out.append({n > 0 ? name.left(n) : QString(), gr});
    }
    return out;
}

} // namespace orv
