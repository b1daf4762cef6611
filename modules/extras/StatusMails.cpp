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

Dict statusMailTemplate(ClFaktur &store, int index)
{
    if (index < 0 || index >= kStatusMailTemplates)
        return Dict();
    int live = 0;
    for (const Value &v : statusMailTemplates(store).items()) {
        const Dict entry = v.toDict();
        if (dicBool(entry, reckey::kDeleted))
            continue;
        if (live++ == index)
            return entry;
    }
    return Dict();
}

QString statusMailDefaultName(int index) { return statusMailTitle(index); }

Dict ensureStatusMailTemplate(ClFaktur &store, int index)
{
    if (index < 0 || index >= kStatusMailTemplates)
        return Dict();
    // New entries get their Links as the template list window gives them.
    RecordStore list(QStringLiteral("WetlinEmailListbox"));
    list.setData(statusMailTemplates(store));
    list.setLinkRoot(store.baseDic());
    list.setDeleteFlag = true;
    for (int i = 0; i <= index; ++i) {
        if (statusMailTemplate(store, i))
            continue;
        const Dict entry = list.addListEntry(Dict(), true);
        if (!entry)
            return Dict();
        setDicStr(entry, QStringLiteral("Name"), statusMailDefaultName(i));
        store.setListChanged(true);
    }
    return statusMailTemplate(store, index);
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
