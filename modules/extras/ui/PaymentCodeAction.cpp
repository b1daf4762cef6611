#include "modules/extras/PaymentCode.h"
#include "modules/extras/ui/ExtrasActions.h"

#include "contacts/PersonAccessors.h"
#include "core/boxes/Boxes.h"
#include "core/record/Accessors.h"
#include "documents/ClFaktur.h"
#include "documents/FakturContacts.h"
#include "documents/ui/ClFormular.h"
#include "documents/ui/FakturOutput.h"

#include <QClipboard>
#include <QGuiApplication>

namespace orv {

namespace {

// The code's data of the invoice as it stands: the firm's bank data, what
// is still due (a down payment received is not asked for twice), the
// customer's title and name from the billing address, the invoice number
// as printed.
PaymentCodeData invoiceCodeData(ClFaktur &store, qint64 fPos, const Dict &customer)
{
    const FaktStruct &f = store.fakt(fPos);
    PaymentCodeData data = paymentCodeBeneficiary();
    data.amount = ClFaktur::amountDue(f, store.faktDic(fPos));
    data.customerTitle = getPersTitel(customer, 0);
    data.customerName = faktcontacts::getPersName1(customer, 0);
    data.invoiceNumber = store.rechNrText(fPos);
    return data;
}

} // namespace

void sepaQRCode(ClFaktur &store, ClFormular &window)
{
    const qint64 fPos = window.f_pos();
    const Dict customer = faktcontacts::persDicForLink(store.fakt(fPos).fPersLink());
    if (!customer) {
        errorBox(QStringLiteral("Kunde fehlt"));
        return;
    }
    // What the code needs is checked before the invoice is issued: a
    // missing IBAN must not leave a booked invoice and a PDF behind.
    if (const PaymentCodeText draft = paymentCodeText(invoiceCodeData(store, fPos, customer)); !draft.error.isEmpty()) {
        errorBox(draft.error);
        return;
    }
    // Validated and numbered first: the code names the invoice number.
    if (outputFaktur(store, fPos, FormOutputMode::InvoiceOnly, BatchPosition::Single, &window) != 0)
        return;
    const PaymentCodeText code = paymentCodeText(invoiceCodeData(store, window.f_pos(), customer));
    if (!code.error.isEmpty()) {
        errorBox(code.error);
        return;
    }
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(code.text);
}

} // namespace orv
