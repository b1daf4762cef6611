/*
 * Turns contact fields into a QUrl, or into no URL plus the text for a message box. mailtoUrl
 * cleans the field, refuses forbidden characters and checks the single addresses before it builds
 * the URL; mapUrl takes scheme, host and port from the service and encodes the address parts
 * itself. Neither keeps state between calls.
 */
#include "contacts/ContactUrls.h"

#include <QStringList>

namespace orv {

namespace {

const QString kNoEmail = QStringLiteral("||E-Mail-Adresse ist nicht eingetragen");
const QString kBadEmail =
    QStringLiteral("||Die E-Mail-Adresse enthält unzulässige Zeichen (?, &, #, % oder einen Zeilenumbruch).");

// One component of the query, percent-encoded; blanks become "+".
QByteArray queryPart(const QString &text) { return QUrl::toPercentEncoding(text.trimmed()).replace("%20", "+"); }

} // namespace

UrlResult mailtoUrl(const QString &field)
{
    QString text = field.trimmed();
    // Trimming has dropped the line breaks at both ends; one inside the text stays and is refused
    // below.
    text.remove(u' ');
    text.remove(u'\t');
    if (text.isEmpty())
        return {std::nullopt, kNoEmail};
    static const QString forbidden = QStringLiteral("?&#%\r\n<>\"\\");
    for (const QChar c : text)
        if (forbidden.contains(c) || c.category() == QChar::Other_Control)
            return {std::nullopt, kBadEmail};
    // Empty parts vanish, so "x,,y" gives two parts and a lone "," counts as no address.
    const QStringList addresses = text.split(u',', Qt::SkipEmptyParts);
    if (addresses.isEmpty())
        return {std::nullopt, kNoEmail};
    for (const QString &a : addresses)
        if (a.count(u'@') != 1 || a.startsWith(u'@') || a.endsWith(u'@'))
            return {std::nullopt, kBadEmail};
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(addresses.join(u','), QUrl::DecodedMode);
    if (!url.isValid())
        return {std::nullopt, kBadEmail};
    return {url, QString()};
}

UrlResult mapUrl(const QString &service, const QString &street, const QString &city, const QString &postcode,
                 const QString &country)
{
    const QUrl base(service.trimmed(), QUrl::StrictMode);
    if (!base.isValid() || base.host().isEmpty() ||
        (base.scheme() != QLatin1String("https") && base.scheme() != QLatin1String("http")))
        return {std::nullopt, QStringLiteral("||Die Adresse des Kartendienstes ist ungültig: %1").arg(service)};
    QUrl url;
    url.setScheme(base.scheme());
    url.setHost(base.host());
    // QUrl::port() is -1 when the service names no port.
    if (base.port() > 0)
        url.setPort(base.port());
    url.setPath(QStringLiteral("/maps"));
    // The parts are encoded before they are joined, so a "," or "+" typed into a field becomes %2C
    // or %2B and cannot pass for a separator; "Am Markt 5" becomes "Am+Markt+5".
    const QByteArray query =
        "q=" + queryPart(street) + ',' + queryPart(city) + ',' + queryPart(postcode) + '+' + queryPart(country);
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return {url, QString()};
}

} // namespace orv
