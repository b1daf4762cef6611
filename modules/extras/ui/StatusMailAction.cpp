/*
 * Sends a status e-mail for the document open in the header editor, or opens its template for
 * editing. wetlinEmail tells the two apart by the tag, finds template, attachment and customer,
 * and lets createWetlinEmail expand the texts and hand the mail over. The checks come first and
 * the marks last, so each early return leaves the document's date and the customer's consent
 * untouched.
 */
#include "modules/extras/StatusMails.h"
#include "modules/extras/ui/ClWetlinEmailBox.h"
#include "modules/extras/ui/ExtrasActions.h"

#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "contacts/PersonView.h"
#include "core/boxes/Boxes.h"
#include "desktop/mail/ComposeEmail.h"
#include "core/record/Accessors.h"
#include "documents/ClFaktur.h"
#include "documents/FakturContacts.h"
#include "documents/FakturDicView.h"
#include "documents/ui/ClEditFaktur.h"
#include "framework/ui/EditorRegistry.h"
#include "output/documents/DocumentProviders.h"
#include "output/documents/PersonTextExpansion.h"
#include "output/engine/OutputState.h"

#include <QFileInfo>

namespace orv {

namespace {

// Hands the template's mail for the edited document to the mail program;
// true when it was handed over.
bool createWetlinEmail(ClEditFaktur &editor, const Dict &mailTemplate, const Dict &customer, const QString &attachment)
{
    // Comes before the expansion below, which fills the placeholders from the document, person and
    // employee set in the OutputState.
    installDocumentProviders();
    // The billing address and the employee are taken from the editor's record, so the mail follows
    // what is being edited there.
    const Dict faktDic = editor.editedDic();
    OutputState o;
    o.context.documentIndex = editor.editPos();
    o.context.person = customer;
    o.context.billingAddressLink = FakturDicView(faktDic).rechAdrLink();
    o.context.employee = faktcontacts::persDicForLink(FakturDicView(faktDic).mitarbeiter());
    EmailRequest request;
    request.subject = expandInDefaultFace(o, dicString(mailTemplate, QStringLiteral("EmailSubject")));
    request.body = expandInDefaultFace(o, dicString(mailTemplate, QStringLiteral("EmailText")));
    if (customer) {
        // One index serves both the e-mail address and the name, so that the two belong to the
        // same address entry of the customer. Without a customer the request goes out with no
        // recipient filled in.
        const qsizetype entry = persAdrIdxForLink(customer, o.context.billingAddressLink, 0);
        request.recipients = getPersAdrValue(customer, adrkey::kEMail, entry);
        request.recipientName = faktcontacts::getPersName1(customer, int(entry));
    }
    if (!attachment.isEmpty())
        request.attachments = {attachment};
    request.purpose = QStringLiteral("möchte eine Mail schicken");
    return composeEmail(request);
}

// The customer allowed the use of its files, unless its editor is open
// (its OK would write the old value back).
void setDateinutzung(const Dict &customer)
{
    if (!customer)
        return;
    if (EditorRegistry::editorFor(customer)) {
        errorBox(QStringLiteral("Dateinutzung kann nicht gesetzt werden, weil der Personen-Dialog offen ist"));
        return;
    }
    PersonView(customer).setDateinutzung(true);
    // The record is already changed at this point; the person store still has to be told, if there
    // is one.
    if (ClPerson *persons = ClPerson::adr4c())
        persons->setChanged(customer);
}

} // namespace

void wetlinEmail(ClFaktur &store, ClEditFaktur &editor, int tag)
{
    // Tag 103 edits template 3. This branch uses ensureStatusMailTemplate, while sending looks the
    // template up with statusMailTemplate and stops with a message when it is missing.
    if (tag >= 100) {
        const Dict mailTemplate = ensureStatusMailTemplate(store, tag - 100);
        if (mailTemplate) {
            ClWetlinEmailBox box(&store, &editor);
            box.openEmailTextBox(mailTemplate);
        }
        return;
    }
    // Checked after the editing tags are dealt with, so that what follows sees only tags from 0 to
    // kStatusMailTemplates - 1.
    if (tag < 0 || tag >= kStatusMailTemplates)
        return;
    const Dict mailTemplate = statusMailTemplate(store, tag);
    if (!mailTemplate) {
        errorBox(QStringLiteral("|Der E-Mail-Text „%1“ ist noch nicht angelegt.||Bitte zuerst unter „E-Mail-Texte "
                                "bearbeiten“ schreiben.")
                     .arg(statusMailDefaultName(tag)));
        return;
    }
    QString attachment;
    if (statusMailAttachesPdf(tag)) {
        // The path depends on the status the document has in the store; the file must already
        // exist, as nothing here creates it.
        attachment = editor.pdfPath(store.fakt(editor.editPos()).fStatus());
        // The quote mail never goes without the quote it announces.
        if (!QFileInfo(attachment).isFile()) {
            errorBox(QStringLiteral("|Das PDF „%1“ fehlt.||Bitte das Formular zuerst drucken oder als PDF "
                                    "ausgeben. Die E-Mail wurde nicht übergeben.")
                         .arg(QFileInfo(attachment).fileName()));
            return;
        }
    }
    const Dict customer = faktcontacts::persDicForLink(store.fakt(editor.editPos()).fPersLink());
    if (!createWetlinEmail(editor, mailTemplate, customer, attachment))
        return;
    editor.stampWetlinDate(tag);
    // Comes last because it can refuse while the customer's editor is open; the date stamped above
    // stays in that case.
    if (tag == kStatusMailFileUse)
        setDateinutzung(customer);
}

} // namespace orv
