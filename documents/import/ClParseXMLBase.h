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
    // Told of each order that is not handed on because a value of it is
    // longer than a text of the program may be ("Zeile <n>: …").
    std::function<void(const QString &why)> orderRefused;

    // How deep elements may nest: an order lies a few levels down, and a
    // document nested ten thousand levels deep is no order export.
    static constexpr int kMaxDepth = 64;

protected:
    virtual bool isOrderElement(const QString &path) const = 0;
    virtual bool isItemElement(const QString &path) const = 0;
    // Stores the value of an end element; unknown paths are ignored.
    virtual void endElement(const QString &path, const QString &value) = 0;
    // Runs at the end of the order element, before the order is passed on.
    virtual void finishOrder() {}

    // Sparse setters: an empty value removes the key. A value longer than
    // its key may hold is not stored and refuses the order.
    void setOrder(const QString &key, const QString &value) { setValue(order_, key, value); }
    void setBilling(const QString &key, const QString &value);
    void setDelivery(const QString &key, const QString &value);
    void setItem(const QString &key, const QString &value) { setValue(item_, key, value); }
    void setValue(const Dict &dic, const QString &key, const QString &value);
    // Whether the value fits its key (the remark holds a free text, every
    // other key one line); a value that does not refuses the order.
    bool fits(const QString &key, const QString &value);

    Dict order_;
    Dict item_;

private:
    void startOrder();
    void startItem();
    QString lastError_;
    // Where the end element being stored stands, for the refusal.
    qint64 line_ = 0;
    QString element_;
    // Why the order being read is not handed on; empty while it is fine.
    QString refusal_;
};

// Removes trailing blanks, tabs and line ends.
QString withoutTrailingBlanks(const QString &text);

// "%@<%@" of last and first name, the form in which contacts keep names;
// empty when the address names nobody.
QString storedPersonName(const Dict &address);

} // namespace orv
