#pragma once
// The address of an article on its supplier's website: the supplier's site
// with "/artd/" and the order number as query. Both parts come from records
// that arrive through the sync, so the site must be an http(s) address with
// a host and the order number is percent-encoded: neither can make the
// address point anywhere else.

#include <QString>
#include <QUrl>
#include <optional>

namespace orv {

// nullopt when the site is no usable web address.
std::optional<QUrl> supplierArticleUrl(const QString &site, const QString &orderNr);

} // namespace orv
