#pragma once
// Small helpers that go with the record accessors: number values, minimum
// and maximum, and deep copies of dictionaries and arrays.

#include "core/record/Value.h"

namespace orv {

inline Value numLong(qint64 v) { return Value(v); }
inline Value numDouble(double v) { return Value(v); }
inline qint64 minLong(qint64 a, qint64 b) { return a < b ? a : b; }
inline qint64 maxLong(qint64 a, qint64 b) { return a > b ? a : b; }
inline quint64 minULong(quint64 a, quint64 b) { return a < b ? a : b; }
inline quint64 maxULong(quint64 a, quint64 b) { return a > b ? a : b; }

// Deep mutable copies: every nested container is a new one. Live object
// references ("OpenDialog") are not copied, as an archive would drop them.
Dict deepCopyDictionary(const Dict &dic);
Array deepCopyArray(const Array &array);

} // namespace orv
