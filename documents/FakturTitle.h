#pragma once
// The title of a document as the window, the PDF file and the mail subject
// show it ("Rechnung Nr.12 an Anna Meier"), and the file name made from a
// title. Used by the document window and the document output.

#include <QString>
#include <QStringList>

namespace orv {

class ClFaktur;

// The title of the document at index as the kind shows it: invoices,
// reminders and credit notes by their invoice number (and the document
// number when it differs), every other kind by its document number or
// "(Entwurf)"; the recipient is the billing address's first name line, or
// "? ?" without contact.
// The numbers are shown as the document list shows them: "Nr.1/26" while
// numbers restart each year.
QString fakturTitle(const ClFaktur &store, qint64 index, int kind);

// The titles the document's PDF was filed under before, newest first: with
// two spaces before "F-Nr.", and so with the bare numbers ("Nr.1"), from
// before the numbers carried their year.
QStringList fakturEarlierTitles(const ClFaktur &store, qint64 index, int kind);

// The recipient of the document: the name line of its billing address in
// display form; empty without contact.
QString fakturRecipientName(const ClFaktur &store, qint64 index);

// A file name made from a title and an extension ("pdf"): "/" becomes "-",
// control characters go, and the name stays short enough (UTF-8) for the
// safe write's temporary name beside it to keep within the system's 255
// bytes, cut on a character boundary before the extension.
QString titleFileName(const QString &title, const QString &extension);

} // namespace orv
