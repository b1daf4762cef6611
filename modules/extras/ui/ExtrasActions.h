#pragma once
// The trade extras' commands where the user finds them: the payment code,
// the vouchers and the travel fields in the document window and its line
// editor, the status e-mails in the header editor, the clearing's member
// number in the contact editor, the clearing file, the
// motor-spirit list, the patch import and the e-mail templates in the
// document list's action menu. Each command is also callable on its own
// for the program's wiring and tests.

namespace orv {

class ClEditFaktur;
class ClFaktur;
class ClFakturList;
class ClFormular;

// Sets the document window's and header editor's hooks and adds the
// list's items. Called once by the program's start-up.
void installExtras(ClFaktur *store, ClFakturList *list);

// The payment-code text of the window's invoice on the clipboard: the
// invoice is issued first (output "invoice only"); nothing is copied when
// that is refused, without a customer or with invalid bank data.
void sepaQRCode(ClFaktur &store, ClFormular &window);

// One voucher page per selected line of the window (its line row; rows of
// texts and totals make none), filled from the program's format
// "Voucher" with the line's article supplier as addressee, shown in the
// preview and printed (mail false) or mailed with the document's contact
// as recipient.
void voucherCreate(ClFaktur &store, ClFormular &window, bool mail);

// The status e-mail of the template (tags 0-7) for the header editor's
// document: handed to the mail program (the quote and its reminder with
// the document's PDF), then the template's date in the editor set to
// today; the file-use mail also notes the customer's consent. Nothing is
// stamped when the mail was not handed over. Tags 100-107 edit the
// template tag - 100.
void wetlinEmail(ClFaktur &store, ClEditFaktur &editor, int tag);

// Writes the marked, not yet exported invoices and credit notes into a
// clearing file chosen in a save panel and flags them as exported once the
// file is written and read back. 0, or -1 when nothing was written.
int bagAbrechnung(ClFaktur &store);

// The motor-spirit list of the marked documents: the five components each
// line sold, their totals, the incoming quantities asked first and the
// stock that remains, printed from its preview. 0, or -1 when cancelled or
// a row could not be placed.
int listeBrenkow(ClFaktur &store);

// Reads a patch list chosen in an open panel into the list's patch filter.
// 0, or -1 when cancelled or unreadable.
int importAufnaeher(ClFakturList &list);

} // namespace orv
