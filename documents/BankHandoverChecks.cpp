/*
 * Collects the reasons why a document should not yet go to the bank, as German messages with the
 * parts of a dialog text separated by bars. The problem list looks up the document's record, its
 * dictionary and its contact, and runs the IBAN and amount checks defined here. The three
 * identifier checks work on text alone: they normalise capitals and blanks first, and the IBAN and
 * the creditor identifier then share one mod-97 routine. Nothing is written to the store, so the
 * checks can be repeated at will.
 */
#include "documents/BankHandoverChecks.h"

#include "contacts/PersonAccessors.h"
#include "contacts/PersonView.h"
#include "core/money/AmountText.h"
#include "core/money/Currency.h"
#include "core/record/Accessors.h"
#include "core/text/Format.h"
#include "documents/ClFaktur.h"
#include "documents/FakturContacts.h"
#include "documents/FakturDicView.h"
#include "documents/FakturKinds.h"

#include <QHash>

namespace orv {

namespace {

// The IBAN length of each country that has one (the SWIFT registry).
int ibanLength(const QString &country)
{
    // Built at the first call and kept. Each entry is two letters followed by the length, so
    // "DE22" is stored as DE with 22; a new country needs the same form and a single blank before
    // it.
    static const QHash<QString, int> lengths = [] {
        QHash<QString, int> h;
        const char *table = "AD24 AE23 AL28 AT20 AZ28 BA20 BE16 BG22 BH22 BI27 BR29 BY28 CH21 CR22 CY28 CZ24 DE22 "
                            "DJ27 DK18 DO28 EE20 EG29 ES24 FI18 FK18 FO18 FR27 GB22 GE22 GI23 GL18 GR27 GT28 HR21 "
                            "HU28 IE22 IL23 IQ23 IS26 IT27 JO30 KW30 KZ20 LB28 LC32 LI21 LT20 LU20 LV21 LY25 MC27 "
                            "MD24 ME22 MK19 MN20 MR27 MT31 MU30 NI28 NL18 NO15 OM23 PK24 PL28 PS29 PT25 QA29 RO24 "
                            "RS22 RU33 SA24 SC31 SD18 SE24 SI19 SK24 SM27 SO23 ST25 SV28 TL23 TN24 TR26 UA29 VA22 "
                            "VG24 XK20 YE30";
        for (const QString &entry : QString::fromLatin1(table).split(QLatin1Char(' ')))
            h.insert(entry.left(2), entry.mid(2).toInt());
        return h;
    }();
    // An unlisted country gives 0, which no text that reaches the comparison in ibanValid can have
    // as its length, so it is refused.
    return lengths.value(country, 0);
}

// ISO 7064 mod 97 over digits and capitals (which count 10 to 35).
bool mod97IsOne(const QString &text)
{
    // The remainder is carried from character to character, so the number, far too long for an
    // integer, is never formed. A letter adds two decimal digits, hence the factor 100; the
    // largest intermediate value is 96 * 100 + 35 = 9635.
    int rest = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            rest = (rest * 10 + (u - u'0')) % 97;
        else if (u >= u'A' && u <= u'Z')
            rest = (rest * 100 + (u - u'A' + 10)) % 97;
        else
            return false;
    }
    return rest == 1;
}

// Transfers are dated by their own kind. Debits take the invoice date, so a reminder is judged by
// its invoice and not by the day of the reminder.
DayNumber handoverDay(const FaktStruct &r)
{
    const int kind = r.fStatus();
    return r.dateOld(isBankTransfer(kind) ? kind : kRechnung);
}

} // namespace

bool bicValid(const QString &text)
{
    QString bic = text.toUpper();
    bic.remove(QLatin1Char(' '));
    if (bic.size() != 8 && bic.size() != 11)
        return false;
    // The first six characters must be capitals A to Z, the others may also be digits. The ranges
    // are compared directly because isLetter would let umlauts through.
    for (qsizetype i = 0; i < bic.size(); ++i) {
        const char16_t u = bic.at(i).unicode();
        const bool letter = u >= u'A' && u <= u'Z';
        const bool digit = u >= u'0' && u <= u'9';
        if (i < 6 ? !letter : !(letter || digit))
            return false;
    }
    return true;
}

bool ibanValid(const QString &text)
{
    QString iban = text.toUpper();
    iban.remove(QLatin1Char(' '));
    // The minimum of five keeps the rearrangement below from working on a text without an account
    // part.
    if (iban.size() < 5 || ibanLength(iban.left(2)) != iban.size())
        return false;
    // isDigit also accepts digits of other scripts; mod97IsOne refuses those afterwards.
    if (!iban.at(2).isDigit() || !iban.at(3).isDigit())
        return false;
    // The country and check digits go to the end.
    return mod97IsOne(iban.mid(4) + iban.left(4));
}

bool creditorIdValid(const QString &text)
{
    const QString id = text.toUpper().remove(QLatin1Char(' '));
    // With at least eight characters, one or more of the national id remain after position 7.
    if (id.size() < 8 || id.size() > 35 || !id.at(0).isLetter() || !id.at(1).isLetter())
        return false;
    // The business code (characters 5 to 7) does not count.
    return mod97IsOne(id.mid(7) + id.left(4));
}

bool isBankTransfer(int kind) { return kind == kBestellung || kind == kGutschrift; }

Amount bankHandoverAmount(const ClFaktur &store, qint64 index)
{
    const FaktStruct &r = store.fakt(index);
    return convertCurrency(ClFaktur::amountDue(r, store.faktDic(index)), r.flag(kEuro), true);
}

QList<BankProblem> bankHandoverProblems(const ClFaktur &store, qint64 index,
                                        const std::function<QString(qint64 index)> &paymentOf)
{
    QList<BankProblem> problems;
    const FaktStruct &r = store.fakt(index);
    const Dict person = faktcontacts::persDicForLink(r.fPersLink());
    // This check comes before the contact is needed, so a settled document is named even when its
    // contact is missing.
    if (r.flag(kErledigt)) {
        // The callback may be empty; the message then ends with a full stop instead of the
        // payment.
        const QString payment = paymentOf ? paymentOf(index) : QString();
        problems.append({fmt("%@ Nr. %@||%@||ist erledigt und bezahlt%@", kindName(store.formArtArray(), r.fStatus()),
                             r.fRech_nr() != 0 ? store.rechNrText(index) : store.faktNrText(index),
                             dicString(store.faktDic(index), faktkey::kName),
                             payment.isEmpty() ? QStringLiteral(".") : QStringLiteral(":|") + payment)});
    }
    // Without a contact there is no name, account or mandate to look at, so that one problem
    // replaces the checks below; the earlier hand-over is still tested.
    if (!person) {
        problems.append({fmt("||Kunde zu Faktur Nr. %@ fehlt", store.faktNrText(index))});
    } else {
        const QString name = getPersName1(person, 0);
        const QString number = PersonView(person).nr();
        // An unset day is 0 and so falls under this limit too.
        if (handoverDay(r) < 30000)
            problems.append({fmt("%@ an||%@||Kunden-Nr. %@ hat noch kein Datum",
                                 kindName(store.formArtArray(), r.fStatus()), name, number)});
        if (!ibanValid(PersonView(person).konto()))
            problems.append({fmt("IBAN fehlt oder ist ungültig bei||%@||Kunden-Nr. %@ ", name, number)});
        const Amount amount = bankHandoverAmount(store, index);
        // Down payments may reach or exceed the total, which makes the amount zero or negative;
        // such a document has nothing to hand over.
        if (amount <= 0 || amount > kBankAmountLimit)
            problems.append({fmt("Der Betrag %@ EUR kann nicht übergeben werden bei||%@||Kunden-Nr. %@ ",
                                 amountText(amount, QString(), true), name, number)});
        // A transfer needs no mandate. For a debit the date key has to be present; its value is
        // not examined.
        if (!isBankTransfer(r.fStatus()) &&
            (PersonView(person).mandatId().trimmed().isEmpty() || !dicHas(person, perskey::kMandatDatum)))
            problems.append({fmt("Mandats-ID oder Mandatsdatum fehlt bei||%@||Kunden-Nr. %@ ", name, number)});
    }
    // The second member sets handedOver, by which the caller can tell this problem from the
    // others.
    if (r.flag(kBankx))
        problems.append({fmt("Datensatz Nr. %@||%@||wurde bereits an die Bank übergeben", store.faktNrText(index),
                             dicString(store.faktDic(index), faktkey::kName)),
                         true});
    return problems;
}

} // namespace orv
