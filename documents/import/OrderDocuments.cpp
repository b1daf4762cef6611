/*
 * Turns one order dictionary into one document of the store. createDocumentFromOrder runs the
 * steps in a fixed order: turn away a known order number, settle the contact, add the document,
 * decide on VAT, make the lines, then add shipping, payment, remarks, the net flag and the totals.
 * The helpers get the document's index and reach the record through ClFaktur::adr4c().
 * OrderImportState carries the VAT decision to the lines and collects the problems for the end of
 * the run.
 */
#include "documents/import/OrderDocuments.h"

#include "articles/ArtikelStore.h"
#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "contacts/PersonStore.h"
#include "contacts/PersonView.h"
#include "core/archive/Archive.h"
#include "core/boxes/Boxes.h"
#include "core/log/MessageList.h"
#include "core/log/Protocol.h"
#include "core/money/AmountText.h"
#include "core/money/InputLimits.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/text/Format.h"
#include "core/text/LeadingNumber.h"
#include "core/time/TimeBase.h"
#include "documents/ClFaktur.h"
#include "documents/FakturDicView.h"
#include "documents/FakturKinds.h"
#include "documents/FakturTitle.h"
#include "documents/import/ImportAmount.h"
#include "documents/import/OrderImportHooks.h"
#include "documents/import/VatIdCheck.h"

namespace orv {

namespace {

// The live document that carries the shop's order number, or -1.
qint64 documentWithOrderId(const QString &orderId)
{
    const ClFaktur &store = *ClFaktur::adr4c();
    // Searched from the highest index down. Deleted documents do not count, so an order whose
    // document was deleted can be imported again.
    for (qint64 i = store.count() - 1; i >= 0; --i)
        if (!store.isDeleted(i) && FakturDicView(store.faktDic(i)).orderId() == orderId)
            return i;
    return -1;
}

// The contact whose billing entry names the fulfilment centre as "IhrZeichen".
Dict contactOfCentre(const QString &centre)
{
    for (const Value &v : ClPerson::adr4c()->data().items()) {
        const Dict p = v.toDict();
        // An empty centre must match nobody; otherwise it would find the first contact that has no
        // "IhrZeichen".
        if (!dicBool(p, QStringLiteral("Deleted")) && !centre.isEmpty() && getPersIhrZeichen(p, 0) == centre)
            return p;
    }
    return {};
}

// Adds the contact to the group the order names (any case).
void joinOrderGroup(const Dict &contact, const QString &groupName)
{
    if (groupName.isEmpty())
        return;
    const Dict group = contactGroupNamed(groupName);
    const qint64 link = dicLong(group, QStringLiteral("Link"));
    // A link of 0 or less is refused like a missing group, because the cast to quint64 below would
    // turn a negative one into a huge index.
    if (!group || link <= 0) {
        errorBox(fmt("Personengruppe||%@||ist nicht vorhanden", groupName));
        return;
    }
    const IndexSet set = dicIndexSet(contact, perskey::kGroupIdxSet);
    if (!set.contains(quint64(link)))
        set.add(quint64(link));
}

// The two numeric patterns are exactly as long as the dates they read, and orderDay relies on that
// to cut off a time. The form with the month's name has no fixed length, so it is never used for
// cutting.
QString orderDatePattern(OrderSource source)
{
    switch (source) {
    case OrderSource::PrintShop: return QStringLiteral("yyyyMMdd");
    case OrderSource::ShopService: return QStringLiteral("yyyy-MM-dd");
    default: break;
    }
    return QStringLiteral("d. MMMM yyyy");
}

// The order's date in the source's form; a time after a fixed-width date is
// passed over. Today when there is none or it cannot be read.
DayNumber orderDay(const Dict &order, OrderSource source)
{
    const QString text = dicString(order, QStringLiteral("ImportDate")).trimmed();
    const QString pattern = orderDatePattern(source);
    std::optional<Date> date = dateFromText(text, pattern, false);
    // The whole text is tried first. A shop-service text of 19 characters with date and time fails
    // there, and its first 10 characters are then read with "yyyy-MM-dd".
    if (!date && !pattern.contains(QLatin1String("MMMM")) && text.size() > pattern.size())
        date = dateFromText(text.left(pattern.size()), pattern, false);
    return date ? dayNumberOfDate(*date) : todayDayNumber();
}

// A negative parse result counts as 0, so the discount arithmetic starts from values that are not
// below zero.
qint64 importAmountOrZero(const Dict &order, const QString &key)
{
    const qint64 value = parseImportAmount(dicString(order, key));
    return value < 0 ? 0 : value;
}

// Inserts one line of the article with that number (quantity 1).
void addArticleLine(OrderImportState &state, qint64 fPos, const QString &number, Amount price)
{
    const Dict article = findArtklByNr(number, false);
    if (!article) {
        // A missing article costs the document only this line: the problem is noted and the import
        // goes on.
        state.problems << fmt("Faktur %@: Artikel-Nr. „%@“ (Versand) ist nicht vorhanden",
                              ClFaktur::adr4c()->faktNrText(fPos), number);
        return;
    }
    ClFaktur::LineRequest request;
    // Quantities are in hundredths, so 100 is one piece.
    request.quantity = 100;
    request.price = price;
    // Taken from the run's state, so orderFreedByVatId must have decided for this order before any
    // line is added.
    request.noVat = state.orderVatFree;
    ClFaktur::adr4c()->insertArticle(fPos, article, request);
}

// The parcels of a print-shop order: the weight split by the rows of its
// shipping description in "ImportVersandTable" ({"Name", "Gewicht" in kg,
// "ArtklNr"}, in ascending weight).
void addParcelLines(OrderImportState &state, qint64 fPos, const Dict &order)
{
    const QString description = dicString(order, QStringLiteral("VersandBez"));
    // This description gets a single line whatever the weight, and the table is not consulted.
    if (description == QLatin1String("Fabrikabholung")) {
        addArticleLine(state, fPos, QStringLiteral("Fabrikabholung"), ClFaktur::kLookUpPrice);
        return;
    }
    QList<std::pair<qint64, QString>> rows;
    for (const Value &v : prefArray(QStringLiteral("ImportVersandTable")).items()) {
        const Dict row = v.toDict();
        // An empty description matches no row, not even one without a name.
        if (description.isEmpty() || dicString(row, QStringLiteral("Name")) != description)
            continue;
        // The weight may be stored as text or as a number; both become hundredths of a kilogram.
        // Unreadable text becomes 0, which the parcel loop below catches.
        const Value max = row.value(QStringLiteral("Gewicht"));
        const qint64 hundredths = max.kind() == Value::Kind::String
                                      ? importHundredths(max.toString(), ImportRounding::HalfAway).value_or(0)
                                      : hundredthsFromDouble(dicDouble(row, QStringLiteral("Gewicht")));
        rows.append({hundredths, dicString(row, QStringLiteral("ArtklNr"))});
    }
    if (rows.isEmpty())
        return;
    qint64 remaining =
        importHundredths(dicString(order, QStringLiteral("ImportGewicht")), ImportRounding::HalfAway).value_or(0);
    // A row without a weight would never use the weight up.
    for (int parcels = 0; remaining > 0 && parcels < 1000; ++parcels) {
        // Takes the first row that holds all that remains, or else the last one, which is the
        // heaviest only if the table ascends. With rows of 5, 10 and 30 kg, an order of 42.5 kg
        // starts at 4250: no row holds it, so 3000 is used; the remaining 1250 fits 3000 again,
        // and the loop ends after two parcels.
        auto row = rows.constEnd() - 1;
        for (auto r = rows.constBegin(); r != rows.constEnd(); ++r)
            if (r->first >= remaining) {
                row = r;
                break;
            }
        if (row->first <= 0) {
            protocolError("ImportVersandTable: %@ ohne Gewicht", description);
            break;
        }
        addArticleLine(state, fPos, row->second, ClFaktur::kLookUpPrice);
        remaining -= row->first;
    }
}

// The order states its discount as an amount, the document wants a percentage. The gross is the
// sum after the discount, so the two together are the base: a discount of 250 on a gross of 9750
// is 2.5 percent of 10000, computed as (50000 + 10000) / 20000 = 3.
void applyPrintShopDiscount(OrderImportState &state, qint64 fPos, const Dict &order)
{
    ClFaktur &store = *ClFaktur::adr4c();
    const Dict d = store.faktDic(fPos);
    qint64 discount = importAmountOrZero(order, QStringLiteral("ImportRabattBetrag"));
    qint64 gross = importAmountOrZero(order, QStringLiteral("ImportBrutto"));
    // Beyond an amount's limit the percentage below would overflow.
    if (!amountFits(discount) || !amountFits(gross)) {
        state.problems << fmt("Faktur %@: Rabatt „%@“ oder Brutto „%@“ liegt über 999.999.999,99 – ohne Rabatt "
                              "übernommen",
                              store.faktNrText(fPos),
                              dicString(order, QStringLiteral("ImportRabattBetrag")),
                              dicString(order, QStringLiteral("ImportBrutto")));
        // Zeroing both leads into the branch without a discount below.
        discount = gross = 0;
    }
    const qint64 base = gross + discount;
    if (discount > 0 && base > 0) {
        // Whole percent, half up.
        FakturDicView(d).setRabProz(double((discount * 200 + base) / (2 * base)));
        store.fakt(fPos).setFlag(kRabatt, true);
    } else {
        // The percentage and the flag go together, so that no discount already in the document
        // outlives an order without one.
        d.remove(faktkey::kRabProz);
        store.fakt(fPos).setFlag(kRabatt, false);
    }
}

// The payment method of the contacts file named as the order names it.
void applyPayment(const OrderImportState &state, qint64 fPos, const Dict &order, const Dict &contact)
{
    const QString name = dicString(order, QStringLiteral("ImportZahlart")).trimmed();
    if (name.isEmpty())
        return;
    for (const Value &v : ClPerson::adr4c()->zahlartArray().items()) {
        const Dict method = v.toDict();
        if (dicBool(method, QStringLiteral("Deleted")) ||
            dicString(method, QStringLiteral("Name")).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        const qint64 link = dicLong(method, QStringLiteral("Link"));
        ClFaktur::adr4c()->fakt(fPos).setFZahlartLink(qint32(link));
        // The order's method is also stored with the contact when it differs, except for
        // shop-service orders. A marketplace order may have no contact at all.
        if (contact && state.source != OrderSource::ShopService && PersonView(contact).zahlartLink() != link) {
            PersonView(contact).setZahlartLink(link);
            ClPerson::adr4c()->setChanged(contact);
        }
        return;
    }
    // Reached only when no method matched; the document is still made and keeps the payment link
    // it had.
    errorBox(fmt("Zahlart||%@||ist nicht vorhanden!", name));
}

// Whether the order goes without VAT: only a well-formed VAT id of another
// EU state frees it, and not a print-shop order billed to a private address.
bool orderFreedByVatId(const OrderImportState &state, const Dict &order)
{
    const QString vatId = dicString(order, QStringLiteral("UmstId")).trimmed();
    // Marketplace orders are not decided here; applyVat sets their net flag whatever the VAT id.
    if (vatId.isEmpty() || state.source == OrderSource::Marketplace)
        return false;
    if (state.source == OrderSource::PrintShop &&
        dicString(dicDic(order, QStringLiteral("AdrDic")), QStringLiteral("Firma")).isEmpty())
        return false;
    return vatIdKind(vatId) == VatIdKind::OtherEu;
}

// Marks a document of an order with a VAT id for review and says in the
// protocol what the document charges.
void noteVatId(const OrderImportState &state, qint64 fPos, const Dict &order, const Dict &contact)
{
    // Runs after printShopRemark, which replaces the whole remark and would wipe out the note put
    // in front here.
    const QString vatId = dicString(order, QStringLiteral("UmstId")).trimmed();
    const Dict d = ClFaktur::adr4c()->faktDic(fPos);
    const QString remark = dicString(d, faktkey::kRemark);
    const QString note = fmt("USt-IdNr. %@ prüfen", vatId);
    setDicStr(d, faktkey::kRemark, remark.isEmpty() ? note : fmt("%@ / %@", note, remark));
    const QString orderId = dicString(order, faktkey::kOrderId);
    if (state.orderVatFree) {
        errList(fmt("Bestellung %@: ohne Mehrwertsteuer wegen USt-IdNr. %@ – bitte prüfen", orderId, vatId));
        return;
    }
    // The order was not freed, so a valid id of another EU state can only get here from a
    // print-shop order without "Firma". That is why the last case names the private address.
    const VatIdKind kind = vatIdKind(vatId);
    const QString why = kind == VatIdKind::Domestic ? QStringLiteral("ist deutsch")
                        : kind == VatIdKind::Invalid ? QStringLiteral("ist ungültig")
                                                     : QStringLiteral("gilt nicht für eine Privatadresse");
    // The customer's own exemption still holds for every line.
    const QString charged = PersonView(contact).noMwst()
                                ? QStringLiteral("Auftrag ohne Mehrwertsteuer angelegt, da der Kunde ohne "
                                                 "Mehrwertsteuer geführt wird")
                                : QStringLiteral("Auftrag mit Mehrwertsteuer angelegt");
    errList(fmt("Bestellung %@: USt-IdNr. %@ %@ – %@", orderId, vatId, why, charged), MessageColor::Red);
}

// Sets whether the document is net. A VAT id settles it through orderVatFree, the same decision
// the lines were made with. Without one, a shop-service order is forced to gross, while Strato,
// sales-report and print-shop orders with a "Firma" keep the flag the document already has.
void applyVat(const OrderImportState &state, qint64 fPos, const Dict &order, const Dict &contact)
{
    FaktStruct &r = ClFaktur::adr4c()->fakt(fPos);
    const bool hasVatId = !dicString(order, QStringLiteral("UmstId")).trimmed().isEmpty();
    if (state.source == OrderSource::Marketplace)
        r.setFlag(kNetto, true);
    else if (hasVatId)
        r.setFlag(kNetto, state.orderVatFree);
    else if (state.source == OrderSource::ShopService)
        r.setFlag(kNetto, false);
    // Comes last so that it overrides a net flag already in the document: a print-shop order to a
    // private address is always gross.
    if (state.source == OrderSource::PrintShop &&
        dicString(dicDic(order, QStringLiteral("AdrDic")), QStringLiteral("Firma")).isEmpty())
        r.setFlag(kNetto, false);
    if (hasVatId && state.source != OrderSource::Marketplace)
        noteVatId(state, fPos, order, contact);
}

void addShipping(OrderImportState &state, qint64 fPos, const Dict &order)
{
    // Print-shop shipping comes from the weight and the table; "ImportVersand" is not read for it.
    if (state.source == OrderSource::PrintShop) {
        applyPrintShopDiscount(state, fPos, order);
        addParcelLines(state, fPos, order);
        return;
    }
    const QString text = dicString(order, QStringLiteral("ImportVersand"));
    if (text.trimmed().isEmpty())
        return;
    const qint64 price = qMax<qint64>(0, parseImportAmount(text));
    // Free shipping gets a line of its own only for the shop service; elsewhere a zero price adds
    // nothing.
    if (price == 0 && state.source != OrderSource::ShopService)
        return;
    if (!amountFits(price)) {
        state.problems << fmt("Faktur %@: Versand „%@“ liegt über 999.999.999,99 – nicht übernommen",
                              ClFaktur::adr4c()->faktNrText(fPos), text);
        return;
    }
    addArticleLine(state, fPos, QStringLiteral("Versand"), price);
}

// Replaces the remark the order brought with the shop's order number, and derives the completion
// date from the delivery time.
void printShopRemark(qint64 fPos, const Dict &order, DayNumber day)
{
    const Dict d = ClFaktur::adr4c()->faktDic(fPos);
    setDicStr(d, faktkey::kRemark, fmt("Did2Aduru Shop Bestellung %@", dicString(order, faktkey::kOrderId)));
    const QString deliveryTime = dicString(order, QStringLiteral("LiefZeit"));
    if (deliveryTime.size() > 3) {
        // The first three characters are passed over and the number after them counts as days from
        // the order's date. The sum is made in qint64 and bounded to 1 to 65534 before it is
        // narrowed to a DayNumber.
        const qint64 days = textIntegerValue(deliveryTime.mid(3));
        setDicDate(d, faktkey::kFertigBisDate,
                   dateOfDayNumber(DayNumber(qBound<qint64>(qint64(1), qint64(day) + days, qint64(65534)))));
    }
}

// Compares the document's gross total with the shop's (cut to hundredths).
void checkShopSum(qint64 fPos, const Dict &order, QStringList &problems)
{
    const QString text = dicString(order, QStringLiteral("ImportGesammtsumme"));
    if (text.trimmed().isEmpty())
        return;
    ClFaktur &store = *ClFaktur::adr4c();
    // A total that cannot be read counts as 0 and so shows up as a difference, unless the
    // document's own sum is 0 too.
    const qint64 shop = importHundredths(text, ImportRounding::Cut).value_or(0);
    const qint64 own = store.fakt(fPos).fSum_brutto();
    if (shop == own)
        return;
    const QString euro = QStringLiteral("€");
    problems << fmt("%@: Summe %@, im Shop %@", fakturTitle(store, fPos, store.fakt(fPos).fStatus()),
                    amountText(own, euro), amountText(shop, euro));
    // Both sums go in front of the remark, so the difference stays visible in the document after
    // the run's box is closed.
    const Dict d = store.faktDic(fPos);
    setDicStr(d, faktkey::kRemark,
              fmt("OrVi: %@ Shop: %@ / %@", amountText(own, euro), amountText(shop, euro),
                  dicString(d, faktkey::kRemark)));
}

// The customer of the order, or none; *stop when no document is to be made.
Dict customerOfOrder(OrderImportState &state, const Dict &order, bool *stop)
{
    *stop = false;
    // An unknown centre does not stop the order: the document is made without a contact.
    if (state.source == OrderSource::Marketplace) {
        const QString centre = dicString(order, QStringLiteral("Nr"));
        const Dict contact = contactOfCentre(centre);
        if (!contact)
            errorBox(fmt("Versandzentrum \"%@\" ist nicht vorhanden", centre));
        return contact;
    }
    // Every sales report is billed to the one customer number in the settings. Without that
    // contact there is no document, hence the stop.
    if (state.source == OrderSource::SalesReport) {
        const QString number = prefObject(QStringLiteral("SalesReportKdNr"), Value()).toString();
        const Dict contact = number.isEmpty() ? Dict() : findPersByNr(number, Dict());
        if (!contact) {
            errorBox(fmt("Kundennummer|%@|ist nicht vorhanden", number));
            *stop = true;
        }
        return contact;
    }
    const Dict contact = findOrCreateCustomer(state, order);
    joinOrderGroup(contact, dicString(order, QStringLiteral("ImportPersGroup")));
    return contact;
}

} // namespace

// Returns no index when the order number is known, the sales-report customer is missing, the store
// gives no new document, or the run is cancelled while the lines are made.
std::optional<qint64> createDocumentFromOrder(OrderImportState &state, const Dict &order)
{
    ClFaktur &store = *ClFaktur::adr4c();
    const QString orderId = dicString(order, faktkey::kOrderId).trimmed();
    // Orders without a number skip this check, so reading them twice makes two documents.
    if (!orderId.isEmpty()) {
        const qint64 existing = documentWithOrderId(orderId);
        if (existing >= 0) {
            // A known order raises the mark too, so that the next shop-service request starts
            // after it.
            state.highestOrderId = qMax(state.highestOrderId, textIntegerValue(orderId));
            state.problems << fmt("Shop-ID %@ ist in Faktur %@ schon vorhanden", orderId, store.faktNrText(existing));
            return std::nullopt;
        }
    }
    bool stop = false;
    // The contact is settled before the document exists. A cancel further down removes only the
    // document; a contact made or changed here stays.
    const Dict contact = customerOfOrder(state, order, &stop);
    if (stop)
        return std::nullopt;
    ++state.documentsMade;
    const qint64 fPos = store.newFaktur(nullptr, Dict(), true);
    if (fPos < 0)
        return std::nullopt;
    state.madeIndexes << fPos;
    state.highestOrderId = qMax(state.highestOrderId, textIntegerValue(orderId));
    if (contact)
        store.fillFakturFromPerson(fPos, contact, kAuftrag, state.source == OrderSource::ShopService);
    const Dict d = store.faktDic(fPos);
    FaktStruct &r = store.fakt(fPos);
    // The report's discount comes from the settings, 55 percent unless set there, and is in place
    // before the lines are made.
    if (state.source == OrderSource::SalesReport) {
        FakturDicView(d).setRabProz(prefDouble(QStringLiteral("SalesReportRabProz"), 55.0));
        r.setFlag(kRabatt, true);
    }
    updateImportedField(d, faktkey::kOrderId, orderId, false, false);
    updateImportedField(d, faktkey::kRemark, oneLineText(dicString(order, faktkey::kRemark)), false, false);
    r.setFStatus(kAuftrag);
    r.setFlag2(kArtChanged, true);
    const DayNumber day = orderDay(order, state.source);
    r.setDateOld(kAuftrag, day);
    // Decided before the lines: a freed order's lines carry no VAT.
    state.orderVatFree = orderFreedByVatId(state, order);
    mapOrderArticles(state, fPos, order);
    if (!state.stillGoing()) {
        // Cancelled or stopped while the lines were made: a part of the
        // order would be billed as the whole, so the order in work is not
        // taken (and a later run can take it whole).
        store.deleteFaktur(fPos, false);
        // Takes back the count and the index added above, so that the end of the run does not
        // report this order as taken.
        --state.documentsMade;
        state.madeIndexes.removeLast();
        return std::nullopt;
    }
    addShipping(state, fPos, order);
    applyPayment(state, fPos, order, contact);
    if (state.source == OrderSource::PrintShop)
        printShopRemark(fPos, order, day);
    applyVat(state, fPos, order, contact);
    OrderImportHooks &hooks = orderImportHooks();
    // Totals come after the lines, discount, shipping and net flag, since all of these feed them,
    // and before checkShopSum, which compares the gross sum.
    if (hooks.calcTotals)
        hooks.calcTotals(fPos);
    if (state.source != OrderSource::ShopService && hooks.openDocument)
        hooks.openDocument(fPos);
    checkShopSum(fPos, order, state.problems);
    // Measured after the last remark is written, because the length covers the whole dictionary.
    setDicLong(d, faktkey::kDataSize, archivedLength(Value(d)));
    store.markFakturChanged(d);
    return fPos;
}

} // namespace orv
