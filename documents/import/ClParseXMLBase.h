#pragma once
// The event-driven reading of the order XML dialects: the current element
// path ("/Orders/Order/Rechnung/PLZ"), the text collected inside an element
// and handed over at its end, and the order and item being filled. A
// subclass names its order and item elements and stores the values of the
// end elements it knows; every complete order goes to the sink.
//
// The documents come from outside: a document type declaration that
// declares entities is refused before any of them could be expanded, and
// no external entity or DTD is ever fetched.

#include "core/record/Value.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace orv {

class ClParseXMLBase {
public:
    using OrderSink = std::function<void(const Dict &order)>;

    virtual ~ClParseXMLBase() = default;

    // Reads the document and hands each complete order to the sink. A parse
    // error shows "Error %ld, Description: %@, Line: %ld, Column: %ld"; the
    // orders passed on before it stay. True without an error.
    bool parseXML(const QByteArray &data, const OrderSink &sink);

    // The description of the last error (empty after a clean run).
    const QString &lastError() const { return lastError_; }

    // Asked after each order with the share of the document read; false
    // ends the reading there (the orders before were handed on).
    std::function<bool(qint64 done, qint64 whole)> progress;

protected:
    virtual bool isOrderElement(const QString &path) const = 0;
    virtual bool isItemElement(const QString &path) const = 0;
    // Stores the value of an end element; unknown paths are ignored.
    virtual void endElement(const QString &path, const QString &value) = 0;
    // Runs at the end of the order element, before the order is passed on.
    virtual void finishOrder() {}

    // Sparse setters: an empty value removes the key.
    void setOrder(const QString &key, const QString &value) const { setValue(order_, key, value); }
    void setBilling(const QString &key, const QString &value) const;
    void setDelivery(const QString &key, const QString &value) const;
    void setItem(const QString &key, const QString &value) const { setValue(item_, key, value); }
    static void setValue(const Dict &dic, const QString &key, const QString &value);

    Dict order_;
    Dict item_;

private:
    void startOrder();
    void startItem();
    QString lastError_;
};

// Removes trailing blanks, tabs and line ends.
QString withoutTrailingBlanks(const QString &text);

// "%@<%@" of last and first name, the form in which contacts keep names;
// empty when the address names nobody.
QString storedPersonName(const Dict &address);

} // namespace orv
