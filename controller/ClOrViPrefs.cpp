/*
 * Builds the pages of the firm's settings window and moves values between its controls, the
 * preferences and the firm's live state. One table ties most controls to their preference keys:
 * the page builders look rows up by control name, opening fills the controls from it, and OK
 * checks the entries first and then writes them back. Settings the table can't describe, such as
 * the VAT rates or the address book sync, have their own lines in both directions. Currency, line
 * distance and folder changes take effect at once, before OK. Protected settings are written only
 * while their controls are unlocked. OK ends with a save of preferences and data files together.
 */
#include "controller/ClOrViPrefs.h"
#include "core/ui/TradeModules.h"

#include "articles/ArtikelStore.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/Konten.h"
#include "contacts/ClPerson.h"
#include "contacts/ui/AddressBookActions.h"
#include "contacts/ui/PersonMenus.h"
#include "controller/ClOrVi.h"
#include "controller/ClPrefTableBox.h"
#include "controller/DataPasswordChange.h"
#include "controller/FirmNameTyped.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/files/Bookmarks.h"
#include "core/locale/Localizable.h"
#include "core/money/AmountText.h"
#include "core/money/Currency.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/text/DisplayPath.h"
#include "core/text/Format.h"
#include "core/ui/Fields.h"
#include "core/ui/MoneyFields.h"
#include "core/ui/Panels.h"
#include "core/ui/PathLabel.h"
#include "documents/BankHandoverChecks.h"
#include "documents/import/ShopOrderFetch.h"
#include "framework/ListFunctions.h"
#include "framework/ui/ClBase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>

namespace orv {

namespace {

using Items = QList<std::pair<QString, qint64>>;

// Looks a row up by its control name, comparing the text and not the pointer, so the page builders
// can pass plain literals. A name that has no row is a programming error: it stops a build with
// assertions on, and elsewhere yields an empty row that belongs to no preference.
const PrefControl &controlNamed(const char *name)
{
    for (const PrefControl &c : ClOrViPrefs::firmControls())
        if (qstrcmp(c.control, name) == 0)
            return c;
    // Static because the function returns a reference: a local row would be gone when the caller
    // reads it. NoStore and the empty key keep a mistyped name from being tied to a real setting.
    static const PrefControl none{"", "", PrefKind::Text, 0, PrefStore::NoStore};
    Q_ASSERT_X(false, "controlNamed", name);
    return none;
}

// The label has no parent yet; it gets one when the caller's row layout goes into the form. The
// text stays empty until the window is opened and the folder paths are set.
PathLabel *pathLabel(const QString &name)
{
    auto *label = new PathLabel;
    label->setObjectName(name);
    return label;
}

// Makes a narrow number field outside addControl, for rows that hold several widgets or have a
// label that changes. Where the name equals a control name of the table, that name is the only
// link between the field and its row, so both must be renamed together.
QLineEdit *smallField(const QString &name)
{
    auto *field = new QLineEdit;
    field->setObjectName(name);
    field->setMaximumWidth(90);
    return field;
}

// Picture sizes outside 64 to 512 are not refused at OK but pulled to the nearer limit. The label
// of the field on the page "Allgemein" states the same two numbers and must follow a change here.
constexpr qint64 kMinPixel = 64;
constexpr qint64 kMaxPixel = 512;
// The first size that brings up the note about the memory per picture: 256 pixels pass silently,
// 257 ask.
constexpr qint64 kAskPixelFrom = 257;

// The lists whose amounts follow the main currency, in the order they are redrawn.
const char *const kCurrencyLists[] = {"Buchungen", "Personen", "Artikel", "Regel", "Fakturierung"};
// These two are redrawn only after the accounts have been recalculated, unlike the lists above,
// which are redrawn before. A list whose amounts depend on that recalculation belongs here.
const char *const kCurrencyListsAfterKonten[] = {"AfA", "Pexo Buchungen"};

} // namespace

// Each row gives the control's name, the preference key, the kind of value, the default and, where
// needed, the store and a German help text. Adding a row is only half of a new setting: a page
// builder must also place the control, or the checks at OK find no widget for it and pass over it.
// The row order is the order of those checks, so of two wrong entries the one in the earlier row
// is reported.
const QList<PrefControl> &ClOrViPrefs::firmControls()
{
    using K = PrefKind;
    // P and N keep rows with a help text short: the fields of a row are given by position, so the
    // store has to be spelled out before the text can follow.
    constexpr PrefStore P = PrefStore::Prefs;
    constexpr PrefStore N = PrefStore::NoStore;
    // Built once at the first call and kept for the whole run. controlNamed hands out references
    // into this list, so it must not be rebuilt or changed later.
    static const QList<PrefControl> table = {
        // the firm's own data: sender, footer, e-invoice seller, bank files, mails
        {"ownerFirmaField", "OwnerFirma", K::Text, 0, PrefStore::NoStore},
        {"ownerVornameField", "OwnerVorname", K::Text, 0, PrefStore::NoStore},
        {"ownerNachnameField", "OwnerNachname", K::Text, 0, PrefStore::NoStore},
        {"ownerZusatzField", "OwnerZusatz", K::Text, 0, PrefStore::NoStore},
        {"ownerStreetField", "OwnerStreet", K::Text, 0, PrefStore::NoStore},
        {"ownerOrtField", "OwnerOrt", K::Text, 0, PrefStore::NoStore},
        {"ownerCountryField", "OwnerCountry", K::Text, 0, PrefStore::NoStore},
        {"ownerTelField", "OwnerTel", K::Text, 0, PrefStore::NoStore},
        {"ownerFaxField", "OwnerFax", K::Text, 0, PrefStore::NoStore},
        {"ownerMobilField", "OwnerMobil", K::Text, 0, PrefStore::NoStore},
        {"ownerEmailField", "OwnerEmail", K::Text, 0, PrefStore::NoStore},
        {"ownerSteuerField", "OwnerSteuer", K::Text, 0, PrefStore::NoStore},
        // VAT, currencies, interest
        {"EuroFaktorField", "EuroFaktor", K::Decimal, 0},
        {"symEuroField", "SymbolEuro", K::Text, 0, PrefStore::NoStore},
        {"symDMField", "SymbolCHF", K::Text, 0, PrefStore::NoStore},
        {"verzugsZinsField", "VerzugsZins", K::Hundredths, 0},
        // general, pictures, bookkeeping
        {"defaultWithoutAltCheck", "DefaultWithoutAlt", K::Check, 0},
        {"noFristVorbeiCheck", "NoFristVorbeiFilter", K::Check, 0},
        {"picPixelField", "PicPixel", K::Integer, 128},
        {"picsOnDiskCheck", "PicsOnDisk", K::Check, 0},
        {"buchenPopup", "SofortBuchen", K::TagPopup, 0},
        {"debitorBuchungCheck", "DebitorBuchung", K::Check, 0},
        // household bookings: halved in sums, the halves on two accounts
        {"haushaltBuchungenCheck", "HaushaltBuchungen", K::Check, 0, P,
         "Buchungen mit dem Merkmal „Haushalt“ zählen in Summen und Salden zur Hälfte (Schalter „Brutto Haushalt“ "
         "der Kontenliste); die andere Hälfte geht auf das Haushaltskonto."},
        {"haushaltKonto1Popup", "HaushaltKonto1", K::TagPopup, 0, N,
         "Geldkonto, das bis zum Wechseltag die Hälfte jeder Haushaltsbuchung erhält."},
        {"haushaltKonto2Popup", "HaushaltKonto2", K::TagPopup, 0, N,
         "Geldkonto, das nach dem Wechseltag die Hälfte jeder Haushaltsbuchung erhält (bei Einnahmen abgezogen)."},
        {"haushaltWechselTagField", "HaushaltWechselTag", K::Date, 0, N,
         "Letzter Tag, an dem die Hälften auf das erste Haushaltskonto gehen; leer: alle auf das zweite."},
        {"haushaltNrField", "HaushaltNr", K::Integer, 0, N,
         "Zahl, die der Platzhalter <BHAUSHALT bei Haushaltsbuchungen ausgibt (bei anderen Buchungen 0)."},
        // address book and contacts
        {"importNewAABPersCheck", "ImportNewAABPers", K::Check, 0},
        {"adressbuchOrdnerField", "AdressbuchOrdner", K::Text, 0, PrefStore::NoStore},
        {"fritzboxAdresseField", "FritzboxAdresse", K::Text, 0, PrefStore::NoStore},
        {"checkDoublette", "CheckDoublette", K::Check, 1},
        {"persRemindPopup", "ShowPersRemind", K::TagPopup, 1},
        {"aabImmerFirmaCheck", "AABImmerFirma", K::Check, 0, P,
         "Jeder Adressbuch-Eintrag wird als Firma übernommen: Name 1 ist die Organisation, Name 2 die Person."},
        {"aabSalutationPropertyField", "AABSalutationProperty", K::Text, 0, N,
         "Name der vCard-Eigenschaft, in der die Anrede steht (als „X-…“ geschrieben); leer: "
         "de.orvidan.salutation."},
        // articles
        {"artklDKlickCheck", "ArtklDKlick", K::Check, 0},
        {"nettoCheck", "DefaultNetto", K::Check, 0},
        {"gewinnProzAufEKCheck", "GewinnProzAufEK", K::Check, 0},
        {"scannerIsbnCheck", "ScannerIsbn", K::Check, 0, P,
         "Der Scanner liest ISBN und sucht sie in den Bestellnummern der Lieferanten statt in der EAN."},
        {"gebindeStattLagerortCheck", "GebindeStattLagerort", K::Check, 0, P,
         "Der Artikel zeigt „Gebinde“ statt der Einheit, „MVP“ statt VK 5 und „Menge“ statt des Lagerorts; "
         "die Liste bietet die Spalte „Gebinde“."},
        {"autorProvisionCheck", "AutorProvision", K::Check, 0, P,
         "Die zweite Lieferantenzeile ist der Autor: ihr Feld „Prov. in %“ hält seine Provision."},
        {"neuerLiefEkBruttoCheck", "NeuerLiefEkBrutto", K::Check, 0, P,
         "Ein neuer Lieferant eines Artikels erhält Einkaufspreise mit MwSt."},
        {"artklImportNrAbgleichCheck", "ArtklImportNrAbgleich", K::Check, 0, P,
         "Der Text-Import ordnet die Zeilen den Artikeln nach ihrer Nummer zu (Nummer, Bezeichnung, Einkaufspreis "
         "in Cent, durch Tabulatoren getrennt)."},
        {"bundleVkBehaltenCheck", "BundleVkBehalten", K::Check, 0, P,
         "Beim Neuberechnen einer Stückliste bleibt ihr Verkaufspreis 1 stehen."},
        // documents
        {"startStatusPopup", "StartStatus", K::IndexPopup, 0},
        {"mitgliederCheck", "DefaultChilds", K::Check, 0},
        {"startArtklNrField", "StartArtklNr", K::Text, 0, N,
         "Nummer des Artikels, den jedes neue Formular als erste Zeile erhält; leer: keiner."},
        {"unserZeichenField", "UnserZeichen", K::Text, 0, PrefStore::NoStore},
        {"gewichtCheck", "DefaultGewicht", K::Check, 0},
        {"fristAngebotField", "FristAngebot", K::Integer, 0},
        {"rabatt1ProzField", "Rabatt1Proz", K::Hundredths, 0},
        {"rabatt1SumField", "Rabatt1Sum", K::MoneyAmount, 0},
        {"rabatt2ProzField", "Rabatt2Proz", K::Hundredths, 0},
        {"rabatt2SumField", "Rabatt2Sum", K::MoneyAmount, 0},
        {"closeFormulareCheck", "CloseFormulare", K::Check, 0},
        {"warnArtikelInsertCheck", "WarnArtikelInsert", K::Check, 1},
        {"rappenRundenCheck", "RappenRunden", K::Check, 0},
        {"defaultManuellCheck", "DefaultArtklManuell", K::Check, 0},
        {"warnStatusPopup", "WarnMahnung", K::IndexPopup, 3},
        {"zoomFaktorField", "FormZoomFaktor", K::Decimal, 0},
        {"mahnungZeilenOptionalCheck", "MahnungZeilenOptional", K::Check, 0, P,
         "In Erinnerungen und Mahnungen sind die Artikelzeilen optional: das Format kann sie weglassen."},
        {"zqtePrefixField", "ZQTEPrefix", K::Text, 0, N,
         "Vorsatz der Kunden-Kennung im Platzhalter <ZQTE (vor Rechnungsnummer und eigener Kundennummer)."},
        {"senderEmailAddressField", "SenderEmailAddress", K::Text, 0, PrefStore::NoStore},
        // print layout
        {"borderLeftField", "BorderLeft", K::Integer, 0},
        {"borderTopField", "BorderTop", K::Integer, 0},
        {"borderRightField", "BorderRight", K::Integer, 0},
        {"borderBottomField", "BorderBottom", K::Decimal, 20.0},
        {"linesZollField", "LinesZoll", K::Decimal, 0},
        {"spaltenZollField", "SpaltenZoll", K::Decimal, 0},
        {"showFormularInternCheck", "showFormularIntern", K::Check, 0, P,
         "Nur im Wartungsmodus: jede Zeile der Ausgabe zeigt Art, Nummer und Höhe."},
        // e-invoice seller
        {"xrechUseCheck", "XRechUse", K::Check, 0},
        {"xrechNameField", "XRechName", K::Text, 0, PrefStore::NoStore},
        {"xrechStreetField", "XRechStreet", K::Text, 0, PrefStore::NoStore},
        {"xrechPLZField", "XRechPLZ", K::Text, 0, PrefStore::NoStore},
        {"xrechOrtField", "XRechOrt", K::Text, 0, PrefStore::NoStore},
        {"xrechLandField", "XRechLand", K::Text, 0, PrefStore::NoStore},
        {"xrechKtoInhaberField", "XRechKtoInhaber", K::Text, 0, PrefStore::NoStore},
        {"xrechKtoIBANField", "XRechKtoIBAN", K::Text, 0, PrefStore::NoStore},
        {"xrechMailField", "XRechEmail", K::Text, 0, PrefStore::NoStore},
        {"xrechTelField", "XRechTel", K::Text, 0, PrefStore::NoStore},
        {"xrechUmstIDField", "XRechUmstID", K::Text, 0, PrefStore::NoStore},
        // order import
        {"orderImportFormatPopup", "OrderImportFormat", K::TagPopup, 0},
        {"shopXmlServiceUrlField", "ShopXmlServiceUrl", K::Text, 0, PrefStore::NoStore},
        {"salesReportKdNrField", "SalesReportKdNr", K::Text, 0, PrefStore::NoStore},
        {"salesReportRabProzField", "SalesReportRabProz", K::Decimal, 55.0},
        {"did2AduruShopCheck", "Did2AduruShop", K::Check, 0, P,
         "Web-to-Print-Shop: der Import sucht Kunden nur unter den Kundennummern bis 69999."},
        // the trade modules (core/ui/TradeModules.h)
        {"pramselModulCheck", "PramselModul", K::Check, 0},
        {"radhandelModulCheck", "RadhandelModul", K::Check, 0},
        {"mischungenModulCheck", "MischungenModul", K::Check, 0},
        {"verlagModulCheck", "VerlagModul", K::Check, 0},
        {"nutzenRechnerUrlField", "NutzenRechnerURL", K::Text, 0, PrefStore::NoStore},
        {"pexoModulCheck", "PexoModul", K::Check, 0, P,
         "Die Vorschau der PDF-Seiten nimmt die Grafiken der Formular-Formate (Seite 1 und Seiten 2 - n) statt der "
         "des Formats."},
        {"vostekModulCheck", "VostekModul", K::Check, 0, P,
         "Gutscheine: ein Formular mit der Zahlungsart 2 erhält das dritte Formular-Format."},
        {"bankXSkontoModusCheck", "BankXSkontoModus", K::Check, 0, P,
         "Die Übergabe an das Bankprogramm zieht Skonto ab; die markierten Formulare brauchen dann denselben "
         "Skontosatz."},
        // the sender and billing number of the DHL shipping export
        {"dhlAbsenderName1Field", "DHLAbsenderName1", K::Text, 0, PrefStore::NoStore},
        {"dhlAbsenderName2Field", "DHLAbsenderName2", K::Text, 0, PrefStore::NoStore},
        {"dhlAbsenderName3Field", "DHLAbsenderName3", K::Text, 0, PrefStore::NoStore},
        {"dhlAbsenderStrasseField", "DHLAbsenderStrasse", K::Text, 0, PrefStore::NoStore},
        {"dhlAbsenderPLZField", "DHLAbsenderPLZ", K::Text, 0, PrefStore::NoStore},
        {"dhlAbsenderOrtField", "DHLAbsenderOrt", K::Text, 0, PrefStore::NoStore},
        {"dhlAbrechnungsnummerField", "DHLAbrechnungsnummer", K::Text, 0, PrefStore::NoStore},
        {"versandExportFelderCheck", "VersandExportFelder", K::Check, 0, P,
         "Versand-Exporte: ein leeres Lieferland wird „DEU“; <FGEWICHT eines Formulars ohne Gewicht gibt die "
         "Bemerkung 2 des Kunden aus."},
        // the bicycle-trade module: DTAUS sender, statement mails, supplier names
        {"pexoDTAUSNameField", "PexoDTAUSName", K::Text, 0, PrefStore::NoStore},
        {"pexoDTAUSBLZField", "PexoDTAUSBLZ", K::Text, 0, PrefStore::NoStore},
        {"pexoDTAUSKontoField", "PexoDTAUSKonto", K::Text, 0, PrefStore::NoStore},
        {"pexoEmailSignaturField", "PexoEmailSignatur", K::Text, 0, PrefStore::NoStore},
        {"pexoLieferantName80003Field", "PexoLieferantName80003", K::Text, 0, PrefStore::NoStore},
        {"pexoLieferantName81400Field", "PexoLieferantName81400", K::Text, 0, PrefStore::NoStore},
        {"pexoLieferantName81410Field", "PexoLieferantName81410", K::Text, 0, PrefStore::NoStore},
        {"pexoLieferantName81500Field", "PexoLieferantName81500", K::Text, 0, PrefStore::NoStore},
        {"pexoLieferantName81700Field", "PexoLieferantName81700", K::Text, 0, PrefStore::NoStore},
        {"pexoLieferantName81930Field", "PexoLieferantName81930", K::Text, 0, PrefStore::NoStore},
        // numbering
        {"BuchNr1NewYearCheck", "BuchNr1NewYear", K::Check, 1},
        {"nextBuchNrField", "NextBuchNr", K::Integer, 1},
        {"nextPersNrField", "NextPersNr", K::Integer, 0},
        {"presetArtklNrCheck", "PresetArtklNr", K::Check, 0},
        {"nextArtklNrField", "NextArtklNr", K::Integer, 0},
        {"FaktNr1NewYearCheck", "FaktNr1NewYear", K::Check, 1},
        {"nextFaktNrField", "NextFaktNr", K::Integer, 1},
        {"nextRechNrField", "NextRechNr", K::Integer, 1},
        {"gutschriftRechNrCheck", "GutschriftRechNr", K::Check, 0},
        // e-mail program
        {"emailClientPopup", "EmailClient", K::TagPopup, 0},
        // the data password's rules and the staff member (protected settings)
        {"buchOnlyWithPWCheck", "BuchOnlyWithPW", K::Check, 0, PrefStore::Secure},
        {"formEditOnlyWithPWCheck", "FormEditOnlyWithPW", K::Check, 0, PrefStore::Secure},
        {"startOnlyWithPWCheck", "StartOnlyWithPW", K::Check, 0, PrefStore::Secure},
        {"showOnlyMARecordsCheck", "ShowOnlyMARecords", K::Check, 0, PrefStore::Secure},
    };
    return table;
}

// Builds all pages once; values come later, at each openPreferences, so nothing here reads a
// preference of the firm. The calls run in the order in which the pages are added.
ClOrViPrefs::ClOrViPrefs(ClOrVi *controller, QWidget *parent) : ClPrefPanel(parent), OrVi(controller)
{
    modulName = QStringLiteral("Preferences");
    setWindowTitle(fmt("%@ / Einstellungen", g.displayName));
    buildFirmPage();
    buildMoneyPage();
    buildGeneralPages();
    buildDocumentPages();
    buildPasswordPage();
    // Comes before the ties below because they name radhandelModulCheck, the check box that this
    // page creates.
    buildModulePage();
    // The bicycle trade's pages (the BAG page comes with the trade's module).
    tiePageToModule(QStringLiteral("Radhandel"), QStringLiteral("radhandelModulCheck"));
    // The page is named by its title here, as is "Radhandel" above. A changed title in the place
    // where the page is built has to be changed here too, or the tie no longer names that page.
    tiePageToModule(QStringLiteral("BAG-Abrechnung"), QStringLiteral("radhandelModulCheck"));
    // Room for the longest page's labels and fields on a 1366×768 screen.
    resize(880, 600);
}

// Gathers what the firm says about itself on one page, although the values sit under two groups of
// keys. The VAT number, the IBAN and the account holder are rows of the e-invoice group, and the
// page "E-Rechnung" leaves them out so that no control exists twice.
void ClOrViPrefs::buildFirmPage()
{
    QFormLayout *form = addPage(QStringLiteral("Firma"));
    auto *note = new QLabel(QStringLiteral("Absender, Fußzeile und Unterschrift der Formulare, die E-Rechnung, "
                                           "die SEPA-Dateien und die E-Mails nehmen diese Angaben."));
    note->setWordWrap(true);
    form->addRow(note);
    // Each pair holds a control name of the table and its label; the order of the pairs is the
    // order on the page. The labels go through fromUtf8 because some hold umlauts or ß.
    for (const auto &[name, label] :
         {std::pair{"ownerFirmaField", "Firma:"}, std::pair{"ownerVornameField", "Vorname des Inhabers:"},
          std::pair{"ownerNachnameField", "Nachname des Inhabers:"}, std::pair{"ownerZusatzField", "Zusatz:"},
          std::pair{"ownerStreetField", "Straße und Hausnummer:"}, std::pair{"ownerOrtField", "PLZ und Ort:"},
          std::pair{"ownerCountryField", "Land:"}, std::pair{"ownerTelField", "Telefon:"},
          std::pair{"ownerFaxField", "Fax:"}, std::pair{"ownerMobilField", "Mobil:"},
          std::pair{"ownerEmailField", "E-Mail:"}, std::pair{"ownerSteuerField", "Steuernummer:"},
          std::pair{"xrechUmstIDField", "USt-IdNr.:"}, std::pair{"xrechKtoIBANField", "IBAN:"},
          std::pair{"xrechKtoInhaberField", "Kontoinhaber (leer: die Firma):"}})
        addControl(form, QString::fromUtf8(label), controlNamed(name));
    // The letterhead (logo) belongs to the print formats.
    auto *letterhead = new QPushButton(QStringLiteral("Briefbogen und Formate …"));
    letterhead->setObjectName(QStringLiteral("firmFormats"));
    form->addRow(letterhead);
    // Leads to the same function as the formats button on the page "Formulare".
    connect(letterhead, &QPushButton::clicked, this, [this] { formatAnpassen(); });
}

// Holds the tax rates and the two currencies. Apart from the factor and the interest, these
// controls need code of their own: the rates live in firmState.vatTable, and the main currency is
// a flag of firmState, not a row of the table.
void ClOrViPrefs::buildMoneyPage()
{
    QFormLayout *form = addPage(QStringLiteral("MwSt/Währung"));
    // Slots count from 1 to 6 and index both the fields and firmState.vatTable directly, so entry
    // 0 is left alone. The loops in openPreferences and ok use the same range, and all three have
    // to change together.
    for (int slot = 1; slot <= 6; ++slot) {
        mwstsatzField[slot] = smallField(QStringLiteral("mwstsatz%1Field").arg(slot));
        form->addRow(QStringLiteral("MwSt-Satz %1 (%):").arg(slot), mwstsatzField[slot]);
    }
    // The cast is unchecked and relies on the row's kind: a Text row is edited in a line edit.
    // Changing the kind of a row means checking each cast of its control in these builders.
    symEuroField =
        static_cast<QLineEdit *>(addControl(form, QStringLiteral("Symbol des Euro:"), controlNamed("symEuroField")));
    symDMField = static_cast<QLineEdit *>(
        addControl(form, QStringLiteral("Symbol der zweiten Währung:"), controlNamed("symDMField")));
    addControl(form, QStringLiteral("Zweite Währung je Euro:"), controlNamed("EuroFaktorField"));
    curHauptPopup = new QComboBox;
    curHauptPopup->setObjectName(QStringLiteral("curHauptPopup"));
    form->addRow(QStringLiteral("Hauptwährung:"), curHauptPopup);
    addControl(form, QStringLiteral("Verzugszinsen (%):"), controlNamed("verzugsZinsField"));
    // textEdited reports only what the user types, not setText. This matters because changeCurSym
    // writes both symbols: with textChanged, filling the first field at opening would store
    // whatever the second one held at that moment.
    connect(symEuroField, &QLineEdit::textEdited, this, [this] { changeCurSym(); });
    connect(symDMField, &QLineEdit::textEdited, this, [this] { changeCurSym(); });
    // activated is sent for a choice by the user only. changeCurSym refills this menu while a
    // symbol is being typed, and that refill must not count as a change of the main currency.
    connect(curHauptPopup, &QComboBox::activated, this, [this] { changeCurHaupt(); });
}

// Builds the pages "Allgemein", "Buchhaltung", "Kontakte" and "Artikel"; `form` is reused and
// points to the page added last. A control is kept in a member only where other code must reach
// it, such as to enable it or to correct its value; for the others the table row is enough.
void ClOrViPrefs::buildGeneralPages()
{
    QFormLayout *form = addPage(QStringLiteral("Allgemein"));
    addControl(form, QStringLiteral("Neue Einträge ohne Alt-Taste aus der Vorlage"),
               controlNamed("defaultWithoutAltCheck"));
    addControl(form, QStringLiteral("Listen beim Start nicht auf Fälliges filtern"),
               controlNamed("noFristVorbeiCheck"));
    // Kept in a member because ok() reads the field a second time, after the table has stored the
    // raw entry, to bring the number into its range.
    picPixelField = static_cast<QLineEdit *>(
        addControl(form, QStringLiteral("Bildgröße (Pixel, 64 – 512):"), controlNamed("picPixelField")));
    addControl(form, QStringLiteral("Bilder als Dateien im Daten-Ordner"), controlNamed("picsOnDiskCheck"));
    // The numbers beside the texts are what is stored and compared, not the positions. Number 1
    // has a meaning in the code: only with it can the check box for bookings through debtors be
    // used, see changeSofortBuchen.
    buchenPopup =
        static_cast<QComboBox *>(addControl(form, QStringLiteral("Buchen:"), controlNamed("buchenPopup"),
                                            Items{{QStringLiteral("Beim Erledigen buchen"), 0},
                                                  {QStringLiteral("Bei der Ausgabe buchen, Zahlung beim Erledigen"), 1},
                                                  {QStringLiteral("Nie automatisch buchen"), 2}}));
    debitorBuchungCheck = static_cast<QCheckBox *>(
        addControl(form, QStringLiteral("Zahlungen über Debitoren buchen"), controlNamed("debitorBuchungCheck")));
    // Not sent when the stored choice is set by the program, so openPreferences calls
    // changeSofortBuchen itself.
    connect(buchenPopup, &QComboBox::activated, this, [this] { changeSofortBuchen(); });

    form = addPage(QStringLiteral("Buchhaltung"));
    addControl(form, QStringLiteral("Haushaltsbuchungen"), controlNamed("haushaltBuchungenCheck"));
    // Both account menus are made without entries here. The accounts belong to the firm and change
    // during the run, so fillHouseholdAccounts puts them in at each opening.
    haushaltKonto1Popup = static_cast<QComboBox *>(
        addControl(form, QStringLiteral("Haushaltskonto bis zum Wechseltag:"), controlNamed("haushaltKonto1Popup")));
    haushaltKonto2Popup = static_cast<QComboBox *>(
        addControl(form, QStringLiteral("Haushaltskonto nach dem Wechseltag:"), controlNamed("haushaltKonto2Popup")));
    addControl(form, QStringLiteral("Wechseltag:"), controlNamed("haushaltWechselTagField"));
    addControl(form, QStringLiteral("Nummer für <BHAUSHALT:"), controlNamed("haushaltNrField"));

    form = addPage(QStringLiteral("Kontakte"));
    // Made by hand instead of from a row of the table, because its key isn't fixed: the network
    // role decides between "SyncServerAAB" and "SyncClientAAB". openPreferences reads it and ok()
    // writes it.
    syncWithAABCheck = new QCheckBox(QStringLiteral("Kontakte mit dem Adressbuch abgleichen"));
    syncWithAABCheck->setObjectName(QStringLiteral("syncWithAABCheck"));
    form->addRow(syncWithAABCheck);
    // Also outside the table, since it counts only where g.osBefore13 is set; elsewhere it is
    // shown unchecked and disabled, and its stored value stays untouched.
    recognizeOtherAABIdCheck = new QCheckBox(QStringLiteral("Adressbuch-Einträge auch an der Notiz erkennen"));
    recognizeOtherAABIdCheck->setObjectName(QStringLiteral("recognizeOtherAABIdCheck"));
    form->addRow(recognizeOtherAABIdCheck);
    // Loaded and stored through its row, but usable only while the sync is on; changeSyncAAB and
    // openPreferences set that state.
    importNewAABPersCheck =
        static_cast<QCheckBox *>(addControl(form, QStringLiteral("Neue Adressbuch-Einträge als Kontakte übernehmen"),
                                            controlNamed("importNewAABPersCheck")));
    // Empty: the folder "Adressbuch" in the user's data folder, shown in the
    // empty field, so that the user knows where the cards are.
    static_cast<QLineEdit *>(
        addControl(form, QStringLiteral("Adressbuch-Ordner (vCard):"), controlNamed("adressbuchOrdnerField")))
        ->setPlaceholderText(AddressBookActions::defaultFolderPath());
    // Empty: "fritz.box".
    addControl(form, QStringLiteral("Adresse der FRITZ!Box:"), controlNamed("fritzboxAdresseField"));
    addControl(form, QStringLiteral("Vor doppelten Kontakten warnen"), controlNamed("checkDoublette"));
    addControl(form, QStringLiteral("Erinnerungen an Kontakte:"), controlNamed("persRemindPopup"),
               Items{{QStringLiteral("Keine"), 0},
                     {QStringLiteral("Alle fälligen"), 1},
                     {QStringLiteral("Nur für diesen Rechner"), 2}});
    addControl(form, QStringLiteral("Adressbuch-Einträge immer als Firma übernehmen"),
               controlNamed("aabImmerFirmaCheck"));
    // The placeholder shows the name that applies while the field is empty. ok() matches this by
    // removing the preference when only blanks are left in it, instead of storing an empty name.
    static_cast<QLineEdit *>(
        addControl(form, QStringLiteral("vCard-Eigenschaft der Anrede:"), controlNamed("aabSalutationPropertyField")))
        ->setPlaceholderText(QStringLiteral("de.orvidan.salutation"));
    // clicked is sent for the user's click but not for setChecked, so the two dependent check
    // boxes are set separately when the window is filled.
    connect(syncWithAABCheck, &QCheckBox::clicked, this, [this] { changeSyncAAB(); });

    form = addPage(QStringLiteral("Artikel"));
    addControl(form, QStringLiteral("Doppelklick übernimmt den Artikel ins Formular"),
               controlNamed("artklDKlickCheck"));
    addControl(form, QStringLiteral("Neue Artikel und Formulare netto"), controlNamed("nettoCheck"));
    addControl(form, QStringLiteral("Gewinn in Prozent vom Einkaufspreis"), controlNamed("gewinnProzAufEKCheck"));
    addControl(form, QStringLiteral("Scanner liest ISBN"), controlNamed("scannerIsbnCheck"));
    addControl(form, QStringLiteral("Gebinde statt Lagerort"), controlNamed("gebindeStattLagerortCheck"));
    addControl(form, QStringLiteral("Zweiter Lieferant ist der Autor (Provision)"),
               controlNamed("autorProvisionCheck"));
    addControl(form, QStringLiteral("Neue Lieferanten mit Einkaufspreisen brutto"),
               controlNamed("neuerLiefEkBruttoCheck"));
    addControl(form, QStringLiteral("Text-Import gleicht Artikelnummern ab"),
               controlNamed("artklImportNrAbgleichCheck"));
    addControl(form, QStringLiteral("Stücklisten behalten ihren Verkaufspreis 1"),
               controlNamed("bundleVkBehaltenCheck"));
    addTableButton(form, QStringLiteral("Websites neuer Artikel …"), "DefaultWebsiteArray");
}

// Builds the pages for documents and their output, from "Formulare" to "E-Mail". The discount
// levels and the line distance are put together by hand because their rows need more than one
// label and one field; the rest comes from the table.
void ClOrViPrefs::buildDocumentPages()
{
    QFormLayout *form = addPage(QStringLiteral("Formulare"));
    // This row is of the kind IndexPopup, and the numbers equal the positions 0 to 4. Keep the two
    // equal when an entry is added, and don't reorder the entries, since firms already hold these
    // numbers.
    addControl(form, QStringLiteral("Neue Formulare beginnen als:"), controlNamed("startStatusPopup"),
               Items{{QStringLiteral("Angebot"), 0},
                     {QStringLiteral("Auftrag"), 1},
                     {QStringLiteral("Auftragsbestätigung"), 2},
                     {QStringLiteral("Lieferschein"), 3},
                     {QStringLiteral("Rechnung"), 4}});
    addControl(form, QStringLiteral("Stücklisten-Mitglieder anzeigen"), controlNamed("mitgliederCheck"));
    addControl(form, QStringLiteral("Artikelnummer der ersten Zeile:"), controlNamed("startArtklNrField"));
    addControl(form, QStringLiteral("Unser Zeichen:"), controlNamed("unserZeichenField"));
    addControl(form, QStringLiteral("Gewichte anzeigen"), controlNamed("gewichtCheck"));
    addControl(form, QStringLiteral("Frist für Angebote (Tage):"), controlNamed("fristAngebotField"));
    // Left without text, because the label names the main currency. setDiscountLabels writes it at
    // opening and again whenever a symbol or the main currency changes.
    rabatt1Txt = new QLabel;
    rabatt1Txt->setObjectName(QStringLiteral("rabatt1Txt"));
    rabatt2Txt = new QLabel;
    rabatt2Txt->setObjectName(QStringLiteral("rabatt2Txt"));
    // One line per discount level: the percentage, the label, then the amount from which it
    // applies, read as "5 % Rabatt ab €: 100".
    for (const auto &[label, proz, sum] : {std::tuple{rabatt1Txt, "rabatt1ProzField", "rabatt1SumField"},
                                           std::tuple{rabatt2Txt, "rabatt2ProzField", "rabatt2SumField"}}) {
        auto *row = new QHBoxLayout;
        // Neither field is kept in a member. Their object names, such as "rabatt1ProzField" and
        // "rabatt1SumField", are control names of the table, and through these they are filled,
        // checked and stored like the others.
        auto *p = smallField(QString::fromLatin1(proz));
        auto *s = smallField(QString::fromLatin1(sum));
        row->addWidget(p);
        row->addWidget(label);
        row->addWidget(s);
        row->addStretch();
        form->addRow(QStringLiteral("Rabattstufe:"), row);
    }
    addControl(form, QStringLiteral("Neues Formular schließt die offenen Formulare"),
               controlNamed("closeFormulareCheck"));
    addControl(form, QStringLiteral("Vor dem Einfügen in fertige Formulare warnen"),
               controlNamed("warnArtikelInsertCheck"));
    addControl(form, QStringLiteral("MwSt auf 5 Rappen runden"), controlNamed("rappenRundenCheck"));
    addControl(form, QStringLiteral("Neue Zeilen sind manuelle Zeilen"), controlNamed("defaultManuellCheck"));
    addControl(form, QStringLiteral("Warnen bei Kunden mit Zahlungsstand:"), controlNamed("warnStatusPopup"),
               Items{{QStringLiteral("Nie"), 0},
                     {QStringLiteral("ab Erinnerung"), 1},
                     {QStringLiteral("ab Mahnung"), 2},
                     {QStringLiteral("ab letzter Mahnung"), 3}});
    zoomFaktorField = static_cast<QLineEdit *>(
        addControl(form, QStringLiteral("Zoom der Formularfenster:"), controlNamed("zoomFaktorField")));
    addControl(form, QStringLiteral("Artikelzeilen in Erinnerungen und Mahnungen optional"),
               controlNamed("mahnungZeilenOptionalCheck"));
    addControl(form, QStringLiteral("Vorsatz der Kunden-Kennung (<ZQTE):"), controlNamed("zqtePrefixField"));
    auto *formats = new QPushButton(QStringLiteral("Formular-Formate anpassen …"));
    formats->setObjectName(QStringLiteral("formatAnpassen"));
    form->addRow(formats);
    connect(formats, &QPushButton::clicked, this, [this] { formatAnpassen(); });

    form = addPage(QStringLiteral("Druck"));
    addControl(form, QStringLiteral("Rand links (mm):"), controlNamed("borderLeftField"));
    addControl(form, QStringLiteral("Rand oben (mm):"), controlNamed("borderTopField"));
    addControl(form, QStringLiteral("Rand rechts (mm):"), controlNamed("borderRightField"));
    addControl(form, QStringLiteral("Rand unten (mm):"), controlNamed("borderBottomField"));
    // This check box has no row in the table: a click stores it at once through
    // changeLineDistance, and ok() doesn't write it again.
    fixLineDistanceCheck = new QCheckBox(QStringLiteral("Gleicher Zeilenabstand für alle Zeilen"));
    fixLineDistanceCheck->setObjectName(QStringLiteral("fixLineDistanceCheck"));
    form->addRow(fixLineDistanceCheck);
    connect(fixLineDistanceCheck, &QCheckBox::clicked, this, [this] { changeLineDistance(); });
    // The number in the field beside it has two meanings, lines per inch or blank lines per inch,
    // depending on the check box above. The label is therefore a member, and its text is set at
    // opening and at each click.
    linesZollTxt = new QLabel;
    linesZollTxt->setObjectName(QStringLiteral("linesZollTxt"));
    // No member is needed: the name is that of the row for "LinesZoll", so the table loops fill
    // and store it.
    auto *lines = smallField(QStringLiteral("linesZollField"));
    form->addRow(linesZollTxt, lines);
    addControl(form, QStringLiteral("Spalten pro Zoll:"), controlNamed("spaltenZollField"));
    addControl(form, QStringLiteral("Zeilenangaben in der Ausgabe zeigen (Wartung)"),
               controlNamed("showFormularInternCheck"));

    form = addPage(QStringLiteral("E-Rechnung"));
    addControl(form, QStringLiteral("Formulare auch als E-Rechnung schreiben"), controlNamed("xrechUseCheck"));
    // The fields below stay empty for most firms; the tax number, VAT number, IBAN and account
    // holder are entered on the page "Firma" only.
    auto *sellerNote = new QLabel(QStringLiteral("Nur wo die E-Rechnung andere Angaben braucht als die Seite "
                                                 "„Firma“; leere Felder nimmt sie von dort."));
    sellerNote->setWordWrap(true);
    form->addRow(sellerNote);
    for (const auto &[name, label] :
         {std::pair{"xrechNameField", "Name des Verkäufers:"}, std::pair{"xrechStreetField", "Straße:"},
          std::pair{"xrechPLZField", "PLZ:"}, std::pair{"xrechOrtField", "Ort:"},
          std::pair{"xrechLandField", "Land:"}, std::pair{"xrechMailField", "E-Mail:"},
          std::pair{"xrechTelField", "Telefon:"}})
        addControl(form, QString::fromUtf8(label), controlNamed(name));

    form = addPage(QStringLiteral("Aufträge"));
    // The stored value is the number beside the text. Number 0, also the row's default, stands for
    // an import that hasn't been set up, so a new firm starts without a chosen format.
    addControl(form, QStringLiteral("Auftrags-Dateien sind:"), controlNamed("orderImportFormatPopup"),
               Items{{QStringLiteral("Nicht eingestellt"), 0},
                     {QStringLiteral("Bestellungen der Druckerei (XML)"), 1},
                     {QStringLiteral("Verkaufsberichte (Text)"), 2},
                     {QStringLiteral("Bestellungen vom Bestelldienst des Shops laden"), 3}});
    addControl(form, QStringLiteral("Adresse des Bestelldienstes (https):"), controlNamed("shopXmlServiceUrlField"));
    addControl(form, QStringLiteral("Kundennummer der Verkaufsberichte:"), controlNamed("salesReportKdNrField"));
    addControl(form, QStringLiteral("Rabatt der Verkaufsberichte (%):"), controlNamed("salesReportRabProzField"));
    addControl(form, QStringLiteral("Adresse des Nutzenrechners (http/https):"), controlNamed("nutzenRechnerUrlField"));
    addControl(form, QStringLiteral("Kunden des Web-to-Print-Shops (Nummern bis 69999)"),
               controlNamed("did2AduruShopCheck"));
    form->addRow(new QLabel(QStringLiteral("Tabellen des Auftrags-Imports:")));
    // Adds a button for each table meant for this page, in the order of prefTables(). A new import
    // table appears here by itself once its description names the page OrderImport.
    for (const PrefTable &table : prefTables())
        if (table.page == PrefTable::Page::OrderImport)
            addTableButton(form, QString::fromUtf8(table.button), table.key);

    form = addPage(QStringLiteral("Versand"));
    auto *dhlNote = new QLabel(QStringLiteral("Absender des DHL-Exports. Solange keines der Felder ausgefüllt ist, "
                                              "nimmt der Export Name und Anschrift der Firma."));
    dhlNote->setWordWrap(true);
    form->addRow(dhlNote);
    for (const auto &[name, label] :
         {std::pair{"dhlAbsenderName1Field", "Absender Name 1:"},
          std::pair{"dhlAbsenderName2Field", "Absender Name 2:"},
          std::pair{"dhlAbsenderName3Field", "Absender Name 3:"},
          std::pair{"dhlAbsenderStrasseField", "Straße und Hausnummer:"}, std::pair{"dhlAbsenderPLZField", "PLZ:"},
          std::pair{"dhlAbsenderOrtField", "Ort:"}, std::pair{"dhlAbrechnungsnummerField", "DHL-Abrechnungsnummer:"}})
        addControl(form, QString::fromUtf8(label), controlNamed(name));
    addControl(form, QStringLiteral("Versand-Exporte mit Ersatzwerten (Lieferland, Gewicht)"),
               controlNamed("versandExportFelderCheck"));

    // The constructor ties this page to the bicycle trade's module by this very title.
    form = addPage(QStringLiteral("Radhandel"));
    for (const auto &[name, label] :
         {std::pair{"pexoDTAUSNameField", "DTAUS-Absender (Kontoinhaber):"},
          std::pair{"pexoDTAUSBLZField", "DTAUS-Bankleitzahl (8 Ziffern):"},
          std::pair{"pexoDTAUSKontoField", "DTAUS-Kontonummer (bis 10 Ziffern):"},
          std::pair{"pexoEmailSignaturField", "Signatur der Abrechnungs-Mails:"},
          std::pair{"pexoLieferantName80003Field", "Name des Lieferanten 80003:"},
          std::pair{"pexoLieferantName81400Field", "Name des Lieferanten 81400:"},
          std::pair{"pexoLieferantName81410Field", "Name des Lieferanten 81410:"},
          std::pair{"pexoLieferantName81500Field", "Name des Lieferanten 81500:"},
          std::pair{"pexoLieferantName81700Field", "Name des Lieferanten 81700:"},
          std::pair{"pexoLieferantName81930Field", "Name des Lieferanten 81930:"}})
        addControl(form, QString::fromUtf8(label), controlNamed(name));

    // Automatic numbers and the switches for a fresh start each year; all of them are plain rows,
    // so no code of this class touches them apart from the table loops.
    form = addPage(QStringLiteral("Nummern"));
    addControl(form, QStringLiteral("Buchungsnummern jedes Jahr neu"), controlNamed("BuchNr1NewYearCheck"));
    addControl(form, QStringLiteral("Nächste Buchungsnummer:"), controlNamed("nextBuchNrField"));
    addControl(form, QStringLiteral("Kleinste Kundennummer:"), controlNamed("nextPersNrField"));
    addControl(form, QStringLiteral("Neue Artikel erhalten sofort eine Nummer"), controlNamed("presetArtklNrCheck"));
    addControl(form, QStringLiteral("Kleinste Artikelnummer:"), controlNamed("nextArtklNrField"));
    addControl(form, QStringLiteral("Formularnummern jedes Jahr neu"), controlNamed("FaktNr1NewYearCheck"));
    addControl(form, QStringLiteral("Nächste Formularnummer:"), controlNamed("nextFaktNrField"));
    addControl(form, QStringLiteral("Nächste Rechnungsnummer:"), controlNamed("nextRechNrField"));
    addControl(form, QStringLiteral("Gutschriften erhalten Rechnungsnummern"), controlNamed("gutschriftRechNrCheck"));

    form = addPage(QStringLiteral("E-Mail"));
    emailClientPopup = static_cast<QComboBox *>(
        addControl(form, QStringLiteral("E-Mail-Programm:"), controlNamed("emailClientPopup"),
                   Items{{QStringLiteral("E-Mail-Programm des Systems"), 0}, {QStringLiteral("Thunderbird"), 1}}));
    addControl(form, QStringLiteral("Absender-Adresse (leer: E-Mail der Firma):"),
               controlNamed("senderEmailAddressField"));
}

// Lists the trade modules with their switches, followed by variants that belong to no module in
// that list. The titles come from tradeModules(), the check boxes from the table.
void ClOrViPrefs::buildModulePage()
{
    QFormLayout *form = addPage(QStringLiteral("Module"));
    form->addRow(
        new QLabel(QStringLiteral("Die Menüpunkte eines Branchenmoduls erscheinen nur, wenn es eingeschaltet ist.")));
    // Runs parallel to tradeModules(): entry i here is the switch of module i there. Both need the
    // same order, and a module added there needs its control here as well, because the loop below
    // counts the modules and not these names.
    const char *const controls[] = {"radhandelModulCheck", "mischungenModulCheck", "verlagModulCheck",
                                    "pramselModulCheck"};
    for (qsizetype i = 0; i < tradeModules().size(); ++i) {
        addControl(form, QString::fromUtf8(tradeModules().at(i).title), controlNamed(controls[i]));
        // The bicycle trade's preview switch beside its module.
        if (qstrcmp(controls[i], "radhandelModulCheck") == 0)
            addControl(form, QStringLiteral("    PDF-Vorschau mit den Grafiken der Formular-Formate"),
                       controlNamed("pexoModulCheck"));
    }
    form->addRow(new QLabel(QStringLiteral("Branchenvarianten:")));
    addControl(form, QStringLiteral("Gutschein-Formulare (Zahlungsart 2)"), controlNamed("vostekModulCheck"));
    addControl(form, QStringLiteral("Skonto bei der Übergabe an das Bankprogramm"),
               controlNamed("bankXSkontoModusCheck"));
}

// Holds the data password with the settings it protects, and the firm's three folders. The
// password part is enabled or locked as a group by enablePasswortBox; the folders aren't part of
// that group.
void ClOrViPrefs::buildPasswordPage()
{
    QFormLayout *form = addPage(QStringLiteral("Passwort/Ordner"));
    changePasswortButton = new QPushButton(QStringLiteral("Ändern …"));
    changePasswortButton->setObjectName(QStringLiteral("changePasswortButton"));
    form->addRow(QStringLiteral("Daten-Passwort:"), changePasswortButton);
    // Despite its text the button changes nothing itself: it asks for the present password and
    // then unlocks the fields below, where the new one is typed.
    connect(changePasswortButton, &QPushButton::clicked, this, [this] { changePasswort(); });
    passwordField = new QLineEdit;
    passwordField->setObjectName(QStringLiteral("passwordField"));
    passwordField->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Neues Passwort:"), passwordField);
    connect(passwordField, &QLineEdit::textEdited, this, [this] { passwordEdited_ = true; });
    // Shown in minutes although the key "CheckPasswordMs" holds milliseconds. Because of this
    // conversion it has no row in the table and is read and written by hand.
    checkPasswordMsField = smallField(QStringLiteral("checkPasswordMsField"));
    form->addRow(QStringLiteral("Passwort erneut fragen nach (Minuten):"), checkPasswordMsField);
    buchOnlyWithPWCheck = static_cast<QCheckBox *>(
        addControl(form, QStringLiteral("Buchhaltung nur mit Passwort"), controlNamed("buchOnlyWithPWCheck")));
    formEditOnlyWithPWCheck = static_cast<QCheckBox *>(addControl(
        form, QStringLiteral("Formular-Formate nur mit Passwort ändern"), controlNamed("formEditOnlyWithPWCheck")));
    startOnlyWithPWCheck = static_cast<QCheckBox *>(
        addControl(form, QStringLiteral("Start nur mit Passwort"), controlNamed("startOnlyWithPWCheck")));
    // Filled anew at each opening by fillStaffPopup, since the staff can change while the program
    // runs.
    mitarbeiterPopup = new QComboBox;
    mitarbeiterPopup->setObjectName(QStringLiteral("mitarbeiterPopup"));
    form->addRow(QStringLiteral("Mitarbeiter an diesem Rechner:"), mitarbeiterPopup);
    showOnlyMARecordsCheck = static_cast<QCheckBox *>(addControl(
        form, QStringLiteral("Nur die Einträge dieses Mitarbeiters zeigen"), controlNamed("showOnlyMARecordsCheck")));

    // Describes one folder line. `label` is the address of the member pointer, so that the loop
    // can create the label and leave it in the right member; `action` is the method its button
    // runs.
    struct Folder {
        PathLabel **label;
        const char *name;
        const char *title;
        void (ClOrViPrefs::*action)();
    };
    for (const Folder &f :
         {Folder{&spezialFolderPath, "spezialFolderPath", "Spezial-Ordner:", &ClOrViPrefs::changeSpezialFolder},
          Folder{&anhangFolderPath, "anhangFolderPath", "Ordner für Anhänge:", &ClOrViPrefs::changeAnhangFolder},
          Folder{&pdfFolderPath, "pdfFolderPath", "PDF-Ordner:", &ClOrViPrefs::changePdfFolder}}) {
        *f.label = pathLabel(QString::fromLatin1(f.name));
        auto *button = new QPushButton(QStringLiteral("Wählen …"));
        // Derives the button's name from the label's: "pdfFolderPath" gives "pdfFolderButton". The
        // names in the list must therefore contain "Path".
        button->setObjectName(QString::fromLatin1(f.name).replace(QStringLiteral("Path"), QStringLiteral("Button")));
        auto *row = new QHBoxLayout;
        // The stretch of 1 gives the path the free width of the row, while the button keeps its
        // own size.
        row->addWidget(*f.label, 1);
        row->addWidget(button);
        form->addRow(QString::fromUtf8(f.title), row);
        // The action is copied into the lambda. `f` refers to an entry of a temporary list that is
        // gone after the loop, long before the first click.
        connect(button, &QPushButton::clicked, this, [this, action = f.action] { (this->*action)(); });
        if (f.action == &ClOrViPrefs::changeSpezialFolder)
            spezialFolderButton = button;
    }
}

// `key` is kept as a pointer until the button is clicked, so it must point to text that lives as
// long as the window, such as a literal. It also names the button: "DefaultWebsiteArray" gives
// "DefaultWebsiteArrayButton".
void ClOrViPrefs::addTableButton(QFormLayout *form, const QString &label, const char *key)
{
    auto *button = new QPushButton(label);
    button->setObjectName(QString::fromLatin1(key) + QStringLiteral("Button"));
    form->addRow(button);
    connect(button, &QPushButton::clicked, this, [this, key] {
        // The table is looked up at the click and not when the page is built. A key without a
        // table leaves the button without effect.
        if (const PrefTable *table = prefTableFor(QString::fromLatin1(key))) {
            // The editor exists for this one click only and is destroyed at the end of the block,
            // so editSetting has to be finished with it when it returns.
            ClPrefTableBox box(*table, this);
            box.editSetting();
        }
    });
}

// Offers the firm's money accounts in both household menus, leaving out deleted ones. It has to
// run before the stored values are put into the controls, because a stored account can only be
// selected once its entry exists. Without an account list just "Keines" is offered.
void ClOrViPrefs::fillHouseholdAccounts()
{
    const ClKonto *konten = ClKonto::adr4c();
    for (QComboBox *popup : {haushaltKonto1Popup, haushaltKonto2Popup}) {
        popup->clear();
        // The value 0 means no account and equals the default in the rows of both menus, so a firm
        // that never chose an account shows "Keines".
        popup->addItem(QStringLiteral("Keines"), qint64(0));
        // The index serves for reading only. What an entry carries is the account's ktoLink, so a
        // choice doesn't depend on the account's place in the list.
        for (qint64 i = 0, n = konten ? konten->count() : 0; i < n; ++i) {
            const KontoStruct &k = konten->konto(i);
            if (!k.deleted() && k.geldkto())
                popup->addItem(konten->kontoLabelForIdx(i), qint64(k.ktoLink()));
        }
    }
}

// Checks the controls of the table before ok() writes anything and stops at the first wrong one,
// marking it with a message; true means that OK must not go on. Beyond the check for the row's
// kind, the number of the first article must exist and the firm's IBAN must be valid. Empty fields
// pass both of these extra checks.
bool ClOrViPrefs::firmControlRefuses()
{
    for (const PrefControl &c : firmControls()) {
        // A row whose control isn't in the window is passed over, and so is a disabled one: the
        // user couldn't correct an entry in a locked field, and it would block OK for good.
        QWidget *control = prefControlIn(this, c);
        if (!control || !control->isEnabled())
            continue;
        // The general check for the row's kind comes first. `typed` stays empty when it has found
        // something, so the two special checks below can't replace its message. Blanks around the
        // entry are ignored: " 4711 " is looked up as "4711".
        QString problem = prefControlProblem(control, c);
        const auto *field = qobject_cast<const QLineEdit *>(control);
        const QString typed = problem.isEmpty() && field ? field->text().trimmed() : QString();
        if (!typed.isEmpty() && qstrcmp(c.key, "StartArtklNr") == 0 && !findArtklByNr(typed, false))
            problem = QStringLiteral("Einen Artikel mit der Nummer „%1“ gibt es nicht. Die erste Zeile neuer "
                                     "Formulare braucht die Nummer eines vorhandenen Artikels.")
                          .arg(typed);
        // The firm's IBAN goes onto every document and into the bank
        // hand-over, whether or not a payment code is set up.
        if (!typed.isEmpty() && qstrcmp(c.key, "XRechKtoIBAN") == 0 && !ibanValid(typed))
            problem = QStringLiteral("„%1“ ist keine gültige IBAN (Länderkennung, Prüfziffer und Länge werden "
                                     "geprüft). Bitte die IBAN der Firma eingeben oder das Feld leeren.")
                          .arg(typed);
        if (!problem.isEmpty()) {
            // One message at a time: the user corrects this field, presses OK again and is then
            // told about the next one.
            refuseField(control, problem);
            return true;
        }
    }
    return false;
}

// Answers with what stands in the field at this moment, though it isn't stored yet. During the
// checks at OK a value typed on one page can thus count for another page that falls back on it.
// The text is returned untrimmed and may be empty, which means that the user cleared it.
QString ClOrViPrefs::typedSettingText(const QString &key) const
{
    for (const PrefControl &c : firmControls())
        if (c.kind == PrefKind::Text && key == QLatin1String(c.key))
            if (const auto *field = qobject_cast<const QLineEdit *>(prefControlIn(this, c)))
                return field->text();
    // Reached for keys that aren't Text rows of this table, and for Text rows whose line edit
    // isn't in the window.
    return ClPrefPanel::typedSettingText(key);
}

void ClOrViPrefs::setDiscountLabels()
{
    // "%%" prints one percent sign, so with the euro as main currency and "€" as its symbol the
    // text reads "% Rabatt ab €:". The percentage itself stands in the field to the left.
    const QString text = fmt("%% Rabatt ab %@:", currencySymbol(firmState.euroIsMain != 0));
    rabatt1Txt->setText(text);
    rabatt2Txt->setText(text);
}

// Fills the window anew from the preferences, the protected settings and firmState at each
// opening. Controls filled by the program don't send the signals connected in the builders, so
// everything that depends on them, such as enabled states and labels, is set here by hand.
void ClOrViPrefs::openPreferences()
{
    // 1.
    pwChangeOk = false;
    passwordEdited_ = false;
    // The box belongs to the general part; only its title is set here, because it carries the
    // program's display name.
    dataFolderBox->setTitle(fmt("Speicherort des %@-Daten-Ordners", g.displayName));
    // 2: the general and network part (it shows the window).
    ClPrefPanel::openPreferences();

    // 3: every control of the tables. A VAT rate of 0 shows as 0: an empty
    // rate is refused at OK.
    for (int slot = 1; slot <= 6; ++slot)
        mwstsatzField[slot]->setText(quantityText(firmState.vatTable[size_t(slot)]));
    // Before the loop below, which selects the stored accounts among these entries.
    fillHouseholdAccounts();
    // Protected rows are left out here; they come from secData in step 4, after their controls
    // have been enabled or locked.
    for (const PrefControl &c : firmControls())
        if (c.store != PrefStore::Secure)
            fillPrefControl(prefControlIn(this, c), c);
    // The first entry has to be the euro: changeCurHaupt takes index 0 as "euro is the main
    // currency".
    fillCurrencyPopup(curHauptPopup, firmState.euroIsMain != 0);
    setDiscountLabels();
    // Runs after the loop has set the booking menu, whose present choice it reads.
    changeSofortBuchen();
    // Roles 0 and 1 of "ClientServer" use the server's key, 2 and above the client's. A station
    // that changes its role thus keeps a separate switch for each side. ok() picks the key by the
    // same rule, and the two must agree.
    const bool aab = prefBool(prefLong(QStringLiteral("ClientServer"), 0) < 2 ? QStringLiteral("SyncServerAAB")
                                                                              : QStringLiteral("SyncClientAAB"),
                              false);
    // setChecked sends no clicked signal, so the dependent boxes get their state in the lines that
    // follow.
    syncWithAABCheck->setChecked(aab);
    recognizeOtherAABIdCheck->setChecked(g.osBefore13 && prefBool(QStringLiteral("RecognizeOtherAABId"), false));
    importNewAABPersCheck->setEnabled(aab);
    recognizeOtherAABIdCheck->setEnabled(aab && g.osBefore13);
    fixLineDistanceCheck->setChecked(prefBool(QStringLiteral("sameLinedistance"), false));
    linesZollTxt->setText(fixLineDistanceCheck->isChecked() ? QStringLiteral("       Zeilen pro Zoll:")
                                                            : QStringLiteral("Leerzeilen pro Zoll:"));

    // 4: the data password's controls.
    enablePasswortBox();
    // The bullets are the same for each password, whatever its length. An empty field tells the
    // user that none is set, and then the fields are open without asking.
    passwordField->setText(dicString(secData, QStringLiteral("MasterPW")).isEmpty()
                               ? QString()
                               : QStringLiteral("••••••••")); // stands for the set password; never the password
    // Typing counts from here on. ok() looks at this flag before it changes the password; without
    // it, pressing OK on an untouched window would make the bullets the new password.
    passwordEdited_ = false;
    // Milliseconds to whole minutes: 300000 shows as 5, and 90000 as 1, since the division drops
    // the rest. ok() multiplies by 60000 again.
    setFieldLong(checkPasswordMsField, dicLong(secData, QStringLiteral("CheckPasswordMs")) / 60000);
    for (const PrefControl &c : firmControls())
        if (c.store == PrefStore::Secure)
            fillPrefControl(prefControlIn(this, c), c);

    // 5: the staff menu.
    fillStaffPopup();

    // 6: the folders.
    spezialFolderPath->setPath(displayPath(firmState.jobsFolder));
    anhangFolderPath->setPath(displayPath(firmState.anhangFolder));
    pdfFolderPath->setPath(displayPath(firmState.pdfFolder));
    // Last, when the module check boxes already hold their stored values, on which the tied pages
    // depend.
    showModulePages();
}

// Builds the same menu as the documents, in a QMenu that is never shown, and copies text and
// number of each action into the combo box. The menu and its actions end with this function, so
// nothing but the copies may be kept. The separators are dropped, as they carry no staff member.
void ClOrViPrefs::fillStaffPopup()
{
    // The items of the staff menu the documents use (first name first).
    QMenu menu;
    menu.addAction(QStringLiteral("Niemand"))->setData(qint64(0));
    fillMitarbeiterMenu(&menu, dicLong(secData, QStringLiteral("MitarbeiterLink")), {});
    mitarbeiterPopup->clear();
    for (QAction *a : menu.actions())
        if (!a->isSeparator())
            mitarbeiterPopup->addItem(a->text(), a->data().toLongLong());
    // Selected after filling, because the entry has to be there to be found.
    selectTag(mitarbeiterPopup, dicLong(secData, QStringLiteral("MitarbeiterLink")));
}

// Locks or opens the protected controls as one group. They are open after a correct password, or
// when no data password is set. The enabled state is more than looks: firmControlRefuses skips
// locked controls, and ok() writes the password and the protected settings only when their fields
// are enabled.
void ClOrViPrefs::enablePasswortBox()
{
    const bool open = pwChangeOk || dicString(secData, QStringLiteral("MasterPW")).isEmpty();
    for (QWidget *w : std::initializer_list<QWidget *>{passwordField, checkPasswordMsField, buchOnlyWithPWCheck,
                                                       formEditOnlyWithPWCheck, startOnlyWithPWCheck, mitarbeiterPopup,
                                                       showOnlyMARecordsCheck})
        w->setEnabled(open);
    // The opposite of the fields: the button is usable only while there is something to unlock.
    changePasswortButton->setEnabled(!open);
}

void ClOrViPrefs::changePasswort()
{
    // Without a controller there is nobody to check the password, and the group stays locked. The
    // unlock lasts until OK or the next opening, both of which reset pwChangeOk.
    pwChangeOk = OrVi && OrVi->checkPassword(true);
    enablePasswortBox();
}

// Runs at each keystroke in either symbol field and stores both symbols without waiting for OK.
// They are stored first, so that the menu and the discount labels built afterwards can show the
// new text.
void ClOrViPrefs::changeCurSym()
{
    setPrefObject(QStringLiteral("SymbolEuro"), Value(symEuroField->text()));
    setPrefObject(QStringLiteral("SymbolCHF"), Value(symDMField->text()));
    fillCurrencyPopup(curHauptPopup, firmState.euroIsMain != 0);
    setDiscountLabels();
}

// Switches the main currency as soon as it is chosen, without waiting for OK, and brings the open
// lists into line with it. The order matters: the flag first, then the lists that just need
// redrawing, then the accounts, then the lists that follow them. Without a controller only the
// flag and the labels change.
void ClOrViPrefs::changeCurHaupt()
{
    firmState.euroIsMain = curHauptPopup->currentIndex() == 0 ? 1 : 0;
    setDiscountLabels();
    if (!OrVi)
        return;
    // The cast gives null both for a window that doesn't exist and for one that isn't a record
    // list, so such a name is simply skipped.
    auto redraw = [this](const char *name) {
        if (auto *list = dynamic_cast<ClBase *>(OrVi->window(QString::fromUtf8(name))))
            list->redrawTable();
    };
    for (const char *name : kCurrencyLists)
        redraw(name);
    // Stands between the two groups on purpose; the lists in the loop below are redrawn from the
    // recalculated state.
    recalcKonten(false);
    for (const char *name : kCurrencyListsAfterKonten)
        redraw(name);
}

// Bookings through debtors need the choice "Bei der Ausgabe buchen, Zahlung beim Erledigen",
// number 1. With another choice the box is only disabled and keeps its check mark, so going back
// to 1 brings the old setting back.
void ClOrViPrefs::changeSofortBuchen() { debitorBuchungCheck->setEnabled(selectedTag(buchenPopup) == 1); }

// Changes only which boxes can be used; the sync switch itself is stored by ok(). The box for
// recognizing entries by their note needs g.osBefore13 in addition.
void ClOrViPrefs::changeSyncAAB()
{
    const bool on = syncWithAABCheck->isChecked();
    recognizeOtherAABIdCheck->setEnabled(on && g.osBefore13);
    importNewAABPersCheck->setEnabled(on);
}

// Stores the switch at the click and renames the number beside it. The number isn't converted, so
// the user has to enter one that fits the new meaning.
void ClOrViPrefs::changeLineDistance()
{
    const bool on = fixLineDistanceCheck->isChecked();
    setPrefBool(QStringLiteral("sameLinedistance"), on);
    linesZollTxt->setText(on ? QStringLiteral("       Zeilen pro Zoll:") : QStringLiteral("Leerzeilen pro Zoll:"));
}

// The editor for the formats is opened through a hook that is set from outside; as long as none is
// set, the buttons do nothing.
void ClOrViPrefs::formatAnpassen()
{
    if (openInvoiceFormats)
        openInvoiceFormats();
}

namespace {

// Shared by the three folder buttons. `folder` is a reference into firmState, so a choice counts
// for the running firm at once and not only after OK; the bookmark stores it under its own key,
// and the label shows it in display form. Cancelling the chooser leaves all three as they were.
void chooseFolder(const QString &title, const char *lastKey, const char *bookmarkKey, QString &folder, PathLabel *label)
{
    const std::optional<QString> chosen = folderPanel(QString::fromLatin1(lastKey), title);
    if (!chosen)
        return;
    // The live value is set first, and bookmark and label are both made from it, so the three
    // can't differ.
    folder = *chosen;
    setBookmark(QString::fromLatin1(bookmarkKey), folder);
    label->setPath(displayPath(folder));
}

} // namespace

void ClOrViPrefs::changeSpezialFolder()
{
    chooseFolder(localized(QStringLiteral("Spezial-Ordner wählen")), "LastFolderDirectory", "JobsPath",
                 firmState.jobsFolder, spezialFolderPath);
}

void ClOrViPrefs::changeAnhangFolder()
{
    chooseFolder(localized(QStringLiteral("Ordner für Anhänge wählen")), "LastAnhangDirectory", "AnhangPath",
                 firmState.anhangFolder, anhangFolderPath);
}

// Hands over the same "LastFolderDirectory" key as the special folder, while the attachments have
// a key of their own; the bookmark keys differ for all three.
void ClOrViPrefs::changePdfFolder()
{
    chooseFolder(QStringLiteral("PDF-Ordner wählen"), "LastFolderDirectory", "PdfPath", firmState.pdfFolder,
                 pdfFolderPath);
}

// The change goes ahead even if some protected notes can't be read. Those stay encrypted with the
// old password, and the message gives their number, so that the user knows the old password is
// still needed for them.
void ClOrViPrefs::changeDataPassword(const QString &password)
{
    const int unreadable = changeFirmDataPassword(password);
    if (unreadable > 0)
        errorBox(fmt("%ld geschützte Notizen konnten nicht gelesen werden und bleiben unter dem alten Passwort "
                     "verschlüsselt.",
                     qint64(unreadable)));
}

// Checks everything first, then writes in a fixed order: the general part, the table, the values
// that need correcting, the password, the protected settings and finally the save. A later step
// may overwrite an earlier one, as the picture size and the zoom do, so the order has to stay.
void ClOrViPrefs::ok()
{
    // A wrong entry keeps the window open, nothing written. The firm's own
    // fields come before the module pages that fall back on them, so that
    // a wrong IBAN on the page "Firma" is refused there.
    if (numberRefuses() || firmControlRefuses() || modulePageRefuses())
        return;
    // Taken before anything is written: the table loop in step 3 replaces "OwnerFirma", and
    // takeTypedFirmName needs the old name to tell whether the user typed another one.
    const QString ownerFirmaBefore = prefObject(QStringLiteral("OwnerFirma"), Value()).toString();
    // True only when a new data folder was chosen and it differs from the one in the firm list.
    // Worked out here because the general part, which runs next, deals with the folder.
    const bool folderMoved = !newDataPath.isEmpty() &&
                             newDataPath != dicString(dic4Link(g.mandantList, g.mandantLink), QStringLiteral("Path"));
    // 1: the general and network part (it closes the window).
    ClPrefPanel::ok();

    // 2: the VAT slots.
    for (int slot = 1; slot <= 6; ++slot)
        firmState.vatTable[size_t(slot)] = fieldQuantity(mwstsatzField[slot]);

    // 3: the tables, with their normalisations.
    for (const PrefControl &c : firmControls())
        if (c.store != PrefStore::Secure)
            takePrefControl(prefControlIn(this, c), c);
    // An emptied property name means the built-in one again.
    if (prefObject(QStringLiteral("AABSalutationProperty"), Value()).toString().trimmed().isEmpty())
        setPrefValueOrRemove(QStringLiteral("AABSalutationProperty"), Value());
    // Corrects what the table has just stored raw: 40 becomes 64, 700 becomes 512, and 128.9
    // becomes 128.
    const qint64 pixel = std::clamp<qint64>(qint64(fieldDouble(picPixelField)), kMinPixel, kMaxPixel);
    setPrefLong(QStringLiteral("PicPixel"), pixel);
    // Asked at each OK with a large size until the user has chosen not to see it again. The size
    // is stored before the question, so the answer doesn't affect it.
    if (pixel >= kAskPixelFrom && !prefBool(QStringLiteral("NoPixelBox"), false)) {
        // Pixels squared divided by 250: 300 pixels give 360 kBytes and 512 give 1048. Answer 1 is
        // the button that turns the note off.
        const int answer = askBox(fmt("%ld Pixel sind %ld kBytes pro Bild!", pixel, pixel * pixel / 250),
                                  localized(QStringLiteral("Don´t show anymore")), QString(), QStringLiteral("OK"));
        // A stop by the system answers for nobody.
        if (answer == 1 && !boxesDismissed())
            setPrefBool(QStringLiteral("NoPixelBox"), true);
    }
    // An empty field or a value below 1 becomes 1.0. This too replaces what the table stored, and
    // g.formZoom receives the same number, so that the running program and the preference agree.
    const double zoom = std::max(fieldDouble(zoomFaktorField), 1.0);
    setPrefDouble(QStringLiteral("FormZoomFaktor"), zoom);
    g.formZoom = zoom;
    // The role is read again here, after the general and network part has run, so the switch goes
    // under the key that fits the role valid from now on.
    setPrefBool(prefLong(QStringLiteral("ClientServer"), 0) < 2 ? QStringLiteral("SyncServerAAB")
                                                                : QStringLiteral("SyncClientAAB"),
                syncWithAABCheck->isChecked());
    // Where g.osBefore13 isn't set the box always shows unchecked; writing it there would wipe out
    // a choice stored earlier.
    if (g.osBefore13)
        setPrefBool(QStringLiteral("RecognizeOtherAABId"), recognizeOtherAABIdCheck->isChecked());
    // The firm's name as typed on the page "Firma" names the firm in the menu.
    takeTypedFirmName(ownerFirmaBefore, folderMoved);
    // After the firm's name has been taken over, so that the menu is filled with the new one.
    if (OrVi)
        OrVi->fillMandantMenu(false);

    // A password typed into the shop service's address goes into the keychain.
    keepShopPasswordInKeychain();

    // 4.
    setPrefBool(QStringLiteral("WarnNotConnected"), warnNotConnectedCheck->isChecked());

    // 5: the data password, when the user typed another one; a stop by the
    // system never changes it: that takes the user's OK.
    if (passwordField->isEnabled() && passwordEdited_ && !boxesDismissed())
        changeDataPassword(passwordField->text());

    // 6: the protected settings.
    if (checkPasswordMsField->isEnabled()) {
        // Minutes back to milliseconds: 5 is stored as 300000. The fraction is cut off before
        // multiplying, so 1.5 counts as 1 minute and 0.5 as 0. The enabled field stands for the
        // whole protected group, which enablePasswortBox switches together.
        setDicLong(secData, QStringLiteral("CheckPasswordMs"), qint64(fieldDouble(checkPasswordMsField)) * 60000);
        // The counterpart of the loop in step 3. Locked controls are never written, so the
        // protected settings stay as they are until the user has entered the password.
        for (const PrefControl &c : firmControls())
            if (c.store == PrefStore::Secure)
                takePrefControl(prefControlIn(this, c), c);
        setDicLong(secData, QStringLiteral("MitarbeiterLink"), selectedTag(mitarbeiterPopup));
    }

    // 8: locked again until the next unlock.
    pwChangeOk = false;
    // Along with the cleared field this makes sure that a second OK can't apply the same entry
    // again.
    passwordEdited_ = false;
    // The window object lives on after OK; the typed password must not stay in its field.
    passwordField->clear();
    if (OrVi)
        OrVi->setNewRechnungItem();

    // 9: what was set here is on the disk at once, as one save with the
    // data files (a new data password belongs to both), so that a crash
    // loses no network role or server address; at a stop by the system the
    // quit's save that follows writes it.
    if (OrVi && !boxesDismissed())
        OrVi->saveAll();
}

} // namespace orv
