#pragma once
// The program's own crash report: for SIGSEGV, SIGABRT, SIGBUS, SIGFPE and
// SIGILL a handler writes a report (the program's line, the signal, the
// faulting address and a backtrace) into the user's state folder and then
// lets the signal take its course as before (the handler that was there,
// a sanitizer's for instance, or the default). Everything the handler
// needs is prepared at installation, the backtrace machinery is warmed up
// then, and the handler itself calls only async-signal-safe functions.
// The report holds no memory, environment or data of the firm.

#include <QString>

namespace orv::platform {

// "$XDG_STATE_HOME/orvidan/Absturzberichte/" (default state home
// "~/.local/state"), with a trailing "/".
QString crashReportFolder();

// Makes the folder and installs the handlers; reports are named
// "<prefix>_<UTC yyyy-MM-dd-HHmmss>_<process id>.crash", so that the
// newest sorts last. False when the folder can't be made.
bool installCrashHandler(const QString &folder, const QString &prefix, const QString &header);

} // namespace orv::platform
