/*
 * Drives the reading of an order document as one loop over XML tokens. It keeps the path of the
 * open elements and the text of the innermost one, asks the subclass which paths open an order or
 * item, and hands it the text at each end tag inside an order. The setters store into order_ and
 * item_ and note a refusal when a value is too long; at the order's end finishOrder() runs, and
 * the order goes either to the sink or to orderRefused. Raised and syntax errors both end the loop
 * and are reported once, after it.
 */
#include "documents/import/ClParseXMLBase.h"

#include "core/boxes/Boxes.h"
#include "core/log/Protocol.h"
#include "core/record/Accessors.h"
#include "core/text/Format.h"
#include "core/text/TextHelpers.h"
#include "core/text/TextLimits.h"
#include "documents/import/OrderDic.h"

#include <QXmlStreamReader>
#include <optional>

namespace orv {

namespace {

const QString kArtikelArray = QStringLiteral("ArtikelArray");

// True for a document type declaration that declares entities (internal
// ones too: nested internal entities are how a few hundred bytes grow to
// gigabytes).
bool declaresEntities(const QXmlStreamReader &xml)
{
    // entityDeclarations() lists only unparsed external entities, so the text of the declaration
    // is searched for the others.
    return !xml.entityDeclarations().isEmpty() || xml.text().contains(QLatin1String("<!ENTITY"));
}

} // namespace

bool ClParseXMLBase::parseXML(const QByteArray &data, const OrderSink &sink)
{
    // An earlier run that failed may have left a half-filled order, so the state is cleared first.
    lastError_.clear();
    order_ = Dict();
    item_ = Dict();
    QXmlStreamReader xml(data);
    // Declared entities are refused below; should one slip through, its
    // expansion stays small.
    xml.setEntityExpansionLimit(1024);
    refusal_.clear();
    QString path;
    int depth = 0;
    std::optional<QString> current;
    // raiseError() makes atEnd() true, so the error cases below need only break.
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            if (declaresEntities(xml))
                xml.raiseError(QStringLiteral("Entitäten-Deklarationen werden nicht gelesen"));
            break;
        case QXmlStreamReader::EntityReference:
            // Predefined entities such as &amp; arrive as ordinary characters; this case is met by
            // names the reader cannot resolve.
            xml.raiseError(fmt("Unbekannte Entität &%@;", xml.name().toString()));
            break;
        case QXmlStreamReader::StartElement:
            if (++depth > kMaxDepth) {
                xml.raiseError(fmt("Elemente sind tiefer als %ld Ebenen verschachtelt", qint64(kMaxDepth)));
                break;
            }
            // name() is the local name, so a namespace prefix does not become part of the path.
            path += u'/' + xml.name().toString();
            // Each start tag begins a new text, and each end tag drops it. In <a>x<b>y</b>z</a>, b
            // gets "y" and a gets an empty string.
            current = QString();
            if (isOrderElement(path))
                startOrder();
            else if (order_ && isItemElement(path))
                startItem();
            break;
        case QXmlStreamReader::Characters:
            if (current)
                *current += xml.text();
            break;
        case QXmlStreamReader::EndElement:
            if (order_) {
                if (isOrderElement(path)) {
                    finishOrder();
                    const Dict complete = order_;
                    // Taken after finishOrder(), which may itself refuse the order. The members
                    // are cleared before the callbacks run.
                    const QString refusal = refusal_;
                    order_ = Dict();
                    item_ = Dict();
                    refusal_.clear();
                    if (!refusal.isEmpty()) {
                        protocolError("Order-XML: %@", refusal);
                        if (orderRefused)
                            orderRefused(refusal);
                    } else if (sink) {
                        sink(complete);
                    }
                    // Between two orders the run may be cancelled: the
                    // orders before stay, the rest is not read.
                    if (progress && !progress(qMin(xml.characterOffset(), qint64(data.size())), data.size()))
                        return true;
                } else {
                    // Set before the subclass runs, because fits() names both in its message.
                    line_ = xml.lineNumber();
                    element_ = xml.name().toString();
                    endElement(path, current.value_or(QString()));
                }
            }
            current.reset();
            // "/Orders/Order/PLZ" becomes "/Orders/Order", and "/Orders" becomes empty.
            path.truncate(qMax<qsizetype>(0, path.lastIndexOf(u'/')));
            --depth;
            break;
        default: break;
        }
    }
    if (!xml.hasError())
        return true;
    // An order still open at this point is not handed on.
    lastError_ = xml.errorString();
    protocolError("Order-XML: %@", lastError_);
    errorBox(fmt("Fehler %ld in Zeile %ld, Spalte %ld: %@", qint64(xml.error()), qint64(xml.lineNumber()),
                 qint64(xml.columnNumber()), lastError_));
    return false;
}

void ClParseXMLBase::startOrder()
{
    order_ = newOrderDic();
    item_ = Dict();
}

void ClParseXMLBase::startItem()
{
    // The item joins the order at its start tag; no step at its end tag adds it.
    item_ = Dict::make();
    dicArray(order_, kArtikelArray).append(Value(item_));
}

void ClParseXMLBase::setBilling(const QString &key, const QString &value)
{
    setValue(dicDic(order_, QStringLiteral("AdrDic")), key, value);
}

void ClParseXMLBase::setDelivery(const QString &key, const QString &value)
{
    setValue(dicDic(order_, QStringLiteral("LieferDic")), key, value);
}

void ClParseXMLBase::setValue(const Dict &dic, const QString &key, const QString &value)
{
    // The dictionary is tested first, so a value without a target is ignored and cannot refuse the
    // order.
    if (dic && fits(key, value))
        setDicStr(dic, key, value);
}

bool ClParseXMLBase::fits(const QString &key, const QString &value)
{
    const qsizetype limit = key == QLatin1String("Remark") ? kMaxInputLongText : kMaxInputText;
    const QString why = overlongText(element_, value, limit);
    if (why.isEmpty())
        return true;
    // The first reason is kept. The order number appears in it only if it was read before the
    // overlong value.
    if (refusal_.isEmpty()) {
        const QString id = dicString(order_, QStringLiteral("OrderId"));
        refusal_ = id.isEmpty() ? fmt("Zeile %ld: Auftrag nicht importiert: %@", line_, why)
                                : fmt("Zeile %ld: Auftrag %@ nicht importiert: %@", line_, id, why);
    }
    return false;
}

QString withoutTrailingBlanks(const QString &text) { return trimText(text, false); }

QString storedPersonName(const Dict &address)
{
    // One name is enough: a last name alone gives "Muster<", a first name alone "<Eva".
    if (dicString(address, QStringLiteral("Nachname")).isEmpty() &&
        dicString(address, QStringLiteral("Vorname")).isEmpty())
        return QString();
    return fmt("%@<%@", dicString(address, QStringLiteral("Nachname")), dicString(address, QStringLiteral("Vorname")));
}

} // namespace orv
