#pragma once
// Zero-terminated byte strings of the fixed-format exports and old records:
// Mac Roman conversion and the ASCII upper-case helpers.

#include <QByteArray>
#include <QString>

namespace orv {

// The text of a zero-terminated Mac Roman byte string (up to its first 0).
QString stringFromMacRoman(const QByteArray &bytes);

// The Mac Roman bytes of the text; with n >= 1 cut to n bytes. A character
// Mac Roman lacks is first reported in the error box and then written as "?".
QByteArray macRomanCString(const QString &text, qsizetype n);

// a to z become A to Z.
void upperAsciiInPlace(QByteArray &bytes);

// Compares the first n (at most 255) bytes of upper-cased copies, stopping
// at the first zero byte: negative, 0 or positive.
int compareUpperN(const QByteArray &a, const QByteArray &b, qsizetype n);

} // namespace orv
