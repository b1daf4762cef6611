// The contact provider ("<K"): the customer's billing and delivery
// address with their fallbacks, two further contacts, the employee, bank
// data, statistics and the customer code of a document.
#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "contacts/PersonStore.h"
#include "contacts/PersonView.h"
#include "contacts/ZahlartView.h"
#include "core/files/Pictures.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "documents/ClFaktur.h"
#include "output/documents/DocumentProviders.h"
#include "output/documents/PersonTextExpansion.h"
#include "output/documents/ProviderValues.h"
#include "output/documents/RecordTexts.h"
#include "output/engine/OutputState.h"

namespace orv {

namespace {

using provider::dicOptDate;
using provider::text;

// One address entry of a contact; no contact reads empty.
struct Adr {
    // The record the values are read from; null when there is no contact, and v() then gives an
    // empty text for every key.
    Dict p;
    // A position in the contact's address list, not an address link.
    qsizetype i = 0;
    QString v(const QString &key) const { return p ? getPersAdrValue(p, key, i) : QString(); }
    QString name1() const { return nameFirstLast(v(adrkey::kName1)); }
    QString name2() const { return nameFirstLast(v(adrkey::kName2)); }
};

// Turns an address link into the record and position to read from, with the fallback handed on as
// the position for a link that leads nowhere.
Adr resolved(const Dict &person, qint64 link, qsizetype fallback)
{
    if (!person)
        return {};
    qsizetype i = persAdrIdxForLink(person, link, fallback);
    // The position is passed by address, so the call may change it along with choosing the record.
    // Both results belong together; reading the original person with the new position could hit
    // another address.
    const Dict p = getPersAdrDic(person, &i);
    return {p, i};
}

// Resolved afresh on each call from the state's current contact and link, so nothing has to be
// reset when the state moves on to another document. The fallback is the first address.
Adr billing(const OutputState &o) { return resolved(o.context.person, o.context.billingAddressLink, 0); }
Adr delivery(const OutputState &o)
{
    // Without a matching delivery link the second address serves as delivery address, if there is
    // one: three addresses give position 1, a single address gives position 0, the same as
    // billing.
    const qsizetype fallback = persAdrArray(o.context.person).count() > 1 ? 1 : 0;
    return resolved(o.context.person, o.context.deliveryAddressLink, fallback);
}
// The contact's first address, taken without any link. It serves the second and third contact and
// the employee, for whom no address link is looked up here, and is the last fallback for some
// billing fields.
Adr main0(const Dict &person) { return {person, 0}; }

// Only a truly empty text is replaced; a text of blanks counts as filled.
QString orElse(const QString &a, const QString &b) { return a.isEmpty() ? b : a; }

// The part of a stored name ("last<first") before or after the "<";
// none without a "<".
std::optional<QString> namePart(const QString &stored, bool last)
{
    // "Hoffmann<Anna" has the "<" at 8: left(8) gives "Hoffmann", mid(9) gives "Anna". "Hoffmann<"
    // gives an empty first name, which still counts as found and so stops the callers' fallbacks.
    const qsizetype at = stored.indexOf(u'<');
    if (at < 0)
        return std::nullopt;
    return last ? stored.left(at) : stored.mid(at + 1);
}

// Looks for a divided name in the first name line, then in the second. With a plain first line and
// "Hoffmann<Anna" in the second, the last name is "Hoffmann"; with no "<" in either line the
// result is empty.
QString nameOf(const Adr &a, bool last)
{
    if (const auto part = namePart(a.v(adrkey::kName1), last))
        return *part;
    return namePart(a.v(adrkey::kName2), last).value_or(QString());
}

// Unlike nameOf, this does not end empty when no "<" is found: the whole stored name is returned,
// for the first and the last name alike.
QString deliveryNamePart(const OutputState &o, bool last)
{
    const Adr b = billing(o);
    // The delivery name counts as a whole: the billing name steps in only when the delivery
    // address has no first name line.
    const QString stored = orElse(delivery(o).v(adrkey::kName1), b.v(adrkey::kName1));
    if (const auto part = namePart(stored, last))
        return *part;
    // A plain first line, such as a firm's name, leads on to the person named in the billing
    // address's second line.
    if (const auto part = namePart(b.v(adrkey::kName2), last))
        return *part;
    return stored;
}

// The shared source for the street without number and for the house number, so that both are cut
// from the same text. The trimming matters because the number is taken off by its length at the
// end.
QString deliveryStreet(const OutputState &o)
{
    return orElse(delivery(o).v(adrkey::kStrasse), billing(o).v(adrkey::kStrasse)).trimmed();
}

QString deliveryCountry(const OutputState &o)
{
    const QString land = orElse(delivery(o).v(adrkey::kLand), billing(o).v(adrkey::kLand));
    // The default applies only with this preference on and only when neither address names a
    // country; otherwise the country stays empty.
    if (land.isEmpty() && prefBool(QStringLiteral("VersandExportFelder"), false))
        return QStringLiteral("DEU");
    return land;
}

bool dateOf(OutputState &o, Placeholder &ph, qsizetype e, const std::optional<Date> &d)
{
    // The day number 0 is just a filler for a missing date; the last argument is true exactly then
    // and tells it from a real date.
    putDateVar(o, ph, e, d ? dayNumberOfDate(*d) : 0, !d);
    return true;
}

// Reads a field of the contact record itself, not of one of its addresses, so the billing and
// delivery links have no influence on it.
QString personKey(const OutputState &o, const QString &key) { return dicString(o.context.person, key); }

// The same names for the second and third contact.
template <Dict FormContext::*Who> QList<ProviderName> otherContactNames(const QString &prefix)
{
    // Joins prefix and suffix: "<K2" and "NAME1" give "<K2NAME1". Which contact is read is fixed
    // by the template parameter, so the handlers need no capture and the prefix matters only while
    // the list is built.
    auto n = [&](const char *suffix) { return prefix + QString::fromLatin1(suffix); };
    return {
        {n("ANREDE"), [](OutputState &o, Placeholder &ph,
                         qsizetype e) { return text(o, ph, e, main0(o.context.*Who).v(adrkey::kTitel)); }},
        {n("NAME1"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return text(o, ph, e, main0(o.context.*Who).name1()); }},
        {n("NAME2//"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // An empty second name gives the text "//" under this name, while the plain NAME2
             // below gives an empty text.
             return text(o, ph, e, orElse(main0(o.context.*Who).name2(), QStringLiteral("//")));
         }},
        {n("NAME2"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return text(o, ph, e, main0(o.context.*Who).name2()); }},
        {n("STRASSE"), [](OutputState &o, Placeholder &ph,
                          qsizetype e) { return text(o, ph, e, main0(o.context.*Who).v(adrkey::kStrasse)); }},
        {n("ORT"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // The contact is tested first because the joined postcode and town are fetched
             // directly, not through Adr, which would cover a missing contact.
             const Dict p = o.context.*Who;
             return text(o, ph, e, p ? getPersPlzOrt(p, 0) : QString());
         }},
        {n("LAND"), [](OutputState &o, Placeholder &ph,
                       qsizetype e) { return text(o, ph, e, main0(o.context.*Who).v(adrkey::kLand)); }},
        {n("NUMMER"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return text(o, ph, e, PersonView(o.context.*Who).nr()); }},
    };
}

// One table entry for a billing address field without any fallback: a field left empty there
// prints empty, even if the first address has it filled.
#define ORV_BILLING(NAME, KEY)                                                                                         \
    {                                                                                                                  \
        QStringLiteral(NAME),                                                                                          \
            [](OutputState &o, Placeholder &ph, qsizetype e) { return text(o, ph, e, billing(o).v(KEY)); }             \
    }
// Like ORV_BILLING, but an empty field is taken from the contact's first address. Each field falls
// back by itself, so a billing address with only a street prints that street with the first
// address's postcode and town.
#define ORV_BILLING0(NAME, KEY)                                                                                        \
    {                                                                                                                  \
        QStringLiteral(NAME), [](OutputState &o, Placeholder &ph, qsizetype e) {                                       \
            return text(o, ph, e, orElse(billing(o).v(KEY), main0(o.context.person).v(KEY)));                          \
        }                                                                                                              \
    }
// A delivery address field without a fallback. It suits details such as telephone or department,
// where the billing address's value would belong to someone else.
#define ORV_DELIVERY(NAME, KEY)                                                                                        \
    {                                                                                                                  \
        QStringLiteral(NAME),                                                                                          \
            [](OutputState &o, Placeholder &ph, qsizetype e) { return text(o, ph, e, delivery(o).v(KEY)); }            \
    }
// A delivery address field that takes the billing address's value when empty, again field by
// field.
#define ORV_DELIVERY_B(NAME, KEY)                                                                                      \
    {                                                                                                                  \
        QStringLiteral(NAME), [](OutputState &o, Placeholder &ph, qsizetype e) {                                       \
            return text(o, ph, e, orElse(delivery(o).v(KEY), billing(o).v(KEY)));                                      \
        }                                                                                                              \
    }
// A field of the contact record itself, the same whichever address the document names.
#define ORV_PERSON(NAME, KEY)                                                                                          \
    {                                                                                                                  \
        QStringLiteral(NAME),                                                                                          \
            [](OutputState &o, Placeholder &ph, qsizetype e) { return text(o, ph, e, personKey(o, KEY)); }             \
    }
// A field of the employee's first address; without an employee it prints empty.
#define ORV_STAFF(NAME, KEY)                                                                                           \
    {                                                                                                                  \
        QStringLiteral(NAME), [](OutputState &o, Placeholder &ph, qsizetype e) {                                       \
            return text(o, ph, e, main0(o.context.employee).v(KEY));                                                   \
        }                                                                                                              \
    }

// A longer name stands before the shorter one it begins with: "<KANREDE2" before "<KANREDE",
// "<KNAME1_ORG" before "<KNAME1". Keep this order when adding names, since a search that takes the
// first matching beginning would otherwise stop at the shorter one.
QList<ProviderName> billingNames()
{
    return {
        ORV_PERSON("<KNUMMER", perskey::kNr),
        {QStringLiteral("<KANREDE2"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // The blank is added only to a filled title, so "<KANREDE2" can stand directly before
             // a name without leaving a gap when there is no title.
             const QString t = billing(o).v(adrkey::kTitel);
             return text(o, ph, e, t.isEmpty() ? t : t + QLatin1Char(' '));
         }},
        ORV_BILLING("<KANREDE", adrkey::kTitel),
        ORV_BILLING("<KNAME1_ORG", adrkey::kName1),
        {QStringLiteral("<KNAME1"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return text(o, ph, e, billing(o).name1()); }},
        {QStringLiteral("<KFIRMA"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // Prints the first name line only for an address flagged as a firm; a private
             // person's address leaves it empty.
             const Adr b = billing(o);
             return text(o, ph, e, b.p && getPersAdrLong(b.p, b.i, adrkey::kIsFirma) ? b.name1() : QString());
         }},
        {QStringLiteral("<KNAME2//"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return text(o, ph, e, orElse(billing(o).name2(), QStringLiteral("//")));
         }},
        {QStringLiteral("<KNAME2"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return text(o, ph, e, billing(o).name2()); }},
        {QStringLiteral("<KNACHNAME2"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // Looks at the second name line alone. Without a "<" there it prints empty and does
             // not try the first line, as "<KNACHNAME" does.
             return text(o, ph, e, namePart(billing(o).v(adrkey::kName2), true).value_or(QString()));
         }},
        {QStringLiteral("<KVORNAME2"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return text(o, ph, e, namePart(billing(o).v(adrkey::kName2), false).value_or(QString()));
         }},
        {QStringLiteral("<KNACHNAME"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return text(o, ph, e, nameOf(billing(o), true)); }},
        {QStringLiteral("<KVORNAME"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return text(o, ph, e, nameOf(billing(o), false)); }},
        ORV_BILLING("<KPOSITION", adrkey::kPosition),
        ORV_BILLING("<KABTEILUNG", adrkey::kAbteilung),
        ORV_BILLING0("<KSTRASSE", adrkey::kStrasse),
        ORV_BILLING0("<KPLZ", adrkey::kPLZ),
        ORV_BILLING0("<KSTADT", adrkey::kOrt),
        ORV_BILLING0("<KLAND", adrkey::kLand),
        {QStringLiteral("<KORT"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             const Adr b = billing(o);
             QString t = b.p ? getPersPlzOrt(b.p, b.i) : QString();
             // Fewer than two characters count as no place, so a lone separator would not keep the
             // first address from being used. Postcode and town are replaced together here, unlike
             // in "<KPLZ" and "<KSTADT".
             if (t.size() < 2 && o.context.person)
                 t = getPersPlzOrt(o.context.person, 0);
             return text(o, ph, e, t);
         }},
        ORV_BILLING("<KTEL", adrkey::kTelefon),
        ORV_BILLING("<KFAX", adrkey::kFax),
        ORV_BILLING("<KMOBIL", adrkey::kMobil),
        ORV_BILLING("<KPRIV", adrkey::kPrivat),
        ORV_BILLING("<KEMAIL", adrkey::kEMail),
        ORV_BILLING("<KRECHEMAIL", adrkey::kRechEMail),
        {QStringLiteral("<KTXTANR"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // A contact without a salutation of its own is still greeted:
             // by its title's line ("Frau": "Sehr geehrte Frau Hoffmann,"),
             // else in general; the letter's text goes on after the comma
             // in lower case.
             const Adr b = billing(o);
             // The address's own salutation goes first and is printed exactly as stored.
             QString salutation = b.v(adrkey::kAnrede);
             // Blanks alone count as no salutation. Without a contact nothing is made up and the
             // text stays empty.
             if (b.p && salutation.trimmed().isEmpty()) {
                 const ClPerson *persons = ClPerson::adr4c();
                 const QString line = persons ? persons->titleSalutation(b.p, b.i) : QString();
                 if (!line.isEmpty()) {
                     // Filled in an output of its own: this one is amid a row.
                     OutputState own;
                     // The record and link of the resolved address are handed on, so placeholders
                     // in the title's line are filled from the same address as the row, not from
                     // the contact's first one.
                     own.context.person = b.p;
                     own.context.billingAddressLink = dicLong(persAdrEntry(b.p, b.i), reckey::kLink);
                     salutation = expandInDefaultFace(own, line);
                 }
                 // Tested after the expansion, so the general greeting also replaces a title line
                 // whose placeholders came out empty.
                 if (salutation.isEmpty())
                     salutation = QStringLiteral("Sehr geehrte Damen und Herren,");
             }
             return text(o, ph, e, salutation);
         }},
        {QStringLiteral("<KBILD"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             const Adr b = billing(o);
             // The picture is looked up by the contact's link together with the address position,
             // so each address can have a picture of its own.
             const QByteArray png =
                 b.p ? pictureBytes(b.p, kPersonPicture, dicLong(b.p, reckey::kLink), b.i) : QByteArray();
             // Set even without a picture: the last argument then marks the value as empty, and
             // the placeholder still counts as handled.
             putImageVar(o, ph, e, png, QStringLiteral("png"), png.isEmpty());
             return true;
         }},
        ORV_BILLING("<KZEICHEN", adrkey::kIhrZeichen),
        {QStringLiteral("<KGEBURT"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             const Adr b = billing(o);
             return dateOf(o, ph, e, b.p ? getPersGeburtstag(b.p, b.i) : std::nullopt);
         }},
    };
}

// Delivery values fall back to the billing address one by one, except for details that belong to
// the delivery address alone. The longer names come first here too, such as
// "<KLIEFERSTRASSEOHNENR" before "<KLIEFERSTRASSE".
QList<ProviderName> deliveryNames()
{
    return {
        {QStringLiteral("<KLIEFERANREDE2"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // The fallback is settled before the blank is added; the other way round, a lone
             // blank would count as a title and hide the billing one.
             const QString t = orElse(delivery(o).v(adrkey::kTitel), billing(o).v(adrkey::kTitel));
             return text(o, ph, e, t.isEmpty() ? t : t + QLatin1Char(' '));
         }},
        ORV_DELIVERY_B("<KLIEFERANREDE", adrkey::kTitel),
        {QStringLiteral("<KLIEFERNAME2"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             const Adr d = delivery(o);
             // The billing address's second name is used only if the delivery address has no name
             // at all. With "Lager" as its first line and an empty second one, the second line
             // prints empty instead of naming a person from the billing address.
             const bool nameless = d.v(adrkey::kName1).isEmpty() && d.v(adrkey::kName2).isEmpty();
             return text(o, ph, e, nameless ? billing(o).name2() : d.name2());
         }},
        {QStringLiteral("<KLIEFERNAME"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return text(o, ph, e, orElse(delivery(o).name1(), billing(o).name1()));
         }},
        {QStringLiteral("<KLIEFERNACHNAME"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return text(o, ph, e, deliveryNamePart(o, true)); }},
        {QStringLiteral("<KLIEFERVORNAME"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return text(o, ph, e, deliveryNamePart(o, false)); }},
        ORV_DELIVERY("<KLIEFERPOSITION", adrkey::kPosition),
        ORV_DELIVERY("<KLIEFERABTEILUNG", adrkey::kAbteilung),
        {QStringLiteral("<KLIEFERSTRASSEOHNENR"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // Without a contact the handler returns false and writes nothing, whereas most names
             // in these tables write an empty value. The street, house number, town and country of
             // the delivery address share this rule.
             if (!o.context.person)
                 return false;
             const QString street = deliveryStreet(o);
             // Cuts by length from the end: "Gartenweg 12a" has 13 characters, and a house number
             // "12a" leaves the first 10, which trim to "Gartenweg". Without a house number
             // nothing is cut.
             return text(o, ph, e, street.left(street.size() - houseNumber(street).size()).trimmed());
         }},
        {QStringLiteral("<KLIEFERSTRASSE"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return bool(o.context.person) &&
                    text(o, ph, e, orElse(delivery(o).v(adrkey::kStrasse), billing(o).v(adrkey::kStrasse)));
         }},
        {QStringLiteral("<KLIEFERHAUSNR"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // Takes the number from the same trimmed street as "<KLIEFERSTRASSEOHNENR", so the
             // two together give the full street again.
             return bool(o.context.person) && text(o, ph, e, houseNumber(deliveryStreet(o)));
         }},
        {QStringLiteral("<KLIEFERORT"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             if (!o.context.person)
                 return false;
             const Adr d = delivery(o), b = billing(o);
             // Postcode and town fall back separately, so a delivery address with only a town gets
             // the billing postcode. Both go into one arg() call, which keeps a "%" in the first
             // value from being taken for a place marker. With both empty a single blank remains.
             return text(o, ph, e,
                         QStringLiteral("%1 %2").arg(orElse(d.v(adrkey::kPLZ), b.v(adrkey::kPLZ)),
                                                     orElse(d.v(adrkey::kOrt), b.v(adrkey::kOrt))));
         }},
        ORV_DELIVERY_B("<KLIEFERPLZ", adrkey::kPLZ),
        ORV_DELIVERY_B("<KLIEFERSTADT", adrkey::kOrt),
        {QStringLiteral("<KLIEFERLANDISO"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // Works on the country after its fallbacks, so the preference's "DEU" passes through
             // the conversion as well.
             return bool(o.context.person) && text(o, ph, e, countryFromName(deliveryCountry(o)));
         }},
        {QStringLiteral("<KLIEFERLAND"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return bool(o.context.person) && text(o, ph, e, deliveryCountry(o));
         }},
        ORV_DELIVERY("<KLIEFERTEL", adrkey::kTelefon),
        ORV_DELIVERY("<KLIEFERMOBIL", adrkey::kMobil),
        ORV_DELIVERY("<KLIEFERTXTANR", adrkey::kAnrede),
        ORV_DELIVERY("<KLIEFERZEICHEN", adrkey::kIhrZeichen),
        ORV_DELIVERY_B("<KLIEFEREMAIL", adrkey::kEMail),
    };
}

// Mostly fields of the contact record rather than of an address. Some names share a field: "<KBLZ"
// and "<KBIC" read the same one, as do "<KKTONR" and "<KIBAN", so a change to the key of one has
// to consider the other.
QList<ProviderName> contactNames()
{
    return {
        ORV_PERSON("<KURL", perskey::kUrl),
        ORV_PERSON("<KBEMERK1", perskey::kBemerk1),
        ORV_PERSON("<KBEMERK2", perskey::kBemerk2),
        {QStringLiteral("<KINFOFIX"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // "<KINFOFIX" and "<KINFO" differ only in the flag passed here; both are given the
             // text width the output state has at this moment.
             putAttriText(o, ph, e, true, o.textWidth);
             return true;
         }},
        {QStringLiteral("<KINFO"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             putAttriText(o, ph, e, false, o.textWidth);
             return true;
         }},
        {QStringLiteral("<KGRUPPE"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // The group list is fetched before the contact is tested, so the contact store must
             // be open even for a document without a contact.
             const Array groups = dicArray(ClPerson::adr4c()->baseDic(), QStringLiteral("GroupArray"));
             return text(o, ph, e, o.context.person ? groupNamesPlain(groups, o.context.person) : QString());
         }},
        {QStringLiteral("<KZAHLART"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             const qint64 link = PersonView(o.context.person).zahlartLink();
             // The contact is tested again here, so that a link read from no contact cannot bring
             // up the name of a payment term.
             return text(o, ph, e, o.context.person ? ZahlartView(getZahlartForLink(link)).name() : QString());
         }},
        {QStringLiteral("<KERINNERUNG"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // A contact without this date still handles the placeholder, through dateOf's empty
             // value.
             return dateOf(o, ph, e, dicOptDate(o.context.person, QStringLiteral("RemindTime")));
         }},
        ORV_PERSON("<KUMSTID", perskey::kUmstId),
        {QStringLiteral("<KNOMWST"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return text(o, ph, e,
                         PersonView(o.context.person).noMwst() ? QStringLiteral("Ja") : QStringLiteral("Nein"));
         }},
        ORV_PERSON("<KEIGNR", perskey::kEigKdNr),
        {QStringLiteral("<KKTOINHABER"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // An account without a holder of its own is taken to run under the contact's name.
             // That is the first address's name, whatever billing address the document uses.
             return text(o, ph, e, orElse(personKey(o, perskey::kInhaber), main0(o.context.person).name1()));
         }},
        ORV_PERSON("<KBANK", perskey::kBank),
        ORV_PERSON("<KBLZ", perskey::kBLZ),
        ORV_PERSON("<KBIC", perskey::kBLZ),
        ORV_PERSON("<KKTONR", perskey::kKonto),
        ORV_PERSON("<KIBAN", perskey::kKonto),
        {QStringLiteral("<KUMSATZ"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // The figure is read as stored in the contact record; nothing is added up from
             // documents here.
             putMoneyVar(o, ph, e, PersonView(o.context.person).umsatz());
             return true;
         }},
        {QStringLiteral("<KGEWINN"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             putMoneyVar(o, ph, e, PersonView(o.context.person).gewinn());
             return true;
         }},
        {QStringLiteral("<KKAEUFE"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             putLongVar(o, ph, e, PersonView(o.context.person).kaeufe());
             return true;
         }},
        {QStringLiteral("<KDATUM"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return dateOf(o, ph, e, dicOptDate(o.context.person, perskey::kLastBuy));
         }},
        ORV_PERSON("<KFAINTERN", perskey::kBemerk2),
        {QStringLiteral("<KANSPRECH"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return text(o, ph, e, billing(o).name2()); }},
        {QStringLiteral("<KSEPAMANDAT"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // Just 1 and 2 stand for a direct debit; 0 and every other value print "Keine
             // Lastschrift", so the text is never empty.
             const qint64 kind = PersonView(o.context.person).einzugsart();
             return text(o, ph, e,
                         kind == 2   ? QStringLiteral("Abbuchung")
                         : kind == 1 ? QStringLiteral("Bankeinzug")
                                     : QStringLiteral("Keine Lastschrift"));
         }},
        {QStringLiteral("<ZQTEBarcode"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // The code is made from a document's number, so outside a document the handler
             // returns false and writes nothing. "<ZQTEText" below follows the same rule.
             if (o.context.documentIndex < 0)
                 return false;
             putBarcode128(o, ph, e, customerCodeText(o.context.documentIndex, o.context.person));
             return true;
         }},
        {QStringLiteral("<ZQTEText"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // Built by the same function as the barcode, so the readable text and the bars agree.
             return o.context.documentIndex >= 0 &&
                    text(o, ph, e, customerCodeText(o.context.documentIndex, o.context.person));
         }},
        {QStringLiteral("<KMITARBEITERNAME1"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return text(o, ph, e, main0(o.context.employee).name1());
         }},
        {QStringLiteral("<KMITARBEITERNAME2"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return text(o, ph, e, main0(o.context.employee).name2());
         }},
        ORV_STAFF("<KMITARBEITERTEL", adrkey::kTelefon),
        ORV_STAFF("<KMITARBEITERFAX", adrkey::kFax),
        ORV_STAFF("<KMITARBEITERMOBIL", adrkey::kMobil),
        ORV_STAFF("<KMITARBEITEREMAIL", adrkey::kEMail),
        {QStringLiteral("<KMITARBEITERURL"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // The web address is kept in the employee's record, not in an address entry, hence no
             // ORV_STAFF here.
             return text(o, ph, e, PersonView(o.context.employee).url());
         }},
    };
}

#undef ORV_BILLING
#undef ORV_BILLING0
#undef ORV_DELIVERY
#undef ORV_DELIVERY_B
#undef ORV_PERSON
#undef ORV_STAFF

} // namespace

// Joins the prefix from the preferences, the number in seven digits, the year in two digits and
// the contact's own customer number. With the prefix "K", number 123, year 2026 and customer
// number "4711" the code is "K0000123264711".
QString customerCodeText(qint64 documentIndex, const Dict &person)
{
    ClFaktur &store = *ClFaktur::adr4c();
    // An index outside the store gives a default-constructed number instead of reading past the
    // end; a code still comes out, so callers test for a document themselves.
    const ClFaktur::PrintedNumber number = documentIndex >= 0 && documentIndex < store.count()
                                               ? ClFaktur::rechNumber(store.fakt(documentIndex))
                                               : ClFaktur::PrintedNumber{};
    // The year follows the seven digits, so two years' invoices 1 get two codes.
    const QString year =
        number.year != 0 ? QStringLiteral("%1").arg(number.year % 100, 2, 10, QLatin1Char('0')) : QString();
    // The width of 7 only pads: 123 becomes "0000123", while a number of eight digits keeps all
    // eight and makes the code longer. The parts have no separators, so their order and widths are
    // what a reader of the code depends on.
    return prefObject(QStringLiteral("ZQTEPrefix"), Value()).toString() +
           QStringLiteral("%1").arg(number.number, 7, 10, QLatin1Char('0')) + year + PersonView(person).eigKdNr();
}

const QList<ProviderName> &personNames()
{
    // Built once on the first call and kept until the program ends, so the returned reference
    // stays valid. The handlers take everything from the output state passed to them, which lets
    // one list serve all documents. The prefixes "<K2" and "<K3" keep the further contacts' names
    // apart from the customer's own.
    static const QList<ProviderName> names =
        billingNames() + otherContactNames<&FormContext::person2>(QStringLiteral("<K2")) +
        otherContactNames<&FormContext::person3>(QStringLiteral("<K3")) + deliveryNames() + contactNames();
    return names;
}

} // namespace orv
