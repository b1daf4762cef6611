#pragma once
// The order import in the document list's action menu: order files (as
// the setting "OrderImportFormat" says: print-shop XML, sales reports, or
// the shop's order service), Strato exports and marketplace reports. The
// files come from an open panel that remembers its folder under
// "LastEmailDirectory"; a file that cannot be read ends the run.

namespace orv {

class ClBase;
class ClFakturList;
class DocumentWindows;

// The three commands, each a whole run.
void importAuftrag();
void importStrato();
void importQuandeltAmazon();

// Adds the commands to the list's action menu and connects the import to
// the document totals, the document windows and the two lists.
void installOrderImport(ClFakturList *list, DocumentWindows *documents, ClBase *contactList);

} // namespace orv
