/*
 * Fills the two places of the protocol line in order: the window's title, then the reason stored
 * by dropInputAtStop.
 */
#include "core/ui/InputAtStop.h"

#include "core/log/Protocol.h"

namespace orv {

void InputAtStop::protocolDroppedAtStop(const QString &title) const
{
    protocolInfo("Beenden auf Anforderung des Systems: \"%@\" ohne Übernahme der Eingaben geschlossen (%@)", title,
                 dropReason_);
}

} // namespace orv
