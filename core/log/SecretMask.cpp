/*
 * Holds the registered secrets in one list for the whole program and replaces them in a text one
 * after the other.
 */
#include "core/log/SecretMask.h"

#include <QStringList>
#include <algorithm>

namespace orv {

namespace {
QStringList &secrets()
{
    static QStringList list;
    return list;
}
} // namespace

QString maskedSecret() { return QStringLiteral("********"); }

void registerSecret(const QString &secret)
{
    if (secret.size() < kMinMaskedSecret || secrets().contains(secret))
        return;
    secrets().append(secret);
    // Longest first, so that a secret containing another is masked whole.
    std::sort(secrets().begin(), secrets().end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
}

// One call is enough however often the secret was registered, as duplicates are not stored.
void forgetSecret(const QString &secret) { secrets().removeAll(secret); }

void forgetAllSecrets() { secrets().clear(); }

QString maskSecrets(const QString &text)
{
    if (secrets().isEmpty())
        return text;
    QString out = text;
    // With "abc" and "abcdef" registered, replacing "abc" first would leave "def" readable.
    for (const QString &s : secrets())
        out.replace(s, maskedSecret());
    return out;
}

} // namespace orv
