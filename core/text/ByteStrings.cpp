/*
 * Converts between text and zero-terminated Mac Roman bytes, and compares such bytes without
 * regard to ASCII case. Both conversions stop at the first zero byte.
 */
#include "core/text/ByteStrings.h"

#include "core/boxes/Boxes.h"
#include "core/text/Format.h"
#include "core/text/TextEncoding.h"

#include <cstring>

namespace orv {

QString stringFromMacRoman(const QByteArray &bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    return decodeText(zero < 0 ? bytes : bytes.left(zero), TextEncoding::MacRoman);
}

QByteArray macRomanCString(const QString &text, qsizetype n)
{
    bool lossless = true;
    QByteArray bytes = encodeText(text, TextEncoding::MacRoman, &lossless);
    if (!lossless)
        errorBox(fmt("\"%@\" kann nicht in C-String konvertiert werden\nBitte Kelvardt Software anrufen", text));
    // A zero inside the text would end the string early for every reader.
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    // The limit counts text bytes only: with n = 3, "ABCD" becomes "ABC", with no zero among the
    // three.
    if (n >= 1 && bytes.size() > n)
        bytes.truncate(n);
    return bytes;
}

void upperAsciiInPlace(QByteArray &bytes)
{
    for (char &c : bytes)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
}

int compareUpperN(const QByteArray &a, const QByteArray &b, qsizetype n)
{
    // A negative n would become a huge size_t in strncmp; as 0 it compares nothing and gives 0.
    n = qBound(qsizetype(0), n, qsizetype(255));
    QByteArray ua = a.left(n), ub = b.left(n);
    upperAsciiInPlace(ua);
    upperAsciiInPlace(ub);
    // A shorter copy ends at its terminating zero: with n = 5, "ab" sorts before "ABC".
    return std::strncmp(ua.constData(), ub.constData(), size_t(n));
}

} // namespace orv
