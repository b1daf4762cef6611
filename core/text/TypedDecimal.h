#pragma once
// A number typed into an amount, percentage or quantity field, read
// strictly: an optional sign, digits (grouped in threes by the other mark,
// "1.234"), the user's decimal mark with its decimals, and an optional "%"
// or "€" after it ("19 %"). Nothing for anything else ("12.5" with a
// German comma, "abc", "1,2,3"): a field keeps its old value then rather
// than guessing a number from part of the text.

#include <QString>
#include <optional>

namespace orv {

std::optional<double> typedDecimal(const QString &text);

// The parts of such a number as typed: the digits before the mark without
// their grouping ("" for ",5") and those after it.
struct TypedDecimalParts {
    bool negative = false;
    QString whole;
    QString decimals;
};
std::optional<TypedDecimalParts> typedDecimalParts(const QString &text);
// The message for a text typedDecimal refuses.
QString typedDecimalRefusal(const QString &text);

} // namespace orv
