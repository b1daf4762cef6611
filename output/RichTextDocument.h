#pragma once
// Attributed texts in Qt's editors: an AttrString becomes a QTextDocument
// and back. What Qt has no place for (the PostScript font name, a raised
// baseline, the paragraph's RTF words, the image file's own bytes) rides
// along as user properties, so a text survives an editor unchanged.

#include "core/record/ValueKinds.h"

class QTextDocument;

namespace orv {

void fillTextDocument(QTextDocument &document, const AttrString &text);
AttrString attrStringOfDocument(const QTextDocument &document);

} // namespace orv
