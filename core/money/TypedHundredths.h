#pragma once
// Amounts, quantities and percentages read from what a user typed or a file
// holds, exactly and within the limits of InputLimits.h: a value with more
// decimals than hundredths hold, or one beyond its limit, is refused with
// the reason rather than rounded or cut. Every field and import that takes
// such a value reads it here, so "150" is no cash discount anywhere and a
// thirty-digit quantity never wraps to another number.

#include <QString>
#include <optional>

namespace orv {

enum class HundredthsKind {
    MoneyAmount,   // ±999.999.999,99
    PieceQuantity, // ±9.999.999,99
    Percent,       // 0 to 100,00 %
};

// A typed number (the forms typedDecimal takes, the user's decimal mark) in
// hundredths. Nothing for a refused text, *refusal then holding the message
// for a box ("|" a line break).
std::optional<qint64> typedHundredths(const QString &text, HundredthsKind kind, QString *refusal = nullptr);

// A number in a field of an import file in hundredths: a decimal comma with
// points grouping the thousands ("1.299,00", "1299,5") or a decimal point
// without grouping ("1299.5"). Points in groups of three without a comma
// ("1.000") could be either and are refused, as are more than two decimals
// and values beyond the limit. *refusal gets the reason to put after the
// field's name ("„1.000“ ist mehrdeutig …"). An empty field is 0.
std::optional<qint64> fileHundredths(const QString &text, HundredthsKind kind, QString *refusal = nullptr);

// "-999.999.999,99 bis 999.999.999,99" and the like, for messages.
QString hundredthsRangeText(HundredthsKind kind);

} // namespace orv
