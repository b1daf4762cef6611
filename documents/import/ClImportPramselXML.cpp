/*
 * Reads the print shop's orders by cutting the order's path off each end element and looking the
 * rest up in tables. endElement() tries uploaded files first, then order fields, item fields and
 * addresses; the first match ends the search, so a path below an address can still belong to the
 * order. finishOrder() then merges the street and house number, which arrive as separate elements
 * and wait under separate keys until then.
 */
#include "documents/import/ClImportPramselXML.h"

#include "core/record/Accessors.h"
#include "core/text/Format.h"
#include "documents/FakturDicView.h"

#include <QHash>

namespace orv {

namespace {

const QString kPramselOrder = QStringLiteral("/ordercollection/order");
const QString kPramselItem = QStringLiteral("/ordercollection/order/order_items/order_item");
// Ends in the middle of an element name on purpose of matching by beginning: "file_1" and
// "file_27" are both covered.
const QString kPramselFilePrefix =
    QStringLiteral("/ordercollection/order/order_items/order_item/nativeUpload/files/file_");

// The address elements below "/billing/address" and "/ship_data/address".
const QHash<QString, QString> &pramselAddressKeys()
{
    // "StrasseNr" is a key for the time of reading only; joinStreetNumber() takes it out again.
    static const QHash<QString, QString> keys{
        {QStringLiteral("name_first"), QStringLiteral("Vorname")},
        {QStringLiteral("name_last"), QStringLiteral("Nachname")},
        {QStringLiteral("company"), QStringLiteral("Firma")},
        {QStringLiteral("phone"), QStringLiteral("Telefon")},
        {QStringLiteral("email"), QStringLiteral("E-Mail")},
        {QStringLiteral("address1"), QStringLiteral("Strasse")},
        {QStringLiteral("number"), QStringLiteral("StrasseNr")},
        {QStringLiteral("zip"), QStringLiteral("PLZ")},
        {QStringLiteral("city"), QStringLiteral("Ort")},
        {QStringLiteral("country"), QStringLiteral("Land")},
        {QStringLiteral("title"), QStringLiteral("Titel")},
    };
    return keys;
}

// The keys are paths relative to the order element and begin with a slash. Two rows reach into
// other areas: the customer number lies in the billing address, and the delivery time lies in an
// item but is kept at the order, so with several items the last one read decides.
const QHash<QString, QString> &pramselOrderKeys()
{
    static const QHash<QString, QString> keys{
        {QStringLiteral("/order_number"), faktkey::kOrderId},
        {QStringLiteral("/total_weight"), QStringLiteral("ImportGewicht")},
        {QStringLiteral("/time/order_time"), QStringLiteral("ImportDate")},
        {QStringLiteral("/payment_data/payment_description"), QStringLiteral("ImportZahlart")},
        {QStringLiteral("/tax_number"), QStringLiteral("UmstId")},
        {QStringLiteral("/ship_data/ship_description"), QStringLiteral("VersandBez")},
        {QStringLiteral("/billing/total"), QStringLiteral("ImportBrutto")},
        {QStringLiteral("/billing/discount"), QStringLiteral("ImportRabattBetrag")},
        {QStringLiteral("/billing/address/kundennummer"), QStringLiteral("ShopKdNr")},
        {QStringLiteral("/order_items/order_item/product_delivery_times"), QStringLiteral("LiefZeit")},
    };
    return keys;
}

// These values go to the item started last, which the base class opens at the start tag of
// "order_item".
const QHash<QString, QString> &pramselItemKeys()
{
    static const QHash<QString, QString> keys{
        {QStringLiteral("/order_items/order_item/product_ean"), QStringLiteral("ArtklNr")},
        {QStringLiteral("/order_items/order_item/product_quantity"), QStringLiteral("ArtklAnzahl")},
        {QStringLiteral("/order_items/order_item/attribute_id10022"), QStringLiteral("Attri10022")},
        {QStringLiteral("/order_items/order_item/attribute_id10027"), QStringLiteral("Attri10027")},
    };
    return keys;
}

// Values whose trailing blanks the shop leaves in.
bool pramselTrimmed(const QString &key)
{
    return key == QLatin1String("ImportZahlart") || key == QLatin1String("VersandBez") ||
           key == QLatin1String("Strasse") || key == QLatin1String("Ort");
}

// Joins "Hauptweg" and "12" to "Hauptweg 12". Without a number the street stays as it is; the
// helper key is removed in both cases.
void joinStreetNumber(const Dict &address)
{
    const QString number = dicString(address, QStringLiteral("StrasseNr"));
    const QString street = dicString(address, QStringLiteral("Strasse"));
    if (!number.isEmpty())
        setDicStr(address, QStringLiteral("Strasse"), fmt("%@ %@", street, number));
    address.remove(QStringLiteral("StrasseNr"));
}

} // namespace

bool ClImportPramselXML::isOrderElement(const QString &path) const { return path == kPramselOrder; }

// Needs the full path, so that the children of an item do not start items themselves.
bool ClImportPramselXML::isItemElement(const QString &path) const { return path == kPramselItem; }

void ClImportPramselXML::endElement(const QString &path, const QString &value)
{
    // Has to come before the tables and returns in any case, so that nothing below a file element
    // is taken for another field.
    if (path.startsWith(kPramselFilePrefix)) {
        // The name goes into a dictionary of its own and not through setItem(), so fits() is
        // called here directly; an overlong name refuses the whole order. It comes last in the
        // condition, so an empty name or a missing item cannot refuse anything.
        if (item_ && !value.isEmpty() && fits(QStringLiteral("Name"), value)) {
            const Dict file = Dict::make();
            setDicStr(file, QStringLiteral("Name"), value);
            dicArray(item_, QStringLiteral("PicArray")).append(Value(file));
        }
        return;
    }
    if (!path.startsWith(kPramselOrder))
        return;
    // "/ordercollection/order/billing/address/zip" leaves "/billing/address/zip".
    const QString rest = path.mid(kPramselOrder.size());
    if (const auto k = pramselOrderKeys().constFind(rest); k != pramselOrderKeys().constEnd()) {
        // Trimming precedes the setter, so trailing blanks do not count towards the length limit.
        setOrder(*k, pramselTrimmed(*k) ? withoutTrailingBlanks(value) : value);
        return;
    }
    if (const auto k = pramselItemKeys().constFind(rest); k != pramselItemKeys().constEnd()) {
        setItem(*k, value);
        return;
    }
    const bool billing = rest.startsWith(QLatin1String("/billing/address/"));
    const bool delivery = rest.startsWith(QLatin1String("/ship_data/address/"));
    // Three slashes mean a direct child of the address: "/billing/address/zip" passes, while
    // "/billing/address/zip/x" has four and is ignored.
    if ((!billing && !delivery) || rest.count(u'/') != 3)
        return;
    const QString element = rest.mid(rest.lastIndexOf(u'/') + 1);
    const auto k = pramselAddressKeys().constFind(element);
    if (k == pramselAddressKeys().constEnd())
        return;
    QString v = pramselTrimmed(*k) ? withoutTrailingBlanks(value) : value;
    // "Herrn" is the form German uses in an address line. Other titles pass unchanged.
    if (*k == QLatin1String("Titel") && v == QLatin1String("Herr"))
        v = QStringLiteral("Herrn");
    if (billing)
        setBilling(*k, v);
    else
        setDelivery(*k, v);
}

void ClImportPramselXML::finishOrder()
{
    // Only at the end of the order are both parts sure to have been read, whichever came first.
    joinStreetNumber(dicDic(order_, QStringLiteral("AdrDic")));
    joinStreetNumber(dicDic(order_, QStringLiteral("LieferDic")));
}

} // namespace orv
