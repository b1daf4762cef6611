/*
 * Reads, writes and deletes passwords, each through the substitute backend if one is set and
 * otherwise through a QtKeychain job. The three calls share run(), which turns the asynchronous
 * job into a plain result.
 */
#include "platform/SecretStore.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace orv::platform {

namespace {

// Must outlive its use here, or be reset to nullptr first.
SecretBackend *secretBackend = nullptr;

SecretResult run(QKeychain::Job &job)
{
    // The jobs live on their callers' stacks, so they must not delete themselves when finished.
    job.setAutoDelete(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    job.start();
    // A job may finish inside start(), before the loop runs; quit() would then have no effect, and
    // entering the loop would wait for the timer.
    if (!finished)
        loop.exec();
    SecretResult r;
    // Silence is reported with notFound left false, so a caller can tell it from a missing entry.
    if (!finished) {
        r.code = QKeychain::OtherError;
        r.message = QStringLiteral("Der Schlüsselbund antwortet nicht");
        return r;
    }
    r.code = int(job.error());
    r.ok = job.error() == QKeychain::NoError;
    r.notFound = job.error() == QKeychain::EntryNotFound;
    r.message = r.ok ? QString() : job.errorString();
    return r;
}

} // namespace

void setSecretBackend(SecretBackend *backend) { secretBackend = backend; }

SecretResult readSecret(const QString &service, const QString &account)
{
    if (secretBackend)
        return secretBackend->read(service, account);
    QKeychain::ReadPasswordJob job(service);
    job.setKey(account);
    SecretResult r = run(job);
    // The text is fetched while the job still exists, and password stays empty on failure.
    if (r.ok)
        r.password = job.textData();
    return r;
}

SecretResult writeSecret(const QString &service, const QString &account, const QString &password)
{
    if (secretBackend)
        return secretBackend->write(service, account, password);
    QKeychain::WritePasswordJob job(service);
    job.setKey(account);
    job.setTextData(password);
    return run(job);
}

SecretResult deleteSecret(const QString &service, const QString &account)
{
    if (secretBackend)
        return secretBackend->remove(service, account);
    QKeychain::DeletePasswordJob job(service);
    job.setKey(account);
    return run(job);
}

} // namespace orv::platform
