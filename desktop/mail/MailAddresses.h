#pragma once
// The e-mail addresses handed to a mail program. Only a plain address
// (local part, "@", domain) passes: no blanks, quotes, commas, angle
// brackets or leading "-", so that an address can neither add a field to
// a mail program's argument nor pass for an option.

#include <QString>
#include <QStringList>

namespace orv {

// The plain address of one recipient: "Hans Meier <h@example.de>" gives
// "h@example.de"; a null text when there is no valid address.
QString plainMailAddress(const QString &recipient);

struct MailAddressList {
    QStringList addresses; // valid, in order
    QStringList rejected;  // the pieces that held no valid address
};
// The recipients of a text that separates them with ",".
MailAddressList splitMailAddresses(const QString &recipients);

} // namespace orv
