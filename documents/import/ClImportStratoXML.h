#pragma once
// The Strato web shop's order export: <Orders><Order> with customer and
// order number, total and date, billing and shipping address, the ordered
// <LineItems><LineItem>, the payment line with its bank data and the
// shipping line.

#include "documents/import/ClParseXMLBase.h"

namespace orv {

class ClImportStratoXML : public ClParseXMLBase {
protected:
    bool isOrderElement(const QString &path) const override;
    bool isItemElement(const QString &path) const override;
    void endElement(const QString &path, const QString &value) override;
    // The addresses' names, and the contact group of the first rule of
    // "ImportGroupRules" whose prefix the customer number begins with.
    void finishOrder() override;
};

} // namespace orv
