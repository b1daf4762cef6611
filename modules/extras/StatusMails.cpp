#include "modules/extras/StatusMails.h"

#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/SyncMarks.h"
#include "core/time/TimeBase.h"
#include "documents/ClFaktur.h"
#include "documents/StatusMailTitles.h"
#include "framework/RecordStore.h"

namespace orv {

namespace {

const QString kTemplatesKey = QStringLiteral("WetlinEmailArray");

} // namespace

Array statusMailTemplates(ClFaktur &store) { return dicArray(store.baseDic(), kTemplatesKey); }

namespace {

// The status a template serves, counted from 1 (a 0 would not be stored).
const QString kStatusKey = QStringLiteral("StatusMailNr");

bool servesStatus(const Dict &entry) { return dicLong(entry, kStatusKey) > 0; }

bool isLive(const Dict &entry) { return !dicBool(entry, reckey::kDeleted); }

// The live template that serves the index, or none.
Dict templateServing(const Array &templates, int index)
{
    for (const Value &v : templates.items()) {
        const Dict entry = v.toDict();
        if (isLive(entry) && dicLong(entry, kStatusKey) == index + 1)
            return entry;
    }
    return Dict();
}

// Templates without an index (written before templates had one, or made
// in the template list) get one once: the index whose name they carry,
// else their place among the live templates, as long as no other template
// serves it. The index then travels with the template to the other
// stations.
void adoptTemplatesWithoutIndex(ClFaktur &store)
{
    const Array templates = statusMailTemplates(store);
    QList<Dict> waiting;
    QList<int> places;
    int live = 0;
    for (const Value &v : templates.items()) {
        const Dict entry = v.toDict();
        if (!isLive(entry))
            continue;
        if (!servesStatus(entry)) {
            waiting.append(entry);
            places.append(live);
        }
        ++live;
    }
    const auto adopt = [&](const Dict &entry, int index) {
        if (index < 0 || index >= kStatusMailTemplates || templateServing(templates, index))
            return false;
        setDicLong(entry, kStatusKey, index + 1);
        markChanged(entry, 0);
        store.setListChanged(true);
        return true;
    };
    for (qsizetype i = 0; i < waiting.size(); ++i) {
        const QString name = dicString(waiting.at(i), QStringLiteral("Name"));
        bool done = false;
        for (int index = 0; index < kStatusMailTemplates && !done; ++index)
            done = name == statusMailTitle(index) && adopt(waiting.at(i), index);
        if (!done)
            adopt(waiting.at(i), places.at(i));
    }
}

} // namespace

Dict statusMailTemplate(ClFaktur &store, int index)
{
    if (index < 0 || index >= kStatusMailTemplates)
        return Dict();
    if (const Dict entry = templateServing(statusMailTemplates(store), index))
        return entry;
    adoptTemplatesWithoutIndex(store);
    return templateServing(statusMailTemplates(store), index);
}

QString statusMailDefaultName(int index) { return statusMailTitle(index); }

Dict ensureStatusMailTemplate(ClFaktur &store, int index)
{
    if (index < 0 || index >= kStatusMailTemplates)
        return Dict();
    if (const Dict entry = statusMailTemplate(store, index))
        return entry;
    // New entries get their Links as the template list window gives them.
    RecordStore list(QStringLiteral("WetlinEmailListbox"));
    list.setData(statusMailTemplates(store));
    list.setLinkRoot(store.baseDic());
    list.setDeleteFlag = true;
    const Dict entry = list.addListEntry(Dict(), true);
    if (!entry)
        return Dict();
    setDicStr(entry, QStringLiteral("Name"), statusMailDefaultName(index));
    setDicLong(entry, kStatusKey, index + 1);
    store.setListChanged(true);
    return entry;
}

void storeStatusMailTemplate(ClFaktur &store, const Dict &mailTemplate, const QString &subject, const QString &text)
{
    setDicStr(mailTemplate, QStringLiteral("EmailSubject"), subject);
    setDicStr(mailTemplate, QStringLiteral("EmailText"), text);
    setDicBool(mailTemplate, QStringLiteral("Changed"), true);
    setDicDate(mailTemplate, QStringLiteral("ChangeTime"), nowDate());
    markChanged(mailTemplate, 0);
    store.setListChanged(true);
}

} // namespace orv
