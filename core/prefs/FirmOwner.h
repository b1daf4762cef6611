#pragma once
// The firm's own data as its settings hold it: the owner's name, address,
// tax number ("OwnerFirma" … "OwnerSteuer") and the e-invoice seller's
// entries ("XRechName" …, with the VAT id and the bank account). The firm
// enters them once; where an e-invoice entry is left empty the owner's
// entry stands for it. Reading stores nothing.

#include <QString>

namespace orv {

// The entry trimmed, "" when absent.
QString firmSetting(const char *key);
// "OwnerFirma", else "<OwnerVorname> <OwnerNachname>".
QString firmOwnerName();
// The postcode and the town of the one town line "OwnerOrt"
// ("28195 Bremen"); a line without a leading postcode is all town.
QString firmPostcode();
QString firmTown();
// An e-invoice seller entry ("XRechName", "XRechStreet", "XRechPLZ",
// "XRechOrt", "XRechLand", "XRechEmail", "XRechTel", "XRechKtoInhaber"):
// its own value, else the firm's matching entry ("XRechLand" of a firm
// without a country is "Deutschland"). Other keys give their own value.
QString sellerSetting(const char *key);

} // namespace orv
