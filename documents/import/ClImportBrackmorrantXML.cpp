/*
 * Turns the end elements of a shop order into dictionary entries by table. shopFields() maps a
 * full element path to a target dictionary and a key; endElement() looks the path up and passes
 * the value to the matching setter of the base class, which opens orders and items where
 * isOrderElement() and isItemElement() say so. finishOrder() runs last, because the stored name
 * needs two elements that may come in either order.
 */
#include "documents/import/ClImportBrackmorrantXML.h"

#include "core/record/Accessors.h"
#include "core/time/TimeBase.h"

#include <QHash>

namespace orv {

namespace {

// Where a value goes: Order into order_ itself, Billing into its "AdrDic", Delivery into its
// "LieferDic", Item into the item started last.
enum class ShopTarget { Order, Billing, Delivery, Item };

// Paths of both spellings may carry the same target and key, so an order is filled alike whichever
// spelling was read.
struct ShopField {
    ShopTarget target;
    QString key;
};

// The address elements below "Rechnung" and "Lieferadresse".
const QList<std::pair<QString, QString>> &shopAddressElements()
{
    // Firmenname goes to "Name2" because finishOrder() writes "Name1" and would replace it there.
    static const QList<std::pair<QString, QString>> elements{
        {QStringLiteral("Vorname"), QStringLiteral("Vorname")},
        {QStringLiteral("Nachname"), QStringLiteral("Nachname")},
        {QStringLiteral("Firmenname"), QStringLiteral("Name2")},
        {QStringLiteral("Telefon"), QStringLiteral("Telefon")},
        {QStringLiteral("Mobil"), QStringLiteral("Mobil")},
        {QStringLiteral("Fax"), QStringLiteral("Fax")},
        {QStringLiteral("Email"), QStringLiteral("E-Mail")},
        {QStringLiteral("Geburtsdatum"), QStringLiteral("Geburtstag")},
        {QStringLiteral("Strasse"), QStringLiteral("Strasse")},
        {QStringLiteral("PLZ"), QStringLiteral("PLZ")},
        {QStringLiteral("Stadt"), QStringLiteral("Ort")},
        {QStringLiteral("Land"), QStringLiteral("Land")},
        {QStringLiteral("Anrede"), QStringLiteral("Titel")},
    };
    return elements;
}

// The lookup is exact and case-sensitive, so each spelling needs rows of its own:
// "/Orders/Order/BestellNr" and "/orders/order/id" both lead to "OrderId".
const QHash<QString, ShopField> &shopFields()
{
    // Built once, on the first call, and returned by reference. endElement() relies on that: its
    // constFind() and constEnd() come from separate calls and must belong to the same hash.
    static const QHash<QString, ShopField> fields = [] {
        QHash<QString, ShopField> f;
        // insert() replaces an entry of the same path, so a path listed twice would keep only its
        // last target.
        const auto order = [&f](const char *path, const char *key) {
            f.insert(QString::fromLatin1(path), {ShopTarget::Order, QString::fromLatin1(key)});
        };
        const auto billing = [&f](const char *path, const char *key) {
            f.insert(QString::fromLatin1(path), {ShopTarget::Billing, QString::fromLatin1(key)});
        };
        const auto item = [&f](const char *path, const char *key) {
            f.insert(QString::fromLatin1(path), {ShopTarget::Item, QString::fromLatin1(key)});
        };
        order("/Orders/Order/ShopKdNr", "ShopKdNr");
        order("/Orders/Order/Kundengruppe", "ImportPersGroup");
        order("/Orders/Order/OhneUmst", "ImportOhneUmst");
        // UST-ID stands below the invoice address but is stored at the order, which is why it has
        // a row here and none in shopAddressElements().
        order("/Orders/Order/Rechnung/UST-ID", "UmstId");
        order("/Orders/Order/Konto/Inhaber", "Inhaber");
        order("/orders/order/payment/name", "Inhaber");
        order("/Orders/Order/Konto/IBAN", "Konto");
        order("/orders/order/payment/kto", "Konto");
        order("/Orders/Order/Konto/BIC", "BLZ");
        order("/orders/order/payment/blz", "BLZ");
        order("/Orders/Order/Konto/Bank", "Bank");
        order("/Orders/Order/Konto/MandatsID", "MandatId");
        order("/Orders/Order/Konto/Ausstellung", "MandatDatum");
        order("/Orders/Order/BestellNr", "OrderId");
        order("/orders/order/id", "OrderId");
        order("/Orders/Order/Bestelldatum", "ImportDate");
        order("/Orders/Order/Zahlungsart", "ImportZahlart");
        order("/orders/order/payment/method", "ImportZahlart");
        order("/Orders/Order/Bemerkung", "Remark");
        order("/orders/order/comment", "Remark");
        order("/Orders/Order/Gesamtsumme", "ImportGesammtsumme");
        billing("/orders/order/billTo/firstname", "Vorname");
        billing("/orders/order/billTo/lastname", "Nachname");
        billing("/orders/order/billTo/phone", "Telefon");
        billing("/orders/order/billTo/email", "E-Mail");
        billing("/orders/order/billTo/address", "Strasse");
        billing("/orders/order/billTo/zip", "PLZ");
        billing("/orders/order/billTo/city", "Ort");
        billing("/orders/order/billTo/country", "Land");
        // Thirteen elements below two parents give 26 rows: "Stadt" below "Lieferadresse" becomes
        // {Delivery, "Ort"}. The English spelling has only the billTo rows above.
        for (const auto &[element, key] : shopAddressElements()) {
            f.insert(QStringLiteral("/Orders/Order/Rechnung/") + element, {ShopTarget::Billing, key});
            f.insert(QStringLiteral("/Orders/Order/Lieferadresse/") + element, {ShopTarget::Delivery, key});
        }
        item("/Orders/Order/Artikel/Item/Artikelnr", "ArtklNr");
        item("/orders/order/items/item/artNum", "ArtklNr");
        item("/Orders/Order/Artikel/Item/Anzahl", "ArtklAnzahl");
        item("/orders/order/items/item/quantity", "ArtklAnzahl");
        item("/orders/order/items/item/productName", "ArtklBezeich");
        item("/orders/order/items/item/price", "ArtklPreis");
        item("/Orders/Order/Artikel/Item/RabattProz", "FormArtklRabatt");
        return f;
    }();
    return fields;
}

} // namespace

// The whole path has to match. Were children such as "/Orders/Order/BestellNr" accepted too, the
// base class would begin a new order at each of them and lose the values read so far.
bool ClImportBrackmorrantXML::isOrderElement(const QString &path) const
{
    return path == QLatin1String("/orders/order") || path == QLatin1String("/Orders/Order");
}

bool ClImportBrackmorrantXML::isItemElement(const QString &path) const
{
    return path == QLatin1String("/orders/order/items/item") || path == QLatin1String("/Orders/Order/Artikel/Item");
}

void ClImportBrackmorrantXML::endElement(const QString &path, const QString &value)
{
    const auto field = shopFields().constFind(path);
    if (field == shopFields().constEnd())
        return;
    // This key occurs only in the address rows, so the target is Billing or Delivery and the
    // two-way choice is enough. The text is read as a date like 1980-05-17 and stored directly,
    // without the length check of the setters.
    if (field->key == QLatin1String("Geburtstag")) {
        const Dict address = dicDic(order_, field->target == ShopTarget::Billing ? QStringLiteral("AdrDic")
                                                                                 : QStringLiteral("LieferDic"));
        setDicDate(address, field->key, dateFromText(value.trimmed(), QStringLiteral("yyyy-MM-dd"), false));
        return;
    }
    // An item value met before the first item of the order is dropped, since setValue() skips a
    // null dictionary.
    switch (field->target) {
    case ShopTarget::Order: setOrder(field->key, value); break;
    case ShopTarget::Billing: setBilling(field->key, value); break;
    case ShopTarget::Delivery: setDelivery(field->key, value); break;
    case ShopTarget::Item: setItem(field->key, value); break;
    }
}

void ClImportBrackmorrantXML::finishOrder()
{
    // "Muster" and "Eva" give "Muster<Eva". An address without either name yields an empty string,
    // so no name is stored.
    for (const QString &key : {QStringLiteral("AdrDic"), QStringLiteral("LieferDic")}) {
        const Dict address = dicDic(order_, key);
        setDicStr(address, QStringLiteral("Name1"), storedPersonName(address));
    }
}

} // namespace orv
