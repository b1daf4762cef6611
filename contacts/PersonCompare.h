#pragma once
// The order of the contact list over its 29 column keys: each contact's
// value for the key is taken once (PersSortValue), then compared.

#include "core/record/Value.h"

#include <QString>

namespace orv {

struct PersSortValue {
    qint64 number = 0; // integers, "Nr"'s leading integer
    double date = 0;   // dates in seconds; absent dates sort first
    QString text;      // texts, case-folded
    qint64 lastPos = 0;
};

enum class PersSortKind { None, Integer, Date, Text, Nr };
PersSortKind persSortKind(const QString &key);

// The contact's value for the key. The "Gruppe" key stores the contact's
// missing "GroupSortWords" first (groups: the contact groups).
PersSortValue persSortValue(const Dict &person, const QString &key, PersSortKind kind, const Array &groups);

// -1, 0 or 1; descending turns the key's order round, the "LastPos"
// tiebreak stays ascending.
int comparePersSortValues(PersSortKind kind, bool ascending, const PersSortValue &a, const PersSortValue &b);

// The comparison of two contacts under the key (one pair, no cache).
int cmp_pers(const QString &key, bool ascending, const Dict &a, const Dict &b, const Array &groups);

} // namespace orv
