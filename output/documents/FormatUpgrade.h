#pragma once
// Brings a document format written for earlier versions to the current set
// of rows: the column header moves from the head rows ("#K") to "#L", and
// the sub-total rows ("#A5") and the VAT-free note ("#US") are added when
// missing. The stored format stays as it is; the output uses the copy.

#include "core/record/ValueKinds.h"

namespace orv {

AttrString upgradeFakturFormat(const AttrString &format);

} // namespace orv
