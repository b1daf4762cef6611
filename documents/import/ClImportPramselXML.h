#pragma once
// The print shop's order export: <ordercollection><order> with the order
// number, weight, time, payment and shipping, billing and shipping address
// and <order_items><order_item> with EAN, quantity, colour, packaging,
// delivery time and the names of uploaded print files.

#include "documents/import/ClParseXMLBase.h"

namespace orv {

class ClImportPramselXML : public ClParseXMLBase {
protected:
    bool isOrderElement(const QString &path) const override;
    bool isItemElement(const QString &path) const override;
    void endElement(const QString &path, const QString &value) override;
    // Street and house number become one street.
    void finishOrder() override;
};

} // namespace orv
