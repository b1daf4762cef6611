/*
 * Answers every script handler call with an error number and a protocol entry, without running
 * anything.
 */
#include "desktop/mail/ScriptHandlers.h"

#include "core/log/Protocol.h"

namespace orv {

// Passes the number through unchanged, so a caller can log and return in one step.
int scriptErrorNumber(int number, const QString &message)
{
    if (number != 0)
        protocolError("Script Error %@: %@", number, message);
    return number;
}

int runScriptHandler(const QString &scriptPath, const QString &resourceName, const QString &handlerName,
                     const QVariantList &arguments)
{
    Q_UNUSED(arguments);
    // The path wins; the resource name identifies the script in the message only when the path is
    // empty.
    const QString script = scriptPath.isEmpty() ? resourceName : scriptPath;
    return scriptErrorNumber(kScriptUnavailable,
                             QStringLiteral("Skript „%1“ (Handler „%2“) kann auf diesem System nicht ausgeführt werden")
                                 .arg(script, handlerName));
}

int setVolume(qint32 volume)
{
    return runScriptHandler(QString(), QStringLiteral("SetVolume"), QStringLiteral("setVolume"), {volume});
}

} // namespace orv
