#pragma once
// Small writers the placeholder providers share: a text value and a date
// that may be missing from its record.

#include "core/record/Accessors.h"
#include "output/engine/ValueWriters.h"

#include <optional>

namespace orv::provider {

inline bool text(OutputState &o, Placeholder &ph, qsizetype end, const QString &value, bool quiet = false)
{
    putStringVar(o, ph, end, value, quiet);
    return true;
}

inline std::optional<Date> dicOptDate(const Dict &d, const QString &key)
{
    return dicHas(d, key) ? std::optional<Date>(dicDate(d, key)) : std::nullopt;
}

} // namespace orv::provider
