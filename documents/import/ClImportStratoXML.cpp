/*
 * Reads the Strato shop's orders through three tables of paths relative to the order element.
 * endElement() looks in the order fields, then the item fields, and takes what is left as an
 * address field if it lies directly below one of the two addresses. finishOrder() does what needs
 * several values at once: it composes the name lines and picks the contact group from the customer
 * number.
 */
#include "documents/import/ClImportStratoXML.h"

#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "documents/FakturDicView.h"

#include <QHash>

namespace orv {

namespace {

// Serves both as the order element's own path and as the beginning that endElement() cuts off.
const QString kStratoOrder = QStringLiteral("/Orders/Order");

const QHash<QString, QString> &stratoAddressKeys()
{
    static const QHash<QString, QString> keys{
        {QStringLiteral("Company"), QStringLiteral("Firma")},
        {QStringLiteral("FirstName"), QStringLiteral("Vorname")},
        {QStringLiteral("LastName"), QStringLiteral("Nachname")},
        {QStringLiteral("Salutation"), QStringLiteral("Titel")},
        {QStringLiteral("Street"), QStringLiteral("Strasse")},
        {QStringLiteral("Zipcode"), QStringLiteral("PLZ")},
        {QStringLiteral("City"), QStringLiteral("Ort")},
        {QStringLiteral("Phone"), QStringLiteral("Telefon")},
        {QStringLiteral("EMail"), QStringLiteral("E-Mail")},
        {QStringLiteral("Country"), QStringLiteral("Land")},
    };
    return keys;
}

// Payment and shipping are siblings of the ordered items with element names of their own, so their
// values land at the order. Name and Id of the payment share one key: the later one in the
// document replaces the earlier. VATID is listed here since it belongs to the order and not to
// "AdrDic".
const QHash<QString, QString> &stratoOrderKeys()
{
    static const QHash<QString, QString> keys{
        {QStringLiteral("/CustomerNumber"), QStringLiteral("ShopKdNr")},
        {QStringLiteral("/OrderNumber"), faktkey::kOrderId},
        {QStringLiteral("/GrandTotal"), QStringLiteral("ImportGesammtsumme")},
        {QStringLiteral("/CreationDate"), QStringLiteral("ImportDate")},
        {QStringLiteral("/Addresses/BillingAddress/VATID"), QStringLiteral("UmstId")},
        {QStringLiteral("/LineItems/LineItemPayment/Name"), QStringLiteral("ImportZahlart")},
        {QStringLiteral("/LineItems/LineItemPayment/Id"), QStringLiteral("ImportZahlart")},
        {QStringLiteral("/LineItems/LineItemPayment/BankAccountHolder"), QStringLiteral("Inhaber")},
        {QStringLiteral("/LineItems/LineItemPayment/BankAccountNo"), QStringLiteral("Konto")},
        {QStringLiteral("/LineItems/LineItemPayment/BankCode"), QStringLiteral("BLZ")},
        {QStringLiteral("/LineItems/LineItemPayment/BankName"), QStringLiteral("Bank")},
        {QStringLiteral("/LineItems/LineItemPayment/MandateID"), QStringLiteral("MandatId")},
        {QStringLiteral("/LineItems/LineItemShipping/TotalPrice"), QStringLiteral("ImportVersand")},
    };
    return keys;
}

// The full relative path keeps the Id and Name of an article apart from those of the payment line.
const QHash<QString, QString> &stratoItemKeys()
{
    static const QHash<QString, QString> keys{
        {QStringLiteral("/LineItems/LineItem/Id"), QStringLiteral("ArtklNr")},
        {QStringLiteral("/LineItems/LineItem/Name"), QStringLiteral("ArtklBezeich")},
        {QStringLiteral("/LineItems/LineItem/Quantity"), QStringLiteral("ArtklAnzahl")},
        {QStringLiteral("/LineItems/LineItem/UnitPrice"), QStringLiteral("ArtklPreis")},
    };
    return keys;
}

// With a company the company is the first name line and the person the
// second; without, the person is the first.
void nameStratoAddress(const Dict &address)
{
    // Company "Beispiel GmbH" with person "Muster<Eva" gives these as "Name1" and "Name2"; without
    // the company the person moves up to "Name1" and "Name2" is not touched.
    const QString name = storedPersonName(address);
    const QString company = dicString(address, QStringLiteral("Firma"));
    if (!company.isEmpty()) {
        setDicStr(address, QStringLiteral("Name1"), company);
        setDicStr(address, QStringLiteral("Name2"), name);
    } else {
        setDicStr(address, QStringLiteral("Name1"), name);
    }
}

} // namespace

bool ClImportStratoXML::isOrderElement(const QString &path) const { return path == kStratoOrder; }

// Compared as a whole: a test by beginning would also accept "LineItemPayment" and
// "LineItemShipping" and add false items to the order.
bool ClImportStratoXML::isItemElement(const QString &path) const
{
    return path == QLatin1String("/Orders/Order/LineItems/LineItem");
}

void ClImportStratoXML::endElement(const QString &path, const QString &value)
{
    if (!path.startsWith(kStratoOrder))
        return;
    const QString rest = path.mid(kStratoOrder.size());
    // The order table has to be asked before the address branch below, or VATID would be looked up
    // among the address keys, where it is missing, and be lost.
    if (const auto k = stratoOrderKeys().constFind(rest); k != stratoOrderKeys().constEnd()) {
        setOrder(*k, value);
        return;
    }
    if (const auto k = stratoItemKeys().constFind(rest); k != stratoItemKeys().constEnd()) {
        setItem(*k, value);
        return;
    }
    const bool billing = rest.startsWith(QLatin1String("/Addresses/BillingAddress/"));
    const bool delivery = rest.startsWith(QLatin1String("/Addresses/ShippingAddress/"));
    // Counts the slashes to admit direct children only: "/Addresses/BillingAddress/City" has
    // three, anything nested deeper has more.
    if ((!billing && !delivery) || rest.count(u'/') != 3)
        return;
    const auto k = stratoAddressKeys().constFind(rest.mid(rest.lastIndexOf(u'/') + 1));
    if (k == stratoAddressKeys().constEnd())
        return;
    if (billing)
        setBilling(*k, value);
    else
        setDelivery(*k, value);
}

void ClImportStratoXML::finishOrder()
{
    nameStratoAddress(dicDic(order_, QStringLiteral("AdrDic")));
    nameStratoAddress(dicDic(order_, QStringLiteral("LieferDic")));
    // Read here and not when the element ends, because the rules need the finished customer
    // number.
    const QString shopNr = dicString(order_, QStringLiteral("ShopKdNr"));
    const Array rules = prefArray(QStringLiteral("ImportGroupRules"));
    for (const Value &v : rules.items()) {
        const QString prefix = dicString(v.toDict(), QStringLiteral("Prefix"));
        // An empty prefix is skipped since each string begins with it, and such a rule would catch
        // all customers. The first match wins: with the prefixes "10" and "1001" in this order,
        // number "100123" gets the group of "10", so the narrower prefix has to stand first.
        if (!prefix.isEmpty() && shopNr.startsWith(prefix)) {
            // Goes through the length check like a value from the document, so an overlong group
            // name still refuses the order: parseXML() looks at the refusal only after
            // finishOrder().
            setOrder(QStringLiteral("ImportPersGroup"), dicString(v.toDict(), QStringLiteral("Group")));
            break;
        }
    }
}

} // namespace orv
