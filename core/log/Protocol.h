#pragma once
// The protocol log: verbose entries (written only with the firm's
// preference "Protocol" or the Debug switch), information and error
// entries. Every log line of the program goes through these functions; the
// message texts use the printf-style formatter.

#include "core/text/Format.h"

#include <QString>
#include <functional>

namespace orv {

enum class ProtocolKind { Verbose, Info, Error };

// The one path of every entry: gating, time stamp, console.
void writeProtocolEntry(ProtocolKind kind, const QString &text);

// Verbose entries are written only when this is true.
bool protocolVerboseEnabled();

// Tests watch the entries that pass the gate through this observer.
using ProtocolObserver = std::function<void(ProtocolKind, const QString &)>;
void setProtocolObserver(ProtocolObserver observer);

template <typename... Args> void protocolLog(const char *format, const Args &...args)
{
    if (protocolVerboseEnabled())
        writeProtocolEntry(ProtocolKind::Verbose, fmt(format, args...));
}

template <typename... Args> void protocolInfo(const char *format, const Args &...args)
{
    writeProtocolEntry(ProtocolKind::Info, fmt(format, args...));
}

template <typename... Args> void protocolError(const char *format, const Args &...args)
{
    writeProtocolEntry(ProtocolKind::Error, fmt(format, args...));
}

} // namespace orv
