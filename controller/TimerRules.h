#pragma once
// The rules of the main timer that depend only on numbers: the pause after
// a sync pass and the hints about the running system's release.

#include <QString>
#include <QtGlobal>

namespace orv {

// The pause before the next sync pass: 10 ms after a pass that sent
// something, otherwise 50 times the pass's duration (at least 20 ms),
// at most 10000 ms.
qint64 nextSyncPause(qint64 passMs, qint64 sentBlocks);

// The hint for the message window on a system release (major << 24 |
// minor << 16 | patch << 8), the empty text when none applies; whether the
// release is too old for the old-system question. On Linux `osVersion` is
// a fixed release newer than all of these, so none of them fires.
QString systemUpdateHint(qint64 osVersion);
bool systemTooOld(qint64 osVersion);

} // namespace orv
