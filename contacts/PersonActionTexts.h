#pragma once
// The texts the contact list's actions make from contacts: the German IBAN
// from bank code and account, the address for the clipboard and the
// recipients of a mail to the marked contacts. Plain functions, no widgets.

#include "core/record/Value.h"

#include <QList>
#include <QString>
#include <optional>

namespace orv {

// "DE" + check digits (ISO 7064 MOD 97-10) + bank code + account padded
// to 10 digits. Blanks are ignored; nothing when the bank code is not 8
// digits, the account is longer than 10 digits or either holds anything
// but digits.
std::optional<QString> germanIban(const QString &blz, const QString &konto);

// Name, address, telephone numbers, e-mail and remarks of entry 0, one a
// line, as copied to the clipboard.
QString addressClipboardText(const Dict &person);

// The entry-0 e-mail addresses of the contacts without blanks, line feeds,
// carriage returns and tabs, separated by "," (the recipients of a mailto:).
QString mailRecipients(const QList<Dict> &persons);

} // namespace orv
