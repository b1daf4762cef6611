#pragma once
// The list functions every store uses: the Link allocator of lists and the
// linear lookup by Link.

#include "core/record/Value.h"

#include <QString>

namespace orv {

// The next Link for a new entry of the array: one more than the highest
// count in use, with this station's number ("ClientServer") in the top bits.
qint64 calcNextListLink(const Array &array, const QString &name);

// The first entry with that Link (index in *index, -1 when none).
Dict dic4Link(const Array &array, qint64 link, qsizetype *index = nullptr);

} // namespace orv
