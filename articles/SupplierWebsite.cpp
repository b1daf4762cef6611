/*
 * Builds the web address of an order number from a supplier's site, adding a missing scheme first
 * so that the checks see a complete address.
 */
#include "articles/SupplierWebsite.h"

namespace orv {

std::optional<QUrl> supplierArticleUrl(const QString &site, const QString &orderNr)
{
    QString text = site.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (!text.contains(QLatin1String("://")))
        text.prepend(QLatin1String("http://"));
    QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty() || !url.userInfo().isEmpty())
        return std::nullopt;
    QString path = url.path();
    // Trailing slashes go first, so a site path of "/shop/" gives "/shop/artd/" without a double
    // slash.
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QLatin1String("/artd/"));
    url.setFragment(QString());
    // Encoded, "A&B 1" becomes "A%26B%201".
    url.setQuery(QString::fromLatin1(QUrl::toPercentEncoding(orderNr.trimmed())), QUrl::StrictMode);
    return url;
}

} // namespace orv
