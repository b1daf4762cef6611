#pragma once
// Orders from the web shop's XML order service: a GET of
// "<ShopXmlServiceUrl>/class-wc-xml_service.php?order_id=<n>", answered with
// the orders newer than n, read by the shop-service parser. Only https with
// the system's certificate checks; a user name in the address takes its
// password from the keychain (a password written into the address is moved
// there); the request ends after a timeout. n is the setting
// "ShopXmlLastOrderId", advanced only after an answer was imported without
// error (before its first use: the highest order number among the documents).

#include "documents/import/OrderImportState.h"

#include <QString>
#include <QUrl>
#include <optional>

namespace orv {

inline constexpr int kShopFetchTimeoutMs = 30000;
// The keychain service of the shop's password (account: user@host).
inline const QString kShopKeychainService = QStringLiteral("Orvidan Shop-Bestelldienst");

// The request address for the order number, or none (after the box) when
// the setting is empty, no address or not https.
std::optional<QUrl> shopOrderUrl(qint64 lastOrderId);

// Moves a password written into "ShopXmlServiceUrl" into the keychain
// (account user@host) and stores the address without it.
void keepShopPasswordInKeychain();

// 0 when the answer was imported without error; -1 after the box.
int fetchShopOrders(OrderImportState &state, int timeoutMs = kShopFetchTimeoutMs);

} // namespace orv
