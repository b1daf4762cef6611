/*
 * Thins out the protocol lines for connections closed at their deadline. note() logs an address's
 * first closing at once and opens a run in runs_; while the run lasts, further closings only raise
 * its counts. flush() turns the counts of runs at least a minute old into summary lines and
 * restarts those runs, or drops them when nothing was counted. Both calls must take their time
 * from the same clock.
 */
#include "sync/DeadlineLog.h"

#include "core/log/Protocol.h"
#include "core/text/Format.h"

#include <QStringList>
#include <algorithm>

namespace orv {

namespace {

// Index 0 is Idle, 1 is NoLogin, as note() files them. A reason without closings is left out:
// counts {3, 0} with limits {5, 30} give "3 ohne Daten in 5 s".
QString reasonsText(const std::array<qint64, 2> &counts, const std::array<int, 2> &limits)
{
    QStringList parts;
    if (counts[0] > 0)
        parts << fmt("%ld ohne Daten in %ld s", counts[0], qint64(limits[0]));
    if (counts[1] > 0)
        parts << fmt("%ld ohne Anmeldung in %ld s", counts[1], qint64(limits[1]));
    return parts.join(QStringLiteral(", "));
}

} // namespace

void DeadlineLog::note(const QString &host, const QString &peer, Reason reason, int limit, quint64 nowMs)
{
    const int r = reason == Reason::Idle ? 0 : 1;
    auto it = runs_.find(host);
    if (it == runs_.end()) {
        Run run;
        run.sinceMs = nowMs;
        runs_.insert(host, run);
        if (reason == Reason::Idle)
            protocolInfo("SyncServer: %@ hat in %ld s nichts gesendet und wird getrennt", peer, qint64(limit));
        else
            protocolInfo("SyncServer: %@ hat sich nicht in %ld s angemeldet und wird getrennt", peer, qint64(limit));
        return;
    }
    ++it->counts[r];
    it->limits[r] = limit;
}

void DeadlineLog::flush(quint64 nowMs)
{
    int named = 0;
    qint64 restHosts = 0;
    std::array<qint64, 2> rest{};
    std::array<int, 2> restLimits{};
    for (auto it = runs_.begin(); it != runs_.end();) {
        Run &run = *it;
        if (nowMs - run.sinceMs < quint64(kSummarySeconds) * 1000) {
            ++it;
            continue;
        }
        if (run.counts[0] + run.counts[1] == 0) {
            it = runs_.erase(it); // a quiet minute: the next closing is logged on its own again
            continue;
        }
        const qint64 seconds = qint64((nowMs - run.sinceMs) / 1000);
        // Which addresses get their own line follows the hash's order, not the size of their
        // counts.
        if (named < kNamedAddresses) {
            ++named;
            protocolInfo("SyncServer: %ld weitere Verbindungen von %@ in %ld s getrennt (%@)",
                         run.counts[0] + run.counts[1], it.key(), seconds, reasonsText(run.counts, run.limits));
        } else {
            ++restHosts;
            for (int r = 0; r < 2; ++r) {
                rest[r] += run.counts[r];
                // The shared line has room for one limit per reason, so the highest among its
                // addresses stands for them.
                restLimits[r] = std::max(restLimits[r], run.limits[r]);
            }
        }
        // The run stays with zero counts, so the address's next closing is counted, not logged
        // singly.
        run.counts = {};
        run.sinceMs = nowMs;
        ++it;
    }
    if (restHosts > 0)
        protocolInfo("SyncServer: %ld weitere Verbindungen von %ld weiteren Adressen getrennt (%@)", rest[0] + rest[1],
                     restHosts, reasonsText(rest, restLimits));
}

} // namespace orv
