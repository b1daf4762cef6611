/*
 * Converts texts and numbers for dialling, without state. normalizeDialNumber has to run before
 * dialNumberAllowed, because the check refuses the "+", blanks and brackets that the first step
 * replaces or drops.
 */
#include "contacts/DialNumber.h"

#include "core/crypto/Md5.h"

namespace orv {

QString normalizeDialNumber(const QString &number)
{
    QString out;
    qsizetype from = 0;
    // The longer prefix is tested first, otherwise "+49" would become "0049". "+49 89/12-34" gives
    // "0891234".
    if (number.startsWith(QLatin1String("+49"))) {
        out = QStringLiteral("0");
        from = 3;
    } else if (number.startsWith(u'+')) {
        out = QStringLiteral("00");
        from = 1;
    }
    for (qsizetype i = from; i < number.size(); ++i) {
        const QChar c = number.at(i);
        if (c == u' ' || c == u'(' || c == u')' || c == u'-' || c == u'/')
            continue;
        out += c;
    }
    return out;
}

bool dialNumberAllowed(const QString &normalized)
{
    if (normalized.isEmpty())
        return false;
    // Compared by range, so digits of other scripts are refused too.
    for (const QChar c : normalized)
        if (!(c >= u'0' && c <= u'9') && c != u'*' && c != u'#')
            return false;
    return true;
}

QString routerLoginResponse(const QString &challenge, const QString &password)
{
    const QString text = challenge + u'-' + password;
    QByteArray utf16le;
    utf16le.reserve(text.size() * 2);
    // Low byte first and no byte order mark: "a" gives the bytes 61 00.
    for (const QChar c : text) {
        utf16le.append(char(c.unicode() & 0xFF));
        utf16le.append(char(c.unicode() >> 8));
    }
    return challenge + u'-' + QString::fromLatin1(md5OfData(utf16le).toHex());
}

// For example 612 gives 62.
qint64 routerDialPort(qint64 port) { return port >= 610 && port <= 615 ? port - 550 : port; }

} // namespace orv
