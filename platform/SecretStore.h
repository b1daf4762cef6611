#pragma once
// The desktop's per-user secret store (Secret Service through QtKeychain):
// generic passwords by service and account. The calls wait for the answer
// in a nested event loop (at most 15 s), so callers stay synchronous.

#include <QString>

namespace orv::platform {

struct SecretResult {
    bool ok = false;
    bool notFound = false;
    int code = 0;     // the store's error code (0: none)
    QString message;  // the store's description of the error
    QString password; // read: the password
};

// A store in place of the desktop's: a test's, in memory.
class SecretBackend {
public:
    virtual ~SecretBackend() = default;
    virtual SecretResult read(const QString &service, const QString &account) = 0;
    virtual SecretResult write(const QString &service, const QString &account, const QString &password) = 0;
    virtual SecretResult remove(const QString &service, const QString &account) = 0;
};
// Not owned; nullptr puts the desktop's store back.
void setSecretBackend(SecretBackend *backend);

SecretResult readSecret(const QString &service, const QString &account);
SecretResult writeSecret(const QString &service, const QString &account, const QString &password);
SecretResult deleteSecret(const QString &service, const QString &account);

} // namespace orv::platform
