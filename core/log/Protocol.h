#pragma once
// The protocol log: verbose entries (written only with the firm's
// preference "Protocol" or the Debug switch), information and error
// entries. Every entry goes to the console (standard error, which the
// systemd journal collects when the program runs under it) and, once a data
// folder is known, to "Protokoll.txt" in it. Every log line of the program
// goes through these functions; the message texts use the printf-style
// formatter. Registered secrets are masked in every entry (SecretMask.h).

#include "core/text/Format.h"

#include <QString>
#include <functional>

namespace orv {

enum class ProtocolKind { Verbose, Info, Error };

// The one path of every entry: gating, masking, time stamp, console, file.
void writeProtocolEntry(ProtocolKind kind, const QString &text);

// Verbose entries are written only when this is true.
bool protocolVerboseEnabled();

// Closes the protocol file and, when it has grown beyond
// kProtocolRolloverBytes, cuts it back to its newest lines. The next entry
// opens it again with a marker line and the system line. Called at the day
// change, at every save and at quit; an entry that takes the open file
// beyond the limit cuts it back the same way, so that a program that runs
// for days without a save cannot fill the disk.
void protocolRollover();
inline constexpr qint64 kProtocolRolloverBytes = 1500000;
inline constexpr qsizetype kProtocolKeepChars = 1000000;

// The cut-back text: from the first line start within the last `keep`
// characters; the last `keep` characters when that range holds no line
// feed; the whole text when it is not longer than `keep`.
QString protocolTail(const QString &text, qsizetype keep = kProtocolKeepChars);

// The file of the current data folder ("" before a data folder is known).
QString protocolFilePath();

// A title between two rows of stars, then the system line, as information
// entries: marks the start of a run or of a firm in the protocol.
void logBanner(const QString &title);

// Tests watch the entries that pass the gate through this observer.
using ProtocolObserver = std::function<void(ProtocolKind, const QString &)>;
void setProtocolObserver(ProtocolObserver observer);

// Closes the file and forgets a failed opening (tests, firm switch).
void resetProtocolFile();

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
