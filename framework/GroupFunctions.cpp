/*
 * Matches records with groups by Link: a record holds an index set of Links, and it is a member
 * when that set contains the group's own Link. Counts are written back into the groups, while sort
 * keys and name texts follow the order of the group list, so reordering it changes both. A
 * negative Link matches nothing, as it is tested before the cast to unsigned.
 */
#include "framework/GroupFunctions.h"

#include "core/Globals.h"
#include "core/log/Protocol.h"
#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"
#include "core/time/TimeBase.h"

#include <QList>

namespace orv {

using reckey::kDeleted;
using reckey::kLink;

namespace {

const QString kMember = QStringLiteral("Member");

} // namespace

bool isGroupMember(const Dict &record, qint64 link)
{
    // Read in place: list passes ask this of every record.
    const Value *v = record.entries().find(QStringLiteral("GroupIdxSet"));
    return link >= 0 && v && v->indexSetRef().contains(quint64(link));
}

bool idxSetsIntersect(const IndexSet &a, const IndexSet &b)
{
    // Looks up the indexes of a one by one in b, so long ranges cost more; the smaller set is
    // better passed first.
    for (const IndexSet::Range &r : a.ranges())
        for (quint64 i = r.first; i < r.first + r.length; ++i)
            if (i > 0 && b.contains(i))
                return true;
    return false;
}

void calcGroupMemberAnz(const Array &records, const Array &groups, const QString &key, const QString &name)
{
    const quint64 start = msTimer();
    // The groups' links are read once and their members counted here, then
    // written once per group: a store of 100,000 records asks no group
    // record anything per record.
    const QList<Value> groupItems = groups.items();
    QList<qint64> links;
    links.reserve(groupItems.size());
    for (const Value &gv : groupItems) {
        // Only groups with members get a new count below, so without this an emptied group would
        // keep its old number.
        gv.toDict().remove(kMember);
        links.append(dicLong(gv.toDict(), kLink));
    }
    QList<qint64> members(links.size(), 0);
    for (const Value &rv : records.items()) {
        const Dict record = rv.toDict();
        if (record.entries().flag(DictEntries::DeletedFlag))
            continue;
        const Value *set = record.entries().find(key);
        if (!set || set->indexSetRef().count() == 0)
            continue;
        // The index k names the same group in links, members and groupItems; a record in three
        // groups adds one to each.
        for (qsizetype k = 0; k < links.size(); ++k)
            if (links.at(k) >= 0 && set->indexSetRef().contains(quint64(links.at(k))))
                ++members[k];
    }
    for (qsizetype k = 0; k < groupItems.size(); ++k)
        if (members.at(k) > 0)
            addDicLong(groupItems.at(k).toDict(), kMember, members.at(k));
    const qint64 ms = qint64(msTimer() - start);
    if (g.debug && ms >= 11)
        protocolLog("calcGroupMemberAnz: %ld %@-Records = %lld ms", records.count(), name, ms);
}

qint64 calcGroupSortWords(const Array &groups, const IndexSet &set)
{
    const quint64 k = set.count();
    if (k == 0 || groups.count() == 0)
        return 0;
    // The positions, in list order, of the groups the set names.
    QList<qint64> positions;
    const QList<Value> &items = groups.items();
    // Stops at six positions, all the key has room for, or once as many groups are found as the
    // set has indexes.
    for (qsizetype i = 0; i < items.size() && quint64(positions.size()) < qMin<quint64>(k, 6); ++i) {
        const qint64 link = dicLong(items.at(i).toDict(), kLink);
        if (link >= 0 && set.contains(quint64(link)))
            positions << i;
    }
    if (positions.isEmpty())
        return 0;
    // The added 1 keeps a first group at position 0 apart from the key 0 of a record without
    // groups.
    qint64 key = ((positions.at(0) + 1) & 0x3FFF) << 50;
    // Positions 2 and 5 give 3 << 50 | 5 << 40; a sixth position lands at shift 0.
    for (qsizetype f = 1; f < positions.size(); ++f)
        key |= (positions.at(f) & 0x3FF) << (50 - 10 * f);
    return key;
}

AttrString groupNamesText(const Array &groups, const IndexSet &set, qint64 limit, qint64 width)
{
    AttrString text;
    // Indexes whose groups are skipped below still take a share: width 60 with three indexes
    // leaves 18 characters per name.
    const qint64 n = width != 0 ? (set.count() ? width / qint64(set.count()) - 2 : -1) : limit;
    bool first = true;
    for (const Value &gv : groups.items()) {
        const Dict group = gv.toDict();
        const qint64 link = dicLong(group, kLink);
        if (link < 0 || !set.contains(quint64(link)) || dicBool(group, kDeleted) ||
            dicBool(group, QStringLiteral("NoSync")))
            continue;
        const QString name = dicString(group, QStringLiteral("Name"));
        if (name.isEmpty())
            continue;
        if (!first)
            text.text += QStringLiteral(", ");
        first = false;
        if (n <= 0)
            continue;
        const QString cut = name.left(n);
        const Dict attributes = Dict::make();
        const Value colour = dicObject(group, reckey::kColor);
        attributes.insert(QStringLiteral("Color"), // the text attribute
                          colour.kind() == Value::Kind::Color ? colour : Value(Color::controlText()));
        // Added before the text grows, because the length so far is where the name starts.
        text.runs.append(AttrRun{text.text.size(), cut.size(), attributes});
        text.text += cut;
    }
    return text;
}

} // namespace orv
