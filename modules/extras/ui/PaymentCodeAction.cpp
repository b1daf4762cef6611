#include "modules/extras/PaymentCode.h"
#include "modules/extras/ui/ExtrasActions.h"

#include "core/boxes/Boxes.h"
#include "core/record/Accessors.h"
#include "documents/ClFaktur.h"
#include "documents/FakturContacts.h"
#include "documents/ui/ClFormular.h"
#include "documents/ui/FakturOutput.h"

#include <QClipboard>
#include <QGuiApplication>

namespace orv {

void sepaQRCode(ClFaktur &store, ClFormular &window)
{
    const qint64 fPos = window.f_pos();
    // Validated and numbered first: the code names the invoice number.
    if (outputFaktur(store, fPos, FormOutputMode::InvoiceOnly, BatchPosition::Single, &window) != 0)
        return;
    const FaktStruct &f = store.fakt(fPos);
    const Dict customer = faktcontacts::persDicForLink(f.fPersLink());
    if (!customer) {
        errorBox(QStringLiteral("Kunde fehlt"));
        return;
    }
    PaymentCodeData data = paymentCodeBeneficiary();
    data.amount = f.fSum_brutto();
    data.customerTitle = dicString(customer, QStringLiteral("Titel"));
    data.customerName = faktcontacts::getPersName1(customer, 0);
    data.invoiceNumber = f.fRech_nr();
    const PaymentCodeText code = paymentCodeText(data);
    if (!code.error.isEmpty()) {
        errorBox(code.error);
        return;
    }
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(code.text);
}

} // namespace orv
