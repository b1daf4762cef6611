/*
 * Builds the dictionary with its three containers already in place, so that a reader can append at
 * once.
 */
#include "documents/import/OrderDic.h"

namespace orv {

Dict newOrderDic()
{
    const Dict order = Dict::make();
    order.insert(QStringLiteral("AdrDic"), Value(Dict::make()));
    order.insert(QStringLiteral("LieferDic"), Value(Dict::make()));
    order.insert(QStringLiteral("ArtikelArray"), Value(Array::make()));
    return order;
}

} // namespace orv
