#pragma once
// The web shop's XML order service, in its two spellings: <Orders><Order>
// with German element names (invoice and delivery address, account and
// mandate, <Artikel><Item>) and <orders><order> with English ones
// (<billTo>, <payment>, <items><item>).

#include "documents/import/ClParseXMLBase.h"

namespace orv {

class ClImportBrackmorrantXML : public ClParseXMLBase {
protected:
    bool isOrderElement(const QString &path) const override;
    bool isItemElement(const QString &path) const override;
    void endElement(const QString &path, const QString &value) override;
    // Both addresses get their stored name ("last<first").
    void finishOrder() override;
};

} // namespace orv
