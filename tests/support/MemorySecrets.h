#pragma once
// A secret store in memory for one test, put in place of the desktop's for
// as long as it lives. With `refuse` set it answers every write with an
// error, as a session without a secret service does.

#include "platform/SecretStore.h"

#include <QHash>

namespace orv::test {

class MemorySecrets : public platform::SecretBackend {
public:
    MemorySecrets() { platform::setSecretBackend(this); }
    ~MemorySecrets() override { platform::setSecretBackend(nullptr); }
    MemorySecrets(const MemorySecrets &) = delete;
    MemorySecrets &operator=(const MemorySecrets &) = delete;

    platform::SecretResult read(const QString &service, const QString &account) override
    {
        platform::SecretResult r;
        const auto it = items.constFind(key(service, account));
        r.ok = it != items.cend();
        r.notFound = !r.ok;
        r.code = r.ok ? 0 : 1;
        r.password = r.ok ? *it : QString();
        return r;
    }
    platform::SecretResult write(const QString &service, const QString &account, const QString &password) override
    {
        ++writes;
        platform::SecretResult r;
        r.ok = !refuse;
        if (refuse) {
            r.code = 2;
            r.message = QStringLiteral("kein Schlüsselbund");
        } else {
            items.insert(key(service, account), password);
        }
        return r;
    }
    platform::SecretResult remove(const QString &service, const QString &account) override
    {
        platform::SecretResult r;
        r.ok = items.remove(key(service, account)) > 0;
        r.notFound = !r.ok;
        return r;
    }
    static QString key(const QString &service, const QString &account) { return service + u'/' + account; }

    QHash<QString, QString> items;
    int writes = 0;
    bool refuse = false;
};

} // namespace orv::test
