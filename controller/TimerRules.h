#pragma once
// The rules of the main timer that depend only on numbers: the pause after
// a sync pass, the share of a tick for the lists' search texts and the
// hints about the running system's release.

#include <QString>
#include <QtGlobal>

namespace orv {

// The pause before the next sync pass: 10 ms after a pass that sent
// something, otherwise 50 times the pass's duration (at least 20 ms),
// at most 10000 ms.
qint64 nextSyncPause(qint64 passMs, qint64 sentBlocks);

// What a tick spends at most on reading the lists' search texts ahead: a
// key typed meanwhile waits no longer than that, and a big firm's texts
// are read within some seconds of its start.
inline constexpr qint64 kSearchTextsPerTick_ms = 40;

} // namespace orv
