#pragma once
// The longest texts taken from outside (an order, a card of the address
// book, a line of a text import): a name or an address of megabytes would
// be stored and then drawn, sorted and sent to every station. A value
// beyond its limit refuses its order, card or line, which the import names;
// docs/file-formats.md lists them.

#include "core/text/TextHelpers.h"

#include <QString>

namespace orv {

// A one-line value: a name, an address, a number, an e-mail, a field of an
// import line. In characters.
inline constexpr qsizetype kMaxInputText = 1'000;
// A free text: an order's remark, a card's note.
inline constexpr qsizetype kMaxInputLongText = 64'000;

// "<what> „<beginning>…“ hat <n> Zeichen, höchstens <limit>" when the value
// is longer than the limit, else empty.
QString overlongText(const QString &what, const QString &value, qsizetype limit = kMaxInputText);

// The same for the first field of a separated import line beyond the limit
// ("Feld <n> …"); empty when every field fits.
QString overlongFieldIn(const QString &text, TextRange line, qsizetype limit = kMaxInputText);

} // namespace orv
