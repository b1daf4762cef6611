#pragma once
// What a VAT identification number from an order may decide: only a
// well-formed number of another EU member state lets an order go without
// German VAT. Orders name the number themselves, so it is checked here
// for its country prefix and the pattern of that country.

#include <QString>

namespace orv {

enum class VatIdKind {
    Invalid,  // no known prefix, or digits that do not fit its country
    Domestic, // a German number: VAT is charged all the same
    OtherEu,  // a well-formed number of another member state
};

// Blanks, points and hyphens are ignored; letters may be lower case.
VatIdKind vatIdKind(const QString &vatId);

} // namespace orv
