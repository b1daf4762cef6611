#pragma once
// The fields of a vCard as the address-book exchange maps them: telephone
// numbers by their label, the e-mails (only those the program wrote are
// replaced), the primary and the work address, the home page, structured
// values, the photo and the birthday. No records: the exchange moves the
// values between the cards and the contacts' address entries.

#include "contacts/VCard.h"
#include "core/record/ValueKinds.h"

#include <QByteArray>
#include <QStringList>
#include <optional>

namespace orv {

enum class PhoneLabel { Work, Fax, Home, Mobile };

// The first number with the label ("work": work but not fax or mobile;
// "home"; fax; "cell"), without a "tel:" prefix.
QString getABPhone(const VCard &card, PhoneLabel label);
// The first number with the label takes the value (an empty one removes
// it); without one a value is added.
void setABPhone(VCard &card, PhoneLabel label, const QString &value);
// The e-mails of the entry ("a@b.de, c@d.de"): the ones the program wrote
// before go, the others stay; each address the card lacks is added.
void setABEmails(VCard &card, const QString &text);
// Every e-mail of the card, joined with ", ".
QString getABEmails(const VCard &card);
// The address marked preferred, else the first; null without one.
const VCardProperty *abPrimaryAddress(const VCard &card);
// The work address takes the components, or one is added.
void setABWorkAddress(VCard &card, const QStringList &components);
// The home page (URL of type home); an empty one removes it.
void setABHomePage(VCard &card, const QString &url);
// The components of the first property with that name, padded to n.
QStringList abComponents(const VCard &card, const QString &name, qsizetype n);
// The photo's bytes when the card carries it inline; empty otherwise.
QByteArray abPhotoData(const VCard &card);
// "yyyyMMdd" or "yyyy-MM-dd" at noon; none for other forms.
std::optional<Date> abParseBday(const QString &text);

} // namespace orv
