/*
 * Makes and checks password texts of the form prefix$iterations$salt$hash, salt and hash in
 * base64. A check derives again with the count and salt read from the stored text, so hashes made
 * with another count still match. Empty stored text stands for no password, and other text that
 * does not parse is taken as a plain password when two stored values are compared or one is
 * converted.
 */
#include "core/crypto/PasswordHash.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QStringList>
#include <nettle/pbkdf2.h>

namespace orv {

namespace {

const QString kPrefix = QStringLiteral("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// Bounds the work that a count read from stored text can cause.
constexpr int kMaxIterations = 10000000;

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    const QByteArray pw = password.toUtf8();
    QByteArray out(kHashBytes, '\0');
    pbkdf2_hmac_sha256(size_t(pw.size()), reinterpret_cast<const uint8_t *>(pw.constData()), unsigned(iterations),
                       size_t(salt.size()), reinterpret_cast<const uint8_t *>(salt.constData()), size_t(out.size()),
                       reinterpret_cast<uint8_t *>(out.data()));
    return out;
}

struct Parsed {
    int iterations = 0;
    QByteArray salt, hash;
};

// On failure *p may be partly filled, for example with a count out of range, so use it only after
// true.
bool parse(const QString &stored, Parsed *p)
{
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 4 || parts[0] != kPrefix)
        return false;
    bool ok = false;
    p->iterations = parts[1].toInt(&ok);
    if (!ok || p->iterations < 1 || p->iterations > kMaxIterations)
        return false;
    // Without this option Qt skips invalid characters, and damaged text could still decode. Base64
    // has no '$', so the split into four parts is unambiguous.
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() != kHashBytes)
        return false;
    p->salt = salt.decoded;
    p->hash = hash.decoded;
    return true;
}

bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    // Runs to the end even after a difference, so the time does not tell where the first one lies.
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

QString hashPassword(const QString &password)
{
    if (password.isEmpty())
        return QString();
    QByteArray salt(kSaltBytes, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), kSaltBytes / 4);
    const QByteArray hash = derive(password, salt, kPasswordIterations);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kPrefix)
        .arg(kPasswordIterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool isPasswordHash(const QString &stored)
{
    Parsed p;
    return parse(stored, &p);
}

bool passwordMatches(const QString &password, const QString &stored)
{
    // With nothing stored, only an empty entry matches.
    if (stored.isEmpty())
        return password.isEmpty();
    Parsed p;
    // Plain stored text never matches here, not even the same password.
    if (!parse(stored, &p))
        return false;
    return sameBytes(derive(password, p.salt, p.iterations), p.hash);
}

bool storedPasswordsAgree(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    const bool hashA = isPasswordHash(a), hashB = isPasswordHash(b);
    if (hashA && hashB)
        return false; // two hashes agree only as the same text
    // The plain side is tried as a password against the hash; an empty one means no password and
    // cannot agree.
    if (hashA)
        return !b.isEmpty() && passwordMatches(b, a);
    if (hashB)
        return !a.isEmpty() && passwordMatches(a, b);
    return false;
}

QString passwordHashOf(const QString &stored)
{
    // Converting twice changes nothing, but plain text gets a fresh salt and so a different hash
    // on each call.
    if (stored.isEmpty() || isPasswordHash(stored))
        return stored;
    return hashPassword(stored);
}

} // namespace orv
