#pragma once
// The options of a placeholder (see docs/output.md): the column or
// absolute position, and the second option (a code letter, a number, or
// "U" and the columns a text breaks into lines of).

#include "output/engine/OutputState.h"

#include <QStringView>
#include <optional>

namespace orv {

// Second-option letter codes.
inline constexpr double kOptionD = 2, kOptionE = 1, kOptionI = 3, kOptionL = -2, kOptionW = 4;

struct VarOptions {
    int column = kNoColumn;
    std::optional<double> second;
    // "U" and a number of columns as the second option: a text value breaks
    // into lines of that width instead of being cut (no second option then).
    qsizetype wrapColumns = 0;
    qsizetype length = 0; // characters of the options, up to the closing character
};

// Whether the text at the "<" begins with the name (letters a to z compared
// without case).
bool nameMatches(QStringView text, QStringView name);

// Reads the options at pos; sets posX, posY and centreColumn of the state.
// A right-aligned column comes back negated.
VarOptions parseVarOptions(OutputState &o, QStringView text, qsizetype pos);

// The decimal number at pos (inline settings) and the length up to and
// including the first ">" after it.
double parseNumberOption(QStringView text, qsizetype pos, qsizetype *lengthToClose);

} // namespace orv
