#pragma once
// The list functions every store uses: the Link allocator of lists
// (core/record/ListLink.h) and the linear lookup by Link.

#include "core/record/ListLink.h"
#include "core/record/Value.h"

#include <QString>

namespace orv {

// The first entry with that Link (index in *index, -1 when none).
Dict dic4Link(const Array &array, qint64 link, qsizetype *index = nullptr);

} // namespace orv
