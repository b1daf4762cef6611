#pragma once
// The payment orders of the hand-over to the bank, one per marked
// document: invoices and reminders are direct debits from the customer's
// account, purchase orders and credit notes transfers to the contact. An
// order holds the values, dates and codes the SEPA files are written from
// (SepaFiles.h).

#include "core/money/Money.h"
#include "core/time/TimeBase.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace orv {

class ClFaktur;

// What the hand-over dialog settles for all marked documents.
struct BankHandoverSettings {
    int subType = 38;         // "BankXSubTyp"
    QString ownAccount;       // "BankXKonto", the firm's IBAN
    QString creditorId;       // "GlaeubigerId"
    QString purposeDebit;     // "BankXZweck"
    QString purposeCredit;    // "BankXZweckGut" (credit notes)
    QString purposePurchase;  // "BankXZweckEinkauf" (purchase orders)
    bool pickerShown = false; // all marked documents share one due day
    DayNumber pickedDay = 0;
    bool skontoModus = false; // the setting BankXSkontoModus
    bool skontoChecked = false;
    QString skontoPercent; // the dialog's percent field
};

struct BankOrder {
    qint64 fPos = -1;
    bool transfer = false;
    int subType = 38;
    QString name;       // the account holder, transliterated
    QString ownAccount; // the firm's IBAN
    QString iban;       // the contact's "Konto"
    QString bic;        // the contact's "BLZ" when it is a BIC, else empty
    QString purpose;    // expanded, transliterated
    QString scheme;     // "CORE", "B2B", "COR1"
    bool flag = false;  // the "yes"/"no" item of the sub type
    Amount amount = 0;  // Euro cents
    QString creditorId; // "GlaeubigerId"
    QString mandateId;  // "MandatId"
    DayNumber mandateDay = 0;
    DayNumber dueDay = 0;
    DayNumber executionDay = 0;
    DayNumber skontoDay = 0; // transfers with cash discount, else 0
    bool skontoModus = false;
    QString skontoPercent;
    QString numberText; // "17/2026"
};

// Ä Ö Ü ä ö ü ß as "Ae" "Oe" "Ue" "ae" "oe" "ue" "ss".
QString transliterateUmlauts(const QString &text);
// "CORE", "B2B" (36, 37, 40, 41) or "COR1" (42, 43) for the sub type.
QString sepaScheme(int subType);
// The flag item: on for the odd sub types 35 to 43.
bool bankXFlag(int subType);
// The popup titles of the sub types 34 to 43.
QString bankSubTypeTitle(int subType);
// "dd.mm.yyyy"; empty for day 0.
QString bankDateText(DayNumber day);

// The due day of a document: "ValutaDate" when it has one (not for
// transfers when the picker is off), else its base day (today for
// transfers, the invoice date for debits) + the payment term.
DayNumber bankDueDay(ClFaktur &store, qint64 fPos, bool valutaForTransfers);

// The order of a document. The purpose template is expanded for the
// document by expand; the amount may ask about the cash discount.
BankOrder makeBankOrder(ClFaktur &store, qint64 fPos, const BankHandoverSettings &settings,
                        const std::function<QString(const QString &text, qint64 fPos)> &expand);

} // namespace orv
