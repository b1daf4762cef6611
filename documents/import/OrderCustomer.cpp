/*
 * Finds the contact an imported order belongs to, or makes one, and brings its data up to date
 * with the order. The search uses the billing name with street, e-mail and shop number, and an
 * inactive match is offered to the user for reactivation. The billing address then goes into entry
 * 0 and the delivery address into entry 1, followed by the bank data, the VAT question and the
 * contact groups. Most fields pass through one update helper that ignores empty incoming values,
 * so gaps in an order do not erase what is stored. The contact is reported as changed only at the
 * end, when its fields are complete.
 */
#include "documents/import/OrderDocuments.h"

#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "contacts/PersonStore.h"
#include "contacts/PersonView.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/log/Protocol.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/text/Format.h"
#include "core/text/TextHelpers.h"
#include "core/time/DateText.h"
#include "core/time/TimeBase.h"
#include "documents/FakturDicView.h"
#include "documents/import/ClParseXMLBase.h"
#include "documents/import/CountryTable.h"

namespace orv {

namespace {

const QString &kEntries = perskey::kAdrArray;

// The customer's bank data and mandate as the order names them.
const QStringList &bankKeys()
{
    // The mandate's date is not in this list: takeBankData compares and stores it separately, as a
    // date and not as text.
    static const QStringList keys{perskey::kInhaber, perskey::kBank, perskey::kBLZ, perskey::kKonto,
                                  perskey::kMandatId};
    return keys;
}

// The entry at the index, made when the contact has fewer entries.
Dict customerEntry(const Dict &contact, qsizetype index)
{
    const Array entries = dicArray(contact, kEntries);
    // Fills up to the index, and each new entry gets its own position as "Link", since the count
    // is read before the append: index 1 on a contact without entries makes entries 0 and 1.
    while (entries.count() <= index) {
        const Dict e = Dict::make();
        setDicLong(e, QStringLiteral("Link"), entries.count());
        entries.append(Value(e));
    }
    return entries.at(index).toDict();
}

// An account number shown in the protocol: only its last four characters.
QString maskedAccount(const QString &account)
{
    // "12345678" becomes "…5678".
    return account.size() <= 4 ? account : QStringLiteral("…") + account.right(4);
}

QString mandateDateText(const std::optional<Date> &date) { return date ? dateText(date, 1) : QString(); }

// The order's bank data and mandate into the contact. A new contact, or an
// empty field, simply takes them; where a known customer's stored values
// differ, the user sees old against new and decides, and a change is logged.
void takeBankData(const Dict &contact, const Dict &order, bool isNew)
{
    const std::optional<Date> newMandate =
        dateFromText(dicString(order, perskey::kMandatDatum).trimmed(), QStringLiteral("yyyy-MM-dd"), false);
    // Whether a date is stored is asked first, so that a contact without one counts as having
    // nothing to compare, and not as having a different date.
    const std::optional<Date> oldMandate = dicHas(contact, perskey::kMandatDatum)
                                               ? std::optional<Date>(dicDate(contact, perskey::kMandatDatum))
                                               : std::nullopt;
    // This first pass only gathers the differences; nothing is written to the contact until the
    // user has answered.
    QStringList oldLines, newLines, changedKeys;
    for (const QString &key : bankKeys()) {
        const QString stored = dicString(contact, key);
        const QString incoming = dicString(order, key).trimmed();
        // Only two filled values that differ by more than case are a conflict. An empty side never
        // leads to the question.
        if (incoming.isEmpty() || stored.isEmpty() || stored.compare(incoming, Qt::CaseInsensitive) == 0)
            continue;
        oldLines << fmt("%@: %@", key, stored);
        newLines << fmt("%@: %@", key, incoming);
        changedKeys << key;
    }
    const bool mandateDiffers =
        newMandate && oldMandate && dayNumberOfDate(*newMandate) != dayNumberOfDate(*oldMandate);
    if (mandateDiffers) {
        oldLines << fmt("MandatDatum: %@", mandateDateText(oldMandate));
        newLines << fmt("MandatDatum: %@", mandateDateText(newMandate));
        changedKeys << perskey::kMandatDatum;
    }
    // A new contact takes all values without a question, including over those its template brought
    // along.
    bool takeChanges = isNew;
    if (!isNew && !changedKeys.isEmpty()) {
        const QString name = getPersName1(contact, 0);
        const QString text = fmt("Die Bestellung %@ nennt für %@ (%@) andere Bankdaten als gespeichert.||Alt:|%@||"
                                 "Neu:|%@||Neue Bankdaten übernehmen?",
                                 dicString(order, faktkey::kOrderId), name, PersonView(contact).nr(),
                                 oldLines.join(u'|'), newLines.join(u'|'));
        // The result 2 belongs to "Neue übernehmen"; any other answer keeps the old values. The
        // one answer covers all the differing fields together.
        takeChanges = askBox(text, QStringLiteral("Alte behalten"), QString(), QStringLiteral("Neue übernehmen")) == 2;
        // Logged before the loop below writes the fields, while the contact still holds the old
        // account number that the message quotes.
        if (takeChanges)
            protocolInfo("Bankdaten von %@ (%@) aus Bestellung %@ übernommen: %@ (Konto %@ statt %@)", name,
                         PersonView(contact).nr(), dicString(order, faktkey::kOrderId),
                         changedKeys.join(QStringLiteral(", ")), maskedAccount(dicString(order, perskey::kKonto)),
                         maskedAccount(PersonView(contact).konto()));
        else
            protocolInfo("Bankdaten von %@ (%@) behalten; Bestellung %@ nannte andere", name, PersonView(contact).nr(),
                         dicString(order, faktkey::kOrderId));
    }
    for (const QString &key : bankKeys()) {
        const QString incoming = dicString(order, key).trimmed();
        // For a known contact without conflicts takeChanges is still false, so a stored value that
        // differs only in case keeps its spelling and only empty fields are filled.
        if (incoming.isEmpty() || (!takeChanges && !dicString(contact, key).isEmpty()))
            continue;
        updateImportedField(contact, key, incoming, false, false);
    }
    if (newMandate && (takeChanges || !oldMandate))
        setDicDate(contact, perskey::kMandatDatum, newMandate);
}

// Joins the contact to each group of "ImportContactGroups"; a group it
// joins now counts one member more.
void joinImportGroups(const Dict &contact)
{
    const IndexSet set = dicIndexSet(contact, perskey::kGroupIdxSet);
    for (const Value &v : prefArray(QStringLiteral("ImportContactGroups")).items()) {
        const Dict group = contactGroupNamed(v.toString());
        const qint64 link = dicLong(group, QStringLiteral("Link"));
        // A link must be positive before the cast, since a negative one would turn into a huge
        // unsigned number. The test for membership keeps a second import for the same customer
        // from raising the member count again.
        if (!group || link <= 0 || set.contains(quint64(link)))
            continue;
        set.add(quint64(link));
        addDicLong(group, QStringLiteral("Member"), 1);
    }
}

// Asks before a contact is made VAT-exempt on the shop's word.
void askNoMwst(const Dict &contact, const Dict &order)
{
    const QString text = fmt("Der Shop meldet %@ als von der Umsatzsteuer befreit (Bestellung %@).||"
                             "Den Kunden ohne Mehrwertsteuer führen?",
                             getPersName1(contact, 0), dicString(order, faktkey::kOrderId));
    // Only 2, the button for the exemption, changes the contact; with any other answer it keeps
    // its VAT setting and nothing is logged.
    if (askBox(text, QStringLiteral("Mit Mehrwertsteuer"), QString(), QStringLiteral("Ohne Mehrwertsteuer")) == 2) {
        PersonView(contact).setNoMwst(true);
        protocolInfo("Kunde %@ (%@) auf Wunsch ohne Mehrwertsteuer angelegt", getPersName1(contact, 0),
                     PersonView(contact).nr());
    }
}

Dict newImportContact(const OrderImportState &state, const Dict &order)
{
    // The option key reverses the preference: with the preference off the template is used only
    // while the key is set, with the preference on only while it is not.
    const bool useTemplate = g.optionKey != prefBool(QStringLiteral("DefaultWithoutAlt"), false);
    const Dict templ =
        useTemplate ? dicObject(ClPerson::adr4c()->baseDic(), QStringLiteral("PersonenDefault")).toDict() : Dict();
    const Dict contact = newPersDic(templ);
    const QString shopNr = dicString(order, perskey::kShopKdNr);
    if (state.source == OrderSource::Strato && !shopNr.isEmpty()) {
        // The shop's number becomes the customer number unless another
        // contact holds it already.
        if (findPersByNr(shopNr, contact))
            protocolError("Kundennummer %@ des Shops ist schon vergeben; %@ behält %@", shopNr,
                          getPersName1(contact, 0), PersonView(contact).nr());
        else
            PersonView(contact).setNr(shopNr);
    }
    return contact;
}

} // namespace

// Gives the first group with this name that is not deleted, ignoring case, or an empty Dict, which
// joinImportGroups tests for.
Dict contactGroupNamed(const QString &name)
{
    for (const Value &v : ClPerson::adr4c()->groupArray().items())
        if (!dicBool(v.toDict(), QStringLiteral("Deleted")) &&
            dicString(v.toDict(), QStringLiteral("Name")).compare(name, Qt::CaseInsensitive) == 0)
            return v.toDict();
    return {};
}

// Writes one field of a contact or of an address entry. With force the value is stored as it is,
// even an empty one; without it an empty value changes nothing, and neither does one that counts
// as equal.
void updateImportedField(const Dict &entry, const QString &key, const QString &value, bool force, bool nameMode)
{
    if (force) {
        setDicStr(entry, key, value);
        return;
    }
    if (value.isEmpty())
        return;
    const QString stored = dicString(entry, key);
    // In name mode both sides go through the same normalisation, so a name that differs only in
    // what this levels out keeps its stored form.
    const bool same = nameMode ? foldUmlautsUpper(nameFirstLast(stored)) == foldUmlautsUpper(nameFirstLast(value))
                               : stored.compare(value, Qt::CaseInsensitive) == 0;
    // An equal value is still written when it contains "<" and the stored one does not.
    if (same && !(value.contains(u'<') && !stored.contains(u'<')))
        return;
    setDicStr(entry, key, value);
}

// Besides the contact's entry this changes the address passed in: it rearranges the name lines and
// may remove the separate name fields. A caller that needs the original names must read them
// first, as findOrCreateCustomer does.
void parseImportAddress(const OrderImportState &state, const Dict &contact, qsizetype entryIndex, const Dict &address)
{
    const Dict entry = customerEntry(contact, entryIndex);
    updateImportedField(entry, QStringLiteral("Titel"), dicString(address, QStringLiteral("Titel")), false, false);
    const QString company = dicString(address, QStringLiteral("Firma"));
    if (state.source == OrderSource::ShopService) {
        // The shop names the company in "Name2": then it is the first line.
        const QString shopCompany = dicString(address, QStringLiteral("Name2"));
        if (!shopCompany.isEmpty()) {
            setDicBool(entry, adrkey::kIsFirma, true);
            // "Name2" is overwritten first, while "Name1" still has its old value; the company is
            // held in shopCompany. "Einkauf" and "Muster GmbH" thus change places. A second pass
            // over the same address would swap them back.
            setDicStr(address, QStringLiteral("Name2"), dicString(address, QStringLiteral("Name1")));
            setDicStr(address, QStringLiteral("Name1"), shopCompany);
        }
    } else {
        // The print shop's flag is taken both ways and can clear a stored one; for the other
        // sources it can only be set.
        if (state.source == OrderSource::PrintShop)
            setDicBool(entry, adrkey::kIsFirma, dicBool(address, adrkey::kIsFirma));
        else if (dicBool(address, adrkey::kIsFirma))
            setDicBool(entry, adrkey::kIsFirma, true);
        // Name lines the order already has are kept; only when both are empty are they put
        // together from the company and the person's name.
        if (dicString(address, QStringLiteral("Name1")).isEmpty() &&
            dicString(address, QStringLiteral("Name2")).isEmpty()) {
            const QString name = storedPersonName(address);
            if (!company.isEmpty()) {
                setDicBool(entry, adrkey::kIsFirma, true);
                setDicStr(address, QStringLiteral("Name1"), company);
                setDicStr(address, QStringLiteral("Name2"), name);
            } else {
                setDicStr(address, QStringLiteral("Name1"), name);
            }
            // The parts are removed only now, because the name and the company had to be read from
            // them above.
            for (const char *key : {"Firma", "Nachname", "Vorname"})
                address.remove(QString::fromLatin1(key));
        }
    }
    updateImportedField(entry, QStringLiteral("Name1"), dicString(address, QStringLiteral("Name1")), false, true);
    updateImportedField(entry, QStringLiteral("Name2"), dicString(address, QStringLiteral("Name2")), false, true);
    for (const char *key : {"Strasse", "PLZ", "Ort"})
        updateImportedField(entry, QString::fromLatin1(key), dicString(address, QString::fromLatin1(key)), false,
                            false);
    // Only a two-letter text is translated: "AT" becomes "Österreich". A code that is not in the
    // table is stored as it came, without the message box of countryFromName.
    QString land = dicString(address, QStringLiteral("Land"));
    if (state.source == OrderSource::PrintShop && land.size() == 2)
        land = countryFromText(land, CountryColumn::GermanName).value_or(land);
    updateImportedField(entry, QStringLiteral("Land"), land, false, false);
    for (const char *key : {"Telefon", "Fax", "Mobil", "E-Mail"})
        updateImportedField(entry, QString::fromLatin1(key), dicString(address, QString::fromLatin1(key)), false,
                            false);
    // A birthday in the order replaces the stored one without a comparison.
    if (dicHas(address, QStringLiteral("Geburtstag")))
        setDicDate(entry, QStringLiteral("Geburtstag"), dicDate(address, QStringLiteral("Geburtstag")));
    // A salutation already stored is kept; a new one is made only once the entry has its name and
    // title.
    if (dicString(entry, QStringLiteral("Anrede")).isEmpty())
        ClPerson::adr4c()->createAnredeText(contact, entryIndex, dicString(address, QStringLiteral("Titel")));
}

Dict findOrCreateCustomer(OrderImportState &state, const Dict &order, bool *isNew)
{
    const Dict billing = dicDic(order, QStringLiteral("AdrDic"));
    // The name for the search is "Name1", then the company, then the person's name. It is read
    // before parseImportAddress, which may remove the fields it comes from.
    QString name = dicString(billing, QStringLiteral("Name1"));
    if (name.isEmpty())
        name = dicString(billing, QStringLiteral("Firma"));
    if (name.isEmpty())
        name = storedPersonName(billing);
    const QString display = nameFirstLast(name);
    const QString street = dicString(billing, QStringLiteral("Strasse"));
    const QString email = dicString(billing, QStringLiteral("E-Mail"));
    const QString shopNr = dicString(order, perskey::kShopKdNr);
    Dict contact;
    // For the print shop the shop number is tried first, without street and e-mail, and only a
    // miss leads to the search by address. The other sources give all details to a single search.
    if (state.source == OrderSource::PrintShop) {
        if (!shopNr.isEmpty())
            contact = findPersForImport(display, QString(), QString(), shopNr, Dict());
        if (!contact)
            contact = findPersForImport(display, street, email, QString(), Dict());
    } else {
        contact = findPersForImport(display, street, email, shopNr, Dict());
    }
    if (contact && dicBool(contact, QStringLiteral("Inaktiv"))) {
        const Dict old = persAdrEntry(contact, 0);
        const QString text =
            fmt("Inaktiver Datensatz erkannt.\n\nAlt: %@\n%@\n%@ %@\n\nNeu: %@ %@\n%@\n%@ %@", getPersName1(contact, 0),
                dicString(old, QStringLiteral("Strasse")), dicString(old, QStringLiteral("PLZ")),
                dicString(old, QStringLiteral("Ort")), dicString(billing, QStringLiteral("Vorname")),
                dicString(billing, QStringLiteral("Nachname")), street, dicString(billing, QStringLiteral("PLZ")),
                dicString(billing, QStringLiteral("Ort")));
        // Only 1 revives the contact found. Any other answer leaves it inactive and lets the code
        // below make a new one.
        if (askBox(text, QStringLiteral("Kunde aktivieren"), QString(), QStringLiteral("Neuen Kunden erstellen")) == 1)
            setDicBool(contact, QStringLiteral("Inaktiv"), false);
        else
            contact = Dict();
    }
    // Taken after the question, so a customer whose inactive record was turned down counts as new,
    // both for the caller and for the bank data.
    const bool made = !contact;
    if (made)
        contact = newImportContact(state, order);
    if (isNew)
        *isNew = made;
    // The addresses come before the questions below, so that these can show the name of a contact
    // just made.
    parseImportAddress(state, contact, 0, billing);
    parseImportAddress(state, contact, 1, dicDic(order, QStringLiteral("LieferDic")));
    updateImportedField(contact, perskey::kUmstId, dicString(order, perskey::kUmstId).trimmed(), false, false);
    // Passing made as isNew spares a contact just created the question about differing bank data.
    takeBankData(contact, order, made);
    if (made && dicString(order, QStringLiteral("ImportOhneUmst")) == QLatin1String("1"))
        askNoMwst(contact, order);
    joinImportGroups(contact);
    updateImportedField(contact, perskey::kShopKdNr, shopNr, false, false);
    // Looks at the contact after the update, so a street or town stored earlier counts too. If
    // either is still missing in entry 0, the contact is coloured red.
    if (getPersStrasse(contact, 0).isEmpty() || getPersOrt(contact, 0).isEmpty())
        setDicObject(contact, QStringLiteral("Color"), Value(Color::rgba(1.0, 0.0, 0.0)));
    ClPerson::adr4c()->setChanged(contact);
    return contact;
}

} // namespace orv
