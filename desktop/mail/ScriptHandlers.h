#pragma once
// Handlers of compiled scripts, with which payment orders are handed to
// banking applications and the volume is set. Such scripts cannot run on
// this system: every call ends in the protocol and in its error number,
// and the caller decides what to show.

#include <QString>
#include <QVariantList>

namespace orv {

// The error number of a handler call that cannot be made here.
inline constexpr int kScriptUnavailable = -1753;

// 0 on success, else the script error number (logged as
// "Script Error <number>: <message>").
int runScriptHandler(const QString &scriptPath, const QString &resourceName, const QString &handlerName,
                     const QVariantList &arguments);

// Logs the error and gives its number (0 for no error).
int scriptErrorNumber(int number, const QString &message);

// The handler "setVolume" of the script "SetVolume".
int setVolume(qint32 volume);

} // namespace orv
