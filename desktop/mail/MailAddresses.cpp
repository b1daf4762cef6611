/*
 * Reduces recipient texts to bare addresses by cutting out the part in angle brackets and matching
 * it against one strict pattern.
 */
#include "desktop/mail/MailAddresses.h"

#include <QRegularExpression>

namespace orv {

QString plainMailAddress(const QString &recipient)
{
    QString candidate = recipient.trimmed();
    const qsizetype open = candidate.lastIndexOf(u'<');
    if (open >= 0 && candidate.endsWith(u'>'))
        candidate = candidate.mid(open + 1, candidate.size() - open - 2).trimmed();
    static const QRegularExpression address(QStringLiteral(
        "^[A-Za-z0-9.!#$&*+/=?^_`{|}~\\x{00C0}-\\x{FFFF}][A-Za-z0-9.!#$%&*+/=?^_`{|}~\\x{00C0}-\\x{FFFF}-]*"
        "@[A-Za-z0-9\\x{00C0}-\\x{FFFF}]([A-Za-z0-9.\\x{00C0}-\\x{FFFF}-]*[A-Za-z0-9\\x{00C0}-\\x{FFFF}])?$"));
    return address.match(candidate).hasMatch() ? candidate : QString();
}

MailAddressList splitMailAddresses(const QString &recipients)
{
    MailAddressList list;
    for (const QString &piece : recipients.split(u',')) {
        if (piece.trimmed().isEmpty())
            continue;
        const QString plain = plainMailAddress(piece);
        if (plain.isNull())
            list.rejected << piece.trimmed();
        else
            list.addresses << plain;
    }
    return list;
}

} // namespace orv
