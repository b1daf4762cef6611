#pragma once
// The dictionary an order parser fills: the billing ("AdrDic") and
// delivery ("LieferDic") address, the items ("ArtikelArray") and the
// order's own keys.

#include "core/record/Value.h"

namespace orv {

// A new order with empty "AdrDic", "LieferDic" and "ArtikelArray".
Dict newOrderDic();

} // namespace orv
