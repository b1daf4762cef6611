#include "core/crypto/Keychain.h"

#include "core/log/Protocol.h"
#include "core/net/SyncPause.h"
#include "platform/SecretStore.h"

#include <QHash>

namespace orv {

namespace {
// Passwords the secret store would not take, for this run only.
QHash<QString, QString> &sessionPasswords()
{
    static QHash<QString, QString> passwords;
    return passwords;
}
QString sessionKey(const QString &service, const QString &account) { return service + u'\n' + account; }
} // namespace

void setKeychainPassword(const QString &password, const QString &service, const QString &account)
{
    if (service.isEmpty() || account.isEmpty())
        return;
    const SyncPauseGuard syncHold;            // no sync block is handled in this loop
    platform::deleteSecret(service, account); // a missing item is no failure here
    sessionPasswords().remove(sessionKey(service, account));
    if (password.isEmpty())
        return;
    const platform::SecretResult r = platform::writeSecret(service, account, password);
    if (!r.ok) {
        protocolError("dial: Schlüsselbund Fehler: %ld (%@) kcRef=%ld", qint64(r.code), r.message, qint64(0));
        sessionPasswords().insert(sessionKey(service, account), password);
    }
}

QString getKeychainPassword(const QString &service, const QString &account)
{
    if (service.isEmpty() || account.isEmpty())
        return QString();
    const SyncPauseGuard syncHold; // no sync block is handled in this loop
    const platform::SecretResult r = platform::readSecret(service, account);
    if (!r.ok) {
        protocolError("getKeychainPassword: Schlüsselbund Fehler: %ld (%@)", qint64(r.code), r.message);
        return sessionPasswords().value(sessionKey(service, account));
    }
    return r.password;
}

} // namespace orv
