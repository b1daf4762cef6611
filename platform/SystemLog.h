#pragma once
// The system log of the platform: the systemd journal when standard error
// is connected to it (a program started by the desktop's service manager),
// with the entry's priority; otherwise standard error with a time stamp.

#include <QString>

namespace orv::platform {

enum class SystemLogLevel { Debug = 7, Info = 6, Error = 3 };

// `stampedLine` is written to a plain standard error, `text` to the journal
// (which keeps its own time stamps).
void writeSystemLog(SystemLogLevel level, const QString &text, const QString &stampedLine);

// Whether standard error is the journal's stream (JOURNAL_STREAM names it).
bool stderrIsJournal();

} // namespace orv::platform
