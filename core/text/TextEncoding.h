#pragma once
// The eight-bit text encodings the program reads and writes that Qt 6 has
// no codec for: Mac Roman (old fixed-format exports and texts), Windows
// Latin 1 (code page 1252) and DOS Latin 1 (code page 850, Datanorm
// imports). UTF-8 and ISO Latin 1 are here as well so that callers name
// every encoding in one way. The tables are our own; the lower half of each
// is ASCII.

#include <QByteArray>
#include <QString>

namespace orv {

enum class TextEncoding { Utf8, Latin1, Windows1252, MacRoman, Cp850 };

// Bytes to text; every byte has a character, so decoding never fails
// (invalid UTF-8 becomes U+FFFD).
QString decodeText(const QByteArray &bytes, TextEncoding encoding);

// Text to bytes. A character the encoding lacks becomes "?" and clears
// *lossless (when given).
QByteArray encodeText(const QString &text, TextEncoding encoding, bool *lossless = nullptr);

// True when every character of the text has a byte in the encoding.
bool canEncode(const QString &text, TextEncoding encoding);

// The characters of the text the encoding lacks, each once, in the order
// they first appear (a surrogate pair as one character).
QString unencodableCharacters(const QString &text, TextEncoding encoding);

} // namespace orv
