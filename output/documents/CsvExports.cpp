/*
 * Turns a list of documents into semicolon-separated text, one header line and then one line per
 * document, in one of three column layouts. Each layout is a table of names and templates that is
 * built once and then shared. For every document the export sets up a fresh output context, and
 * each column's value is worked out from a setting, a firm fallback or an expanded template before
 * it is escaped as a CSV field. The order of a table is the order of the columns in the file, for
 * header and rows alike.
 */
#include "output/documents/CsvExports.h"

#include "core/prefs/FirmOwner.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "documents/ClFaktur.h"
#include "documents/FakturContacts.h"
#include "documents/FakturDicView.h"
#include "output/documents/DocumentProviders.h"
#include "output/documents/PersonTextExpansion.h"
#include "output/engine/OutputState.h"

#include <QRegularExpression>
#include <algorithm>

namespace orv {

namespace {

// One column: its name, the template of its value, whether the value is
// always quoted (the DHL portal expects its text columns so) and, for the
// DHL sender, the setting that gives the value.
struct Column {
    const char *name;
    // Not read for a column that has a setting, which is why those entries leave it blank.
    const char *value;
    bool quoted = false;
    const char *setting = nullptr;
    // Either a template to expand or one of the two markers "plz" and "ort", which columnValue()
    // compares as text and answers with the firm's postcode or town.
    const char *fallback = nullptr; // the firm's own value while no sender setting is filled
    int maxLength = 0;              // cut to this many characters (0: no limit)
};

const QList<Column> &fakturColumns()
{
    static const QList<Column> columns{
        {"Status", "<FART>"},          {"Datum", "<FDATUM>"},         {"Fakt-Nr", "<FNR>"},
        {"Rech-Nr", "<FRECHNR>"},      {"Kunden-Nr.", "<KNUMMER>"},   {"Name", "<KNAME1>"},
        {"Keine Mwst", "<KNOMWST>"},   {"Land", "<KLAND>"},           {"Umst-ID", "<KUMSTID>"},
        {"Zahlungsart", "<FZAHLART>"}, {"Zahldatum", "<FGEZAHLTDATUM>"}, {"Bemerkung", "<FBEMERK>"},
        {"Netto", "<FNETTO>"},         {"Brutto", "<FBRUTTO>"},
    };
    return columns;
}

const QList<Column> &dhlColumns()
{
    // Quoting set to false does not forbid quotes: csvField() still adds them when the value
    // contains a semicolon or a quote.
    static const QList<Column> columns{
        {"Sendungsreferenz", "K: <KNUMMER> F: <FNR>"},
        {"Sendungsdatum", "<DATUM>"},
        {"Absender Name 1", "", true, "DHLAbsenderName1", "<LNAME1>"},
        {"Absender Name 2", "", true, "DHLAbsenderName2", "<LNAME2>"},
        {"Absender Name 3", "", true, "DHLAbsenderName3"},
        {"Absender Straße und Hausnummer", "", true, "DHLAbsenderStrasse", "<LSTRASSE>"},
        {"Absender PLZ", "", false, "DHLAbsenderPLZ", "plz"},
        {"Absender Ort", "", true, "DHLAbsenderOrt", "ort"},
        {"Absender Land", "DEU", true},
        {"Empfänger Name 1", "<KLIEFERNAME>", true},
        {"Empfänger Name 2", "<KLIEFERNAME2>", true},
        {"Empfänger Straße und Hausnummer", "<KLIEFERSTRASSE>", true},
        {"Empfänger PLZ", "<KLIEFERPLZ>", true},
        {"Empfänger Ort", "<KLIEFERSTADT>", true},
        {"Empfänger Land", "<KLIEFERLAND>"},
        {"Empfänger E-Mail", "<KLIEFEREMAIL>"},
        {"Gewicht", "<FGEWICHT/1000>"},
        {"Produkt- und Servicekennzeichnung", "V01PAK"},
        {"Abrechnungsnummer", "", false, "DHLAbrechnungsnummer"},
    };
    return columns;
}

const char *const kDpdNames =
    "Anrede;Firma;Vorname;Nachname;Land;PLZ;Ort;Straße;Hausnummer;Sendungsreferenz;Telefon;E-Mail;Adresszusatz;"
    "Bundesstaat;Wareninhalt;Gewicht;default;Sendungsreferenz 2;Versandprodukt;Zusatzleistungen;Anzahl Pakete "
    "Sendung;Zollwert;Währung;Frankatur;Pakettyp;Rechnungsnummer;Rechnungsdatum;SPRN;EORI-Nummer (Absender);UID "
    "(Empfänger);Bemerkung;WTNR;Anzahl Artikel;Länge;Breite;Höhe;Abstellort (Versender-ASG);Zustellinformation;"
    "Artikel;Herkunftsland;Nettogewicht;Bruttogewicht;Warenwert;Stück;Rechnungspositionsnummer;Warenwert "
    "(Höherversicherung);Warenart (Höherversicherung);Abteilung;Gebäude;Stockwerk;Vollständiger Name gemäß Ausweis;"
    "Telefon (ID-Check);Ausweisnummer;Zielnetzwerk;MRN-Nummer;Anrede (Absender);Firma (Absender);Vorname "
    "(Absender);Nachname (Absender);Land (Absender);PLZ (Absender);Ort (Absender);Straße (Absender);Hausnummer "
    "(Absender);Telefon (Absender);E-Mail (Absender);Bundesstaat (Absender);Proaktive Benachrichtigung - "
    "Nachrichtensprache;Proaktive Benachrichtigung - Benachrichtigung bei;Proaktive Benachrichtigung - E-Mail";

const QList<Column> &dpdColumns()
{
    static const QList<Column> columns = [] {
        // Static because Column keeps bare pointers into these byte arrays; with a local list they
        // would dangle once the lambda returns.
        static const QList<QByteArray> names = QByteArray(kDpdNames).split(';');
        // Matched to the names by position, so the first 16 names and these templates must stay in
        // step. Columns from index 16 on get an empty value but still appear in the header and in
        // each row.
        static const char *const values[16] = {"<KLIEFERANREDE,,10>",
                                               "<KLIEFERNAME,,50>",
                                               "<KLIEFERVORNAME,,35>",
                                               "<KLIEFERNACHNAME,,50>",
                                               "<KLIEFERLANDISO,,3>",
                                               "<KLIEFERPLZ,,10>",
                                               "<KLIEFERSTADT,,50>",
                                               "<KLIEFERSTRASSEOHNENR,,50>",
                                               "<KLIEFERHAUSNR,,8>",
                                               "K: <KNUMMER> F: <FNR>",
                                               "",
                                               "<KLIEFEREMAIL,,50>",
                                               "",
                                               "",
                                               "",
                                               "<FGEWICHTDPD,,4>"};
        QList<Column> list;
        for (qsizetype i = 0; i < names.size(); ++i)
            list.append(Column{names.at(i).constData(), i < 16 ? values[i] : ""});
        // Index 9 is the tenth name, "Sendungsreferenz". Its template joins two placeholders with
        // fixed text, so the limit is put on the whole expanded value.
        list[9].maxLength = 35; // the shipment reference
        return list;
    }();
    return columns;
}

const QList<Column> &columnsOf(CsvExportKind kind)
{
    switch (kind) {
    case CsvExportKind::Dhl: return dhlColumns();
    case CsvExportKind::Dpd: return dpdColumns();
    case CsvExportKind::Faktur: break;
    }
    return fakturColumns();
}

// The firm's postcode and town, from its one town line ("28195 Bremen").
QString ownerTownPart(bool postcode) { return postcode ? firmPostcode() : firmTown(); }

QString dhlSettingText(const char *setting)
{
    // Trimming makes a setting of nothing but spaces count as unfilled, both here and in
    // dhlSenderSet().
    return prefObject(QString::fromLatin1(setting), Value()).toString().trimmed();
}

// Whether the firm filled in any of the DHL sender settings: then they are
// taken as they stand, an empty one included.
bool dhlSenderSet()
{
    // The 11 characters compared are the full prefix "DHLAbsender". "DHLAbrechnungsnummer" does
    // not match, so filling in just the billing number leaves the firm's own sender address in
    // use.
    for (const Column &c : dhlColumns())
        if (c.setting && qstrncmp(c.setting, "DHLAbsender", 11) == 0 && !dhlSettingText(c.setting).isEmpty())
            return true;
    return false;
}

// Settings come first, then the firm's fallback, then the template. The result is raw text;
// escaping is left to csvField().
QString columnValue(OutputState &o, const Column &c)
{
    if (c.setting) {
        const QString set = dhlSettingText(c.setting);
        // One filled sender setting switches off the fallbacks of all the others, so the sender is
        // not mixed from two addresses. With just "DHLAbsenderOrt" filled, for example, "Absender
        // Name 1" stays empty instead of taking the firm's name.
        if (!set.isEmpty() || !c.fallback || dhlSenderSet())
            return set;
        if (qstrcmp(c.fallback, "plz") == 0 || qstrcmp(c.fallback, "ort") == 0)
            return ownerTownPart(qstrcmp(c.fallback, "plz") == 0);
        return expandInDefaultFace(o, QString::fromLatin1(c.fallback));
    }
    QString value = QString::fromUtf8(c.value);
    // Without a customer its placeholders stay empty rather than literal.
    static const QRegularExpression contactPlaceholder(QStringLiteral("<K[A-Z0-9]*(,[^>]*)?>"));
    // Must happen before the expansion. "K: <KNUMMER> F: <FNR>" keeps its fixed text and its
    // document number and loses just <KNUMMER>; the optional comma part of the pattern also
    // catches forms such as "<KLIEFERNAME,,50>".
    if (!o.context.person)
        value.remove(contactPlaceholder);
    // Fixed values such as "DEU" contain no placeholder and skip the expansion.
    const QString expanded = value.contains(u'<') ? expandInDefaultFace(o, value) : value;
    // Cut before csvField() runs, so added quotes do not count towards the limit and a doubled
    // quote cannot be split.
    return c.maxLength > 0 ? expanded.left(c.maxLength) : expanded;
}

} // namespace

QString csvExportFileWord(CsvExportKind kind)
{
    switch (kind) {
    case CsvExportKind::Dhl: return QStringLiteral("DHL");
    case CsvExportKind::Dpd: return QStringLiteral("DPD");
    case CsvExportKind::Faktur: break;
    }
    return QStringLiteral("Faktur");
}

QString csvExportName(CsvExportKind kind) { return csvExportFileWord(kind) + QStringLiteral(" Export"); }

// Gives one field that fits on a single line: line breaks turn into spaces, and quotes are added
// on request or when the content needs them.
QString csvField(const QString &value, bool quoted)
{
    QString v = value;
    // The pair goes first so that it yields one space; replaced singly, it would yield two.
    v.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    v.replace(u'\n', u' ').replace(u'\r', u' ').replace(QChar(0x2028), u' ').replace(QChar(0x2029), u' ');
    if (!quoted && !v.contains(u';') && !v.contains(u'"'))
        return v;
    // Inner quotes are doubled before the outer ones are added: a;"b" becomes "a;""b""". An empty
    // value with forced quoting gives a pair of quotes.
    v.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + v + u'"';
}

// The list is taken by value, so sorting it leaves the caller's order alone. An empty list gives
// the header line alone.
QString csvExportText(CsvExportKind kind, const ClFaktur &store, QList<qint64> documents)
{
    installDocumentProviders();
    const QList<Column> &columns = columnsOf(kind);
    QStringList header;
    // Names go out without csvField(), so a column name must not contain a semicolon, a quote or a
    // line break.
    for (const Column &c : columns)
        header << QString::fromUtf8(c.name);
    QString text = header.join(u';') + u'\n';
    // Rows follow the document index, not the order of selection; an index given twice gives two
    // rows.
    std::sort(documents.begin(), documents.end());
    for (const qint64 i : documents) {
        // An index outside the store is skipped without a row or a message.
        if (i < 0 || i >= store.count())
            continue;
        // New for each document, so that the address links set for one DPD row do not carry over
        // to the next.
        OutputState o;
        o.context.documentIndex = i;
        o.context.person = faktcontacts::persDicForLink(store.fakt(i).fPersLink());
        // Only the DPD file follows the document's own addresses; the others
        // show the contact's default delivery address.
        if (kind == CsvExportKind::Dpd && o.context.person) {
            const Dict d = store.faktDic(i);
            o.context.billingAddressLink = FakturDicView(d).rechAdrLink();
            o.context.deliveryAddressLink = FakturDicView(d).lieferIdx();
        }
        QStringList fields;
        for (const Column &c : columns)
            fields << csvField(columnValue(o, c), c.quoted);
        text += fields.join(u';') + u'\n';
    }
    return text;
}

} // namespace orv
