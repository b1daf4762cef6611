#include "core/record/SyncMarks.h"

#include "core/record/Accessors.h"
#include "core/time/TimeBase.h"

namespace orv {

namespace {
const QString kChangeSet = QStringLiteral("ChangeSet");
const QString kSyncArray = QStringLiteral("SyncArray");
} // namespace

void markChanged(const Dict &record, qint64 leaveOutStation)
{
    if (leaveOutStation == 0)
        setDicDate(record, QStringLiteral("ChangeTime"), nowDate());
}

void clearChanged(const Dict &record) { record.remove(kChangeSet); }

void clearSyncData(const Dict &record)
{
    record.remove(kChangeSet);
    record.remove(kSyncArray);
}

bool hasSyncData(const Dict &record) { return dicHas(record, kChangeSet) || dicHas(record, kSyncArray); }

QString syncInfoText(const Dict &record)
{
    QString text;
    for (const quint64 station : dicObject(record, kChangeSet).toIndexSet().indexes())
        text += QString::number(station) + u' ';
    for (const Value &send : dicObject(record, kSyncArray).toArray().items())
        text += u'[' + send.toString() + u']';
    return text.trimmed();
}

} // namespace orv
