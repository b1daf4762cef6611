// The controller's part of the main timer: autosave, the client's
// reconnect, the sync pass and its pacing, the recount, the store timers
// and the lapse of the data password.

#include "controller/ClOrVi.h"

#include "controller/TimerRules.h"
#include "core/crypto/NoteCipher.h"

#include "articles/ClArtikel.h"
#include "bookkeeping/ClBuchung.h"
#include "contacts/ClPerson.h"
#include "core/Globals.h"
#include "core/log/Protocol.h"
#include "core/net/SyncInterfaces.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/recordfile/DataLock.h"
#include "documents/ClFaktur.h"
#include "framework/ui/ClBase.h"
#include "platform/Clock.h"
#include "sync/SyncPass.h"

#include <QApplication>
#include <QDateTime>
#include <algorithm>

namespace orv {

void ClOrVi::timer()
{
    if (saving_ || inQuit_ || starting_)
        return;
    const qint64 t0 = qint64(msTimer());
    timerNow_ms_ = t0;
    if (lastAutosave_ms_ == 0)
        lastAutosave_ms_ = t0;

    // Gaps in which the program could not react.
    if (g.lastTick_ms == 0)
        g.lastTick_ms = t0;
    if (t0 - g.lastTick_ms >= 2001 && prefBool(QStringLiteral("DisableAppNap"), false) && g.debug) {
        protocolLog("Orvidan konnte für %lld Sekunden nicht reagieren", (t0 - g.lastTick_ms) / 1000);
        g.lastTick_ms = t0;
    }

    if (syncCountsChanged) {
        syncCountsChanged = false;
        setNetworkMenu(true, true);
    }

    // Unchanged data count as saved, so the 24-hour warning stays away.
    if (!hasUnsavedChanges()) {
        g.lastSaveTime = nowSeconds();
    } else if (holdsDataLock()) {
        const qint64 clock = prefLong(QStringLiteral("AutosaveClock"), 0);
        const qint64 h = clock / 3600, m = clock / 60 - 60 * h;
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(platform::clock().wallMs());
        const QDateTime target(now.date(), QTime(int(h % 24), int(m)));
        const Value stored = prefObject(QStringLiteral("LastAutosaveClock"), Value(Date::fromDateTime(now)));
        const QDateTime last = stored.toDate().toDateTime();
        switch (prefLong(QStringLiteral("AutosaveAktiv"), 0)) {
        case 1:
            if (timerNow_ms_ > lastAutosave_ms_ + prefLong(QStringLiteral("AutosaveMinuten"), 0) * 60000) {
                lastAutosave_ms_ = timerNow_ms_;
                if (!g.master) {
                    protocolLog("automatische Sicherung Start");
                    saveAllFiles(false);
                    protocolLog("automatische Sicherung Ende");
                }
            }
            break;
        case 2:
            if (now > target && target > last) {
                setPrefValue(QStringLiteral("LastAutosaveClock"), Value(Date::fromDateTime(now)));
                protocolLog("Tagessicherung Start");
                saveAllFiles(false);
                protocolLog("Tagessicherung Ende");
            }
            break;
        default: break;
        }
    }

    // A client without connection tries again.
    const qint64 now = qint64(msTimer());
    if (syncServer)
        syncServer->timer();
    if (!g.sleeping && prefLong(QStringLiteral("ClientServer"), 0) >= 2 && syncServer &&
        syncServer->openConnectionCount() == 0) {
        if (serverAddressFound || lastConnectTry_ms_ + prefLong(QStringLiteral("SecNextSync"), 15) * 1000 < now) {
            syncServer->startConnection();
            lastConnectTry_ms_ = now;
            serverAddressFound = false;
        }
    }

    savePartnersWhenJoined();

    // The sync pass, paced by its own duration.
    if (connectedCount() > 0 && (g.syncNow || qint64(msTimer()) > lastSyncPass_ms_ + g.nextSync_ms)) {
        const qint64 p0 = qint64(msTimer());
        if (nowSeconds() > lastSyncLog_ + 60 || g.debug) {
            lastSyncLog_ = nowSeconds();
            protocolLog("SyncAll Start: last_sync_t=%lld g.nextSync_ms=%lld g.syncNow=%d", lastSyncPass_ms_,
                        g.nextSync_ms, int(g.syncNow));
        }
        const qint64 sent = sendSyncAll();
        const qint64 end = qint64(msTimer());
        g.nextSync_ms = nextSyncPause(end - p0, sent);
        lastSyncPass_ms_ = end;
    }

    // The recount every 10 s.
    if (qint64(msTimer()) > lastCount_ms_ + 10000) {
        checkAnzChanged(true);
        setNetworkMenu(true, true);
        lastCount_ms_ = qint64(msTimer());
    }

    // The stores' own timers.
    Buchung->buchungSortTimer();
    Person->timer();
    Artikel->timer();
    Faktur->fakturSortTimer();
    // Every open list shows what changed in its store since its last pass.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *list = qobject_cast<ClBase *>(w))
            list->followStore();
    // The lists have the texts their search reads ready for the next key,
    // the big ones also before they are opened: read a part per tick, so
    // that a key typed meanwhile waits little.
    ClBase::readSearchTextsOfLists(kSearchTextsPerTick_ms);

    // The data password lapses.
    const qint64 end = qint64(msTimer());
    if (!dicString(secData, QStringLiteral("MasterPW")).isEmpty() &&
        end > firmState.passwordTime_ms + dicLong(secData, QStringLiteral("CheckPasswordMs"))) {
        firmState.passwordGiven = false;
        clearNoteKey();
    }

    if (end - t0 > 1000000)
        protocolLog("Cl_orvi:timer: %lld ms", end - t0);
    g.lastTick_ms = end;
}

QList<qint64> ClOrVi::partnerNumbers()
{
    QList<qint64> numbers;
    for (const Value &v : prefArray(QStringLiteral("ClientsArray")).items())
        numbers.append(dicLong(v.toDict(), QStringLiteral("ClientNo")));
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

void ClOrVi::savePartnersWhenJoined()
{
    if (prefLong(QStringLiteral("ClientServer"), 0) <= 0)
        return;
    const QList<qint64> now = partnerNumbers();
    if (now == savedPartners_)
        return;
    // Tried once per change: a save that fails has said so itself.
    savedPartners_ = now;
    protocolLog("Neuer Partner im Netzwerk: Sichern");
    saveAllFiles(false);
}

} // namespace orv
