// The contact provider ("<K"): the customer's billing and delivery
// address with their fallbacks, two further contacts, the employee, bank
// data, statistics and the customer code of a document.
#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "contacts/PersonStore.h"
#include "contacts/ZahlartView.h"
#include "core/files/Pictures.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "documents/ClFaktur.h"
#include "output/documents/DocumentProviders.h"
#include "output/documents/RecordTexts.h"

namespace orv {

namespace {

// One address entry of a contact; no contact reads empty.
struct Adr {
    Dict p;
    qsizetype i = 0;
    QString v(const char *key) const { return p ? getPersAdrValue(p, QString::fromLatin1(key), i) : QString(); }
    QString name1() const { return nameFirstLast(v("Name1")); }
    QString name2() const { return nameFirstLast(v("Name2")); }
};

Adr resolved(const Dict &person, qint64 link, qsizetype fallback)
{
    if (!person)
        return {};
    qsizetype i = persAdrIdxForLink(person, link, fallback);
    const Dict p = getPersAdrDic(person, &i);
    return {p, i};
}

Adr billing(const OutputState &o) { return resolved(o.context.person, o.context.billingAddressLink, 0); }
Adr delivery(const OutputState &o)
{
    const qsizetype fallback = persAdrArray(o.context.person).count() > 1 ? 1 : 0;
    return resolved(o.context.person, o.context.deliveryAddressLink, fallback);
}
Adr main0(const Dict &person) { return {person, 0}; }

QString orElse(const QString &a, const QString &b) { return a.isEmpty() ? b : a; }

// The part of a stored name ("last<first") before or after the "<";
// none without a "<".
std::optional<QString> namePart(const QString &stored, bool last)
{
    const qsizetype at = stored.indexOf(u'<');
    if (at < 0)
        return std::nullopt;
    return last ? stored.left(at) : stored.mid(at + 1);
}

QString nameOf(const Adr &a, bool last)
{
    if (const auto part = namePart(a.v("Name1"), last))
        return *part;
    return namePart(a.v("Name2"), last).value_or(QString());
}

QString deliveryNamePart(const OutputState &o, bool last)
{
    const Adr b = billing(o);
    const QString stored = orElse(delivery(o).v("Name1"), b.v("Name1"));
    if (const auto part = namePart(stored, last))
        return *part;
    if (const auto part = namePart(b.v("Name2"), last))
        return *part;
    return stored;
}

QString deliveryStreet(const OutputState &o)
{
    return orElse(delivery(o).v("Strasse"), billing(o).v("Strasse")).trimmed();
}

QString deliveryCountry(const OutputState &o)
{
    const QString land = orElse(delivery(o).v("Land"), billing(o).v("Land"));
    if (land.isEmpty() && prefBool(QStringLiteral("VersandExportFelder"), false))
        return QStringLiteral("DEU");
    return land;
}

bool text(OutputState &o, Placeholder &ph, qsizetype e, const QString &value)
{
    putStringVar(o, ph, e, value);
    return true;
}

bool dateOf(OutputState &o, Placeholder &ph, qsizetype e, const std::optional<Date> &d)
{
    putDateVar(o, ph, e, d ? dayNumberOfDate(*d) : 0, !d);
    return true;
}

std::optional<Date> dicOptDate(const Dict &d, const QString &key)
{
    return dicHas(d, key) ? std::optional<Date>(dicDate(d, key)) : std::nullopt;
}

QString personKey(const OutputState &o, const char *key)
{
    return dicString(o.context.person, QString::fromLatin1(key));
}

// The same names for the second and third contact.
template <Dict FormContext::*Who> QList<ProviderName> otherContactNames(const QString &prefix)
{
    auto n = [&](const char *suffix) { return prefix + QString::fromLatin1(suffix); };
    return {
        {n("ANREDE"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return text(o, ph, e, main0(o.context.*Who).v("Titel")); }},
        {n("NAME1"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return text(o, ph, e, main0(o.context.*Who).name1()); }},
        {n("NAME2//"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return text(o, ph, e, orElse(main0(o.context.*Who).name2(), QStringLiteral("//")));
         }},
        {n("NAME2"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return text(o, ph, e, main0(o.context.*Who).name2()); }},
        {n("STRASSE"), [](OutputState &o, Placeholder &ph,
                          qsizetype e) { return text(o, ph, e, main0(o.context.*Who).v("Strasse")); }},
        {n("ORT"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             const Dict p = o.context.*Who;
             return text(o, ph, e, p ? getPersPlzOrt(p, 0) : QString());
         }},
        {n("LAND"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return text(o, ph, e, main0(o.context.*Who).v("Land")); }},
        {n("NUMMER"), [](OutputState &o, Placeholder &ph,
                         qsizetype e) { return text(o, ph, e, dicString(o.context.*Who, QStringLiteral("Nr"))); }},
    };
}

#define ORV_BILLING(NAME, KEY)                                                                                         \
    {                                                                                                                  \
        QStringLiteral(NAME),                                                                                          \
            [](OutputState &o, Placeholder &ph, qsizetype e) { return text(o, ph, e, billing(o).v(KEY)); }             \
    }
#define ORV_BILLING0(NAME, KEY)                                                                                        \
    {                                                                                                                  \
        QStringLiteral(NAME), [](OutputState &o, Placeholder &ph, qsizetype e) {                                       \
            return text(o, ph, e, orElse(billing(o).v(KEY), main0(o.context.person).v(KEY)));                          \
        }                                                                                                              \
    }
#define ORV_DELIVERY(NAME, KEY)                                                                                        \
    {                                                                                                                  \
        QStringLiteral(NAME),                                                                                          \
            [](OutputState &o, Placeholder &ph, qsizetype e) { return text(o, ph, e, delivery(o).v(KEY)); }            \
    }
#define ORV_DELIVERY_B(NAME, KEY)                                                                                      \
    {                                                                                                                  \
        QStringLiteral(NAME), [](OutputState &o, Placeholder &ph, qsizetype e) {                                       \
            return text(o, ph, e, orElse(delivery(o).v(KEY), billing(o).v(KEY)));                                      \
        }                                                                                                              \
    }
#define ORV_PERSON(NAME, KEY)                                                                                          \
    {                                                                                                                  \
        QStringLiteral(NAME),                                                                                          \
            [](OutputState &o, Placeholder &ph, qsizetype e) { return text(o, ph, e, personKey(o, KEY)); }             \
    }
#define ORV_STAFF(NAME, KEY)                                                                                           \
    {                                                                                                                  \
        QStringLiteral(NAME), [](OutputState &o, Placeholder &ph, qsizetype e) {                                       \
            return text(o, ph, e, main0(o.context.employee).v(KEY));                                                   \
        }                                                                                                              \
    }

QList<ProviderName> billingNames()
{
    return {
        ORV_PERSON("<KNUMMER", "Nr"),
        {QStringLiteral("<KANREDE2"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             const QString t = billing(o).v("Titel");
             return text(o, ph, e, t.isEmpty() ? t : t + QLatin1Char(' '));
         }},
        ORV_BILLING("<KANREDE", "Titel"),
        ORV_BILLING("<KNAME1_ORG", "Name1"),
        {QStringLiteral("<KNAME1"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return text(o, ph, e, billing(o).name1()); }},
        {QStringLiteral("<KFIRMA"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             const Adr b = billing(o);
             return text(o, ph, e, b.p && getPersAdrLong(b.p, b.i, QStringLiteral("IsFirma")) ? b.name1() : QString());
         }},
        {QStringLiteral("<KNAME2//"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return text(o, ph, e, orElse(billing(o).name2(), QStringLiteral("//")));
         }},
        {QStringLiteral("<KNAME2"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return text(o, ph, e, billing(o).name2()); }},
        {QStringLiteral("<KNACHNAME2"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return text(o, ph, e, namePart(billing(o).v("Name2"), true).value_or(QString()));
         }},
        {QStringLiteral("<KVORNAME2"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return text(o, ph, e, namePart(billing(o).v("Name2"), false).value_or(QString()));
         }},
        {QStringLiteral("<KNACHNAME"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return text(o, ph, e, nameOf(billing(o), true)); }},
        {QStringLiteral("<KVORNAME"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return text(o, ph, e, nameOf(billing(o), false)); }},
        ORV_BILLING("<KPOSITION", "Position"),
        ORV_BILLING("<KABTEILUNG", "Abteilung"),
        ORV_BILLING0("<KSTRASSE", "Strasse"),
        ORV_BILLING0("<KPLZ", "PLZ"),
        ORV_BILLING0("<KSTADT", "Ort"),
        ORV_BILLING0("<KLAND", "Land"),
        {QStringLiteral("<KORT"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             const Adr b = billing(o);
             QString t = b.p ? getPersPlzOrt(b.p, b.i) : QString();
             if (t.size() < 2 && o.context.person)
                 t = getPersPlzOrt(o.context.person, 0);
             return text(o, ph, e, t);
         }},
        ORV_BILLING("<KTEL", "Telefon"),
        ORV_BILLING("<KFAX", "Fax"),
        ORV_BILLING("<KMOBIL", "Mobil"),
        ORV_BILLING("<KPRIV", "Privat"),
        ORV_BILLING("<KEMAIL", "E-Mail"),
        ORV_BILLING("<KRECHEMAIL", "RechE-Mail"),
        {QStringLiteral("<KTXTANR"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // A contact without a salutation of its own is still greeted:
             // the letter's text goes on after the comma in lower case.
             const Adr b = billing(o);
             const QString salutation = b.v("Anrede");
             return text(o, ph, e,
                         b.p && salutation.trimmed().isEmpty() ? QStringLiteral("Sehr geehrte Damen und Herren,")
                                                               : salutation);
         }},
        {QStringLiteral("<KBILD"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             const Adr b = billing(o);
             const QByteArray png =
                 b.p ? pictureBytes(b.p, kPersonPicture, dicLong(b.p, reckey::kLink), b.i) : QByteArray();
             putImageVar(o, ph, e, png, QStringLiteral("png"), png.isEmpty());
             return true;
         }},
        ORV_BILLING("<KZEICHEN", "IhrZeichen"),
        {QStringLiteral("<KGEBURT"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             const Adr b = billing(o);
             return dateOf(o, ph, e, b.p ? getPersGeburtstag(b.p, b.i) : std::nullopt);
         }},
    };
}

QList<ProviderName> deliveryNames()
{
    return {
        {QStringLiteral("<KLIEFERANREDE2"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             const QString t = orElse(delivery(o).v("Titel"), billing(o).v("Titel"));
             return text(o, ph, e, t.isEmpty() ? t : t + QLatin1Char(' '));
         }},
        ORV_DELIVERY_B("<KLIEFERANREDE", "Titel"),
        {QStringLiteral("<KLIEFERNAME2"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             const Adr d = delivery(o);
             const bool nameless = d.v("Name1").isEmpty() && d.v("Name2").isEmpty();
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
        ORV_DELIVERY("<KLIEFERPOSITION", "Position"),
        ORV_DELIVERY("<KLIEFERABTEILUNG", "Abteilung"),
        {QStringLiteral("<KLIEFERSTRASSEOHNENR"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             if (!o.context.person)
                 return false;
             const QString street = deliveryStreet(o);
             return text(o, ph, e, street.left(street.size() - houseNumber(street).size()).trimmed());
         }},
        {QStringLiteral("<KLIEFERSTRASSE"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return bool(o.context.person) && text(o, ph, e, orElse(delivery(o).v("Strasse"), billing(o).v("Strasse")));
         }},
        {QStringLiteral("<KLIEFERHAUSNR"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return bool(o.context.person) && text(o, ph, e, houseNumber(deliveryStreet(o)));
         }},
        {QStringLiteral("<KLIEFERORT"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             if (!o.context.person)
                 return false;
             const Adr d = delivery(o), b = billing(o);
             return text(o, ph, e,
                         QStringLiteral("%1 %2").arg(orElse(d.v("PLZ"), b.v("PLZ")), orElse(d.v("Ort"), b.v("Ort"))));
         }},
        ORV_DELIVERY_B("<KLIEFERPLZ", "PLZ"),
        ORV_DELIVERY_B("<KLIEFERSTADT", "Ort"),
        {QStringLiteral("<KLIEFERLANDISO"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return bool(o.context.person) && text(o, ph, e, countryFromName(deliveryCountry(o)));
         }},
        {QStringLiteral("<KLIEFERLAND"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return bool(o.context.person) && text(o, ph, e, deliveryCountry(o));
         }},
        ORV_DELIVERY("<KLIEFERTEL", "Telefon"),
        ORV_DELIVERY("<KLIEFERMOBIL", "Mobil"),
        ORV_DELIVERY("<KLIEFERTXTANR", "Anrede"),
        ORV_DELIVERY("<KLIEFERZEICHEN", "IhrZeichen"),
        ORV_DELIVERY_B("<KLIEFEREMAIL", "E-Mail"),
    };
}

QList<ProviderName> contactNames()
{
    return {
        ORV_PERSON("<KURL", "Url"),
        ORV_PERSON("<KBEMERK1", "Bemerk1"),
        ORV_PERSON("<KBEMERK2", "Bemerk2"),
        {QStringLiteral("<KINFOFIX"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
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
             const Array groups = dicArray(ClPerson::adr4c()->baseDic(), QStringLiteral("GroupArray"));
             return text(o, ph, e, o.context.person ? groupNamesPlain(groups, o.context.person) : QString());
         }},
        {QStringLiteral("<KZAHLART"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             const qint64 link = dicLong(o.context.person, QStringLiteral("ZahlartLink"));
             return text(o, ph, e,
                         o.context.person ? dicString(getZahlartForLink(link), QStringLiteral("Name")) : QString());
         }},
        {QStringLiteral("<KERINNERUNG"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return dateOf(o, ph, e, dicOptDate(o.context.person, QStringLiteral("RemindTime")));
         }},
        ORV_PERSON("<KUMSTID", "UmstId"),
        {QStringLiteral("<KNOMWST"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return text(o, ph, e,
                         dicBool(o.context.person, QStringLiteral("NoMwst")) ? QStringLiteral("Ja")
                                                                             : QStringLiteral("Nein"));
         }},
        ORV_PERSON("<KEIGNR", "EigKdNr"),
        {QStringLiteral("<KKTOINHABER"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return text(o, ph, e, orElse(personKey(o, "Inhaber"), main0(o.context.person).name1()));
         }},
        ORV_PERSON("<KBANK", "Bank"),
        ORV_PERSON("<KBLZ", "BLZ"),
        ORV_PERSON("<KBIC", "BLZ"),
        ORV_PERSON("<KKTONR", "Konto"),
        ORV_PERSON("<KIBAN", "Konto"),
        {QStringLiteral("<KUMSATZ"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             putMoneyVar(o, ph, e, dicLongLong(o.context.person, QStringLiteral("Umsatz")));
             return true;
         }},
        {QStringLiteral("<KGEWINN"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             putMoneyVar(o, ph, e, dicLongLong(o.context.person, QStringLiteral("Gewinn")));
             return true;
         }},
        {QStringLiteral("<KKAEUFE"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             putLongVar(o, ph, e, dicLong(o.context.person, QStringLiteral("Käufe")));
             return true;
         }},
        {QStringLiteral("<KDATUM"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return dateOf(o, ph, e, dicOptDate(o.context.person, QStringLiteral("LastBuy")));
         }},
        ORV_PERSON("<KFAINTERN", "Bemerk2"),
        {QStringLiteral("<KANSPRECH"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return text(o, ph, e, billing(o).name2()); }},
        {QStringLiteral("<KSEPAMANDAT"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             const qint64 kind = dicLong(o.context.person, QStringLiteral("Einzugsart"));
             return text(o, ph, e,
                         kind == 2   ? QStringLiteral("Abbuchung")
                         : kind == 1 ? QStringLiteral("Bankeinzug")
                                     : QStringLiteral("Keine Lastschrift"));
         }},
        {QStringLiteral("<ZQTEBarcode"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             if (o.context.documentIndex < 0)
                 return false;
             putBarcode128(o, ph, e, customerCodeText(o.context.documentIndex, o.context.person));
             return true;
         }},
        {QStringLiteral("<ZQTEText"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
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
        ORV_STAFF("<KMITARBEITERTEL", "Telefon"),
        ORV_STAFF("<KMITARBEITERFAX", "Fax"),
        ORV_STAFF("<KMITARBEITERMOBIL", "Mobil"),
        ORV_STAFF("<KMITARBEITEREMAIL", "E-Mail"),
        {QStringLiteral("<KMITARBEITERURL"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return text(o, ph, e, dicString(o.context.employee, QStringLiteral("Url")));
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

QString customerCodeText(qint64 documentIndex, const Dict &person)
{
    ClFaktur &store = *ClFaktur::adr4c();
    const qint32 rechNr =
        documentIndex >= 0 && documentIndex < store.count() ? store.fakt(documentIndex).fRech_nr() : 0;
    return prefObject(QStringLiteral("ZQTEPrefix"), Value()).toString() +
           QStringLiteral("%1").arg(rechNr, 7, 10, QLatin1Char('0')) + dicString(person, QStringLiteral("EigKdNr"));
}

const QList<ProviderName> &personNames()
{
    static const QList<ProviderName> names =
        billingNames() + otherContactNames<&FormContext::person2>(QStringLiteral("<K2")) +
        otherContactNames<&FormContext::person3>(QStringLiteral("<K3")) + deliveryNames() + contactNames();
    return names;
}

} // namespace orv
