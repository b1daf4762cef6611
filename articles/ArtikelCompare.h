#pragma once
// What an article sorts by under a column key of the article list: up to
// three numbers compared in turn, or a text compared case-insensitively.
// The store sorts with it; ties keep the previous order.

#include "core/record/Value.h"

#include <QString>
#include <array>

namespace orv {

struct ArtikelSortValue {
    bool isText = false;
    QString text;
    std::array<double, 3> numbers{};
};

ArtikelSortValue artikelSortValue(const Dict &article, const QString &key);

} // namespace orv
