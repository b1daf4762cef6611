#pragma once

#include "core/record/Containers.h"

#include <QList>

namespace orv {

// Moves the records `moving` (in that order) so that they stand together
// right before `anchor`, or at the end when `anchor` is null. A selection may
// lie on both sides of the anchor; the records between keep their order.
// When the anchor is itself among the moving records, the first record after
// it that stays is the anchor. Records not in `records` are left out and
// counted in the result, so the caller can report them.
qsizetype moveRecordsBefore(const Array &records, const QList<Dict> &moving, const Dict &anchor);

} // namespace orv
