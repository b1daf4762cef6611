#pragma once
// Reading and writing RTF, the file form of print formats and of the rich
// texts users paste into them. The reader knows the subset such files use
// (fonts by PostScript name, colours, sizes, bold, italic, underline,
// strike-through, super- and subscript, code pages, Unicode escapes,
// paragraph properties, PNG and JPEG pictures) and skips the rest; it
// never fails and reads broken input as far as it is sound. Data that is
// not RTF is read as plain text (UTF-8, else Mac Roman). The writer writes
// code page 1252 with Unicode escapes for everything beyond it.

#include "core/record/ValueKinds.h"

#include <QByteArray>

namespace orv {

AttrString readRtf(const QByteArray &data);
QByteArray writeRtf(const AttrString &text);

// Whether the data starts like an RTF document.
bool isRtfData(const QByteArray &data);

} // namespace orv
