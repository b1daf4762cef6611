/*
 * Builds plain texts from contacts for the list's actions: an IBAN, a clipboard block and a
 * recipient list. The contact texts come from address entry 0 through the accessors, apart from
 * the two remarks, which lie on the contact itself. Nothing is written back to the contacts.
 */
#include "contacts/PersonActionTexts.h"

#include "contacts/PersonAccessors.h"
#include "contacts/PersonView.h"
#include "core/record/Accessors.h"

namespace orv {

namespace {

QString withoutBlanks(const QString &text)
{
    QString out;
    for (const QChar c : text)
        if (c != u' ')
            out += c;
    return out;
}

// True for an empty text, so callers have to test the length themselves.
bool digitsOnly(const QString &text)
{
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The remainder of a long digit text modulo 97, in pieces that fit a long.
int mod97(const QString &digits)
{
    // The rest has at most two digits, so with six more the number stays below 100 million.
    // Appending as text keeps the zeros at the start of a piece, which hold its place value.
    qint64 rest = 0;
    for (qsizetype at = 0; at < digits.size(); at += 6)
        rest = QString::number(rest).append(digits.mid(at, 6)).toLongLong() % 97;
    return int(rest);
}

} // namespace

// Bank code 37040044 and account 532013000: the account becomes 0532013000, the rest of the 24
// digits is 9, the check number 98 - 9 = 89, the result DE89370400440532013000. The check number
// lies between 2 and 98 and is written with two digits, so a rest of 96 gives "02".
std::optional<QString> germanIban(const QString &blz, const QString &konto)
{
    const QString account = withoutBlanks(konto);
    const QString bank = withoutBlanks(blz);
    if (account.isEmpty() || account.size() > 10 || bank.size() != 8 || !digitsOnly(account) || !digitsOnly(bank))
        return std::nullopt;
    const QString padded = account.rightJustified(10, u'0');
    // "DE" is 13 14, followed by the check digits 00.
    const int check = 98 - mod97(bank + padded + QStringLiteral("131400"));
    return QStringLiteral("DE%1%2%3").arg(check, 2, 10, QLatin1Char('0')).arg(bank, padded);
}

QString addressClipboardText(const Dict &p)
{
    // The block has a fixed number of lines: an empty field leaves its line blank, and the labels
    // stay without a number.
    const QStringList lines = {getPersName1(p, 0),
                               getPersName2(p, 0),
                               getPersStrasse(p, 0),
                               getPersPLZ(p, 0) + u' ' + getPersOrt(p, 0),
                               getPersLand(p, 0),
                               QStringLiteral("Tel:") + getPersTelefon(p, 0),
                               QStringLiteral("Fax:") + getPersFax(p, 0),
                               QStringLiteral("Mobil:") + getPersMobil(p, 0),
                               getPersAdrValue(p, adrkey::kEMail, 0),
                               dicString(p, perskey::kBemerk1),
                               dicString(p, perskey::kBemerk2)};
    return lines.join(u'\n') + u'\n';
}

QString mailRecipients(const QList<Dict> &persons)
{
    QStringList parts;
    for (const Dict &p : persons) {
        // Commas stay, so a field with several addresses contributes them all.
        QString address = getPersAdrValue(p, adrkey::kEMail, 0);
        for (const QChar c : {u' ', u'\n', u'\r', u'\t'})
            address.remove(c);
        parts << address;
    }
    return parts.join(u',');
}

} // namespace orv
