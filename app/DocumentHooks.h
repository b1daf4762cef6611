#pragma once
// What the document window and the document output reach in other windows:
// the contact editor for a document's address, the text editor for a
// print format's text, the data password, and a contact's open editor
// after the output changed the contact.

namespace orv {
class ClOrVi;
void installDocumentHooks(ClOrVi &controller);
} // namespace orv
