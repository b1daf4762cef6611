/*
 * Builds the address of the version file from the configured server and refuses anything but HTTPS
 * or loopback HTTP. versionFileUrl and redirectAllowed share one address test, so a redirect meets
 * the same rule for scheme and host as the configured address.
 */
#include "desktop/update/UpdateAddress.h"

#include <QStringList>

namespace orv {

namespace {

bool isThisComputer(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || host == QLatin1String("::1"))
        return true;
    // 127.0.0.0/8, written as four decimal parts.
    const QStringList parts = host.split(u'.');
    // Requiring exactly four numeric parts keeps out names that merely begin alike, such as
    // "127.0.0.1.example.de".
    if (parts.size() != 4 || parts.first() != QLatin1String("127"))
        return false;
    for (const QString &part : parts) {
        bool ok = false;
        if (part.toInt(&ok) > 255 || !ok)
            return false;
    }
    return true;
}

bool safeAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isThisComputer(url.host())));
}

} // namespace

bool redirectAllowed(const QUrl &target) { return safeAddress(target); }

std::optional<QUrl> versionFileUrl(const QString &server, bool network, bool intel, bool readOnly, QString *why)
{
    const QString base = server.trimmed();
    if (base.isEmpty()) {
        if (why)
            *why = QStringLiteral("Die Prüfung auf neue Versionen ist nicht eingerichtet: es ist keine Adresse für "
                                  "neue Versionen eingetragen (Einstellungen, Seite „Programm“).");
        return std::nullopt;
    }
    QUrl url(base.endsWith(u'/') ? base : base + u'/', QUrl::StrictMode);
    const bool safe = safeAddress(url) && url.query().isEmpty();
    if (!safe) {
        if (why)
            *why = QStringLiteral("Die Adresse für neue Versionen „%1“ ist keine gültige HTTPS-Adresse.").arg(base);
        return std::nullopt;
    }
    // A network installation on Intel in read-only mode gets "version/Orvidan-Netz-Intel.txt"
    // below the server address.
    const char *file = network ? (intel ? "Orvidan-Netz-Intel.txt" : "Orvidan-Netz.txt")
                               : (intel ? "Orvidan-Intel.txt" : "Orvidan.txt");
    return url.resolved(QUrl(QString::fromLatin1(readOnly ? "version/" : "Version/") + QString::fromLatin1(file)));
}

} // namespace orv
