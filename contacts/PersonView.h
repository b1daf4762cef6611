#pragma once
// The contact (`PersonRecord`) and its address entries (`PersAdrEntry`,
// the dictionaries of its "PersAdrArray": 0 billing, 1 delivery, from 2
// the contact persons) read and written through typed views: each key and
// the type it is stored as are named here once. The views wrap the shared
// dictionaries, so writes land in the records themselves; a null record
// reads empty and ignores writes. Used by the contact store and windows,
// the documents, the bank orders, the order imports, the print
// placeholders, the e-invoice and the modules that read contacts.

#include "core/money/Money.h"
#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/Value.h"

#include <QString>

namespace orv {

namespace perskey {
using reckey::kDeleted;
using reckey::kLink;
inline const QString kAdrArray = QStringLiteral("PersAdrArray");
inline const QString kNr = QStringLiteral("Nr");
inline const QString kGroupIdxSet = QStringLiteral("GroupIdxSet");
inline const QString kRechStatus = QStringLiteral("RechStatus");
inline const QString kZahlartLink = QStringLiteral("ZahlartLink");
inline const QString kZusatztextLink = QStringLiteral("ZZusatztextLink");
inline const QString kFormatLink = QStringLiteral("FormatLink");
inline const QString kMitarbeiter = QStringLiteral("Mitarbeiter");
inline const QString kLastBuy = QStringLiteral("LastBuy");
inline const QString kNoMwst = QStringLiteral("NoMwst");
inline const QString kUmstId = QStringLiteral("UmstId");
inline const QString kLeitwegID = QStringLiteral("LeitwegID");
inline const QString kXRechnung = QStringLiteral("XRechnung");
inline const QString kRabattProz = QStringLiteral("RabattProz");
inline const QString kProvisionProz = QStringLiteral("ProvisionProz");
inline const QString kInhaber = QStringLiteral("Inhaber");
inline const QString kBank = QStringLiteral("Bank");
inline const QString kKonto = QStringLiteral("Konto");
inline const QString kBLZ = QStringLiteral("BLZ");
inline const QString kMandatId = QStringLiteral("MandatId");
inline const QString kMandatDatum = QStringLiteral("MandatDatum");
inline const QString kEinzugsart = QStringLiteral("Einzugsart");
inline const QString kShopKdNr = QStringLiteral("ShopKdNr");
inline const QString kEigKdNr = QStringLiteral("EigKdNr");
inline const QString kBemerk1 = QStringLiteral("Bemerk1");
inline const QString kBemerk2 = QStringLiteral("Bemerk2");
inline const QString kUrl = QStringLiteral("Url");
inline const QString kInfo = QStringLiteral("Info");
inline const QString kUmsatz = QStringLiteral("Umsatz");
inline const QString kGewinn = QStringLiteral("Gewinn");
inline const QString kKaeufe = QStringLiteral("Käufe");
inline const QString kZurvBAGNr = QStringLiteral("ZurvBAGNr");
inline const QString kDateinutzung = QStringLiteral("Dateinutzung");
} // namespace perskey

namespace adrkey {
using reckey::kLink;
inline const QString kName = QStringLiteral("Name");
inline const QString kName1 = QStringLiteral("Name1");
inline const QString kName2 = QStringLiteral("Name2");
inline const QString kIsFirma = QStringLiteral("IsFirma");
inline const QString kTitel = QStringLiteral("Titel");
inline const QString kAnrede = QStringLiteral("Anrede");
inline const QString kAbteilung = QStringLiteral("Abteilung");
inline const QString kPosition = QStringLiteral("Position");
inline const QString kStrasse = QStringLiteral("Strasse");
inline const QString kPLZ = QStringLiteral("PLZ");
inline const QString kOrt = QStringLiteral("Ort");
inline const QString kLand = QStringLiteral("Land");
inline const QString kTelefon = QStringLiteral("Telefon");
inline const QString kFax = QStringLiteral("Fax");
inline const QString kMobil = QStringLiteral("Mobil");
inline const QString kPrivat = QStringLiteral("Privat");
inline const QString kEMail = QStringLiteral("E-Mail");
inline const QString kRechEMail = QStringLiteral("RechE-Mail");
inline const QString kIhrZeichen = QStringLiteral("IhrZeichen");
inline const QString kGeburtstag = QStringLiteral("Geburtstag");
inline const QString kPersAltKdNr = QStringLiteral("PersAltKdNr");
} // namespace adrkey

// One address entry.
class PersAdrView {
public:
    explicit PersAdrView(Dict entry) : dict_(std::move(entry)) {}

    const Dict &dict() const { return dict_; }

    qint64 link() const { return dicLong(dict_, adrkey::kLink); }
    // Names as stored: "last<first".
    QString name1() const { return dicString(dict_, adrkey::kName1); }
    QString name2() const { return dicString(dict_, adrkey::kName2); }
    // The entry is a firm, not a person.
    bool isFirma() const { return dicBool(dict_, adrkey::kIsFirma); }
    QString ihrZeichen() const { return dicString(dict_, adrkey::kIhrZeichen); }

    void setIsFirma(bool firm) const { setDicBool(dict_, adrkey::kIsFirma, firm); }

private:
    Dict dict_;
};

class PersonView {
public:
    explicit PersonView(Dict person) : dict_(std::move(person)) {}

    const Dict &dict() const { return dict_; }

    qint64 link() const { return dicLong(dict_, perskey::kLink); }
    bool deleted() const { return dicBool(dict_, perskey::kDeleted); }
    // The customer or supplier number (a text).
    QString nr() const { return dicString(dict_, perskey::kNr); }
    // The address entries (null when there are none).
    Array adrArray() const { return dicObject(dict_, perskey::kAdrArray).toArray(); }
    // The groups by Link; null when absent (nothing is stored).
    IndexSet groups() const { return dicObject(dict_, perskey::kGroupIdxSet).toIndexSet(); }
    // State of the latest document: -2 none, -1 prospect, 0..7 the kinds
    // up to the last dunning letter, 8 blocked.
    bool hasRechStatus() const { return dicHas(dict_, perskey::kRechStatus); }
    qint64 rechStatus() const { return dicLong(dict_, perskey::kRechStatus); }
    qint64 zahlartLink() const { return dicLong(dict_, perskey::kZahlartLink); }
    qint64 zusatztextLink() const { return dicLong(dict_, perskey::kZusatztextLink); }
    // The print format its documents start with.
    qint64 formatLink() const { return dicLong(dict_, perskey::kFormatLink); }
    // The Link of the employee contact in charge.
    qint64 mitarbeiter() const { return dicLong(dict_, perskey::kMitarbeiter); }
    // The day of the latest purchase (a day number).
    qint64 lastBuy() const { return dicLong(dict_, perskey::kLastBuy); }
    // Supplied without VAT.
    bool noMwst() const { return dicBool(dict_, perskey::kNoMwst); }
    QString umstId() const { return dicString(dict_, perskey::kUmstId); }
    QString leitwegId() const { return dicString(dict_, perskey::kLeitwegID); }
    // 0 default, 1 PDF, 2 PDF and XML, 3 XML.
    qint64 xRechnung() const { return dicLong(dict_, perskey::kXRechnung); }
    // The document discount in hundredths of a percent.
    qint64 rabattProz() const { return dicLong(dict_, perskey::kRabattProz); }
    // An employee's commission in percent.
    double provisionProz() const { return dicDouble(dict_, perskey::kProvisionProz); }
    QString inhaber() const { return dicString(dict_, perskey::kInhaber); }
    // The IBAN (or an old account number).
    QString konto() const { return dicString(dict_, perskey::kKonto); }
    // The BIC (or an old bank code).
    QString blz() const { return dicString(dict_, perskey::kBLZ); }
    QString mandatId() const { return dicString(dict_, perskey::kMandatId); }
    bool hasMandatDatum() const { return dicHas(dict_, perskey::kMandatDatum); }
    // 1 direct-debit authorisation, 2 debit order, else none.
    qint64 einzugsart() const { return dicLong(dict_, perskey::kEinzugsart); }
    QString shopKdNr() const { return dicString(dict_, perskey::kShopKdNr); }
    // Our customer number with this supplier.
    QString eigKdNr() const { return dicString(dict_, perskey::kEigKdNr); }
    // For suppliers their short text.
    QString bemerk2() const { return dicString(dict_, perskey::kBemerk2); }
    QString url() const { return dicString(dict_, perskey::kUrl); }
    // Sums in the firm's main currency (64 bits) and the count of purchases.
    Amount umsatz() const { return dicLongLong(dict_, perskey::kUmsatz); }
    Amount gewinn() const { return dicLongLong(dict_, perskey::kGewinn); }
    qint64 kaeufe() const { return dicLong(dict_, perskey::kKaeufe); }
    qint64 zurvBagNr() const { return dicLong(dict_, perskey::kZurvBAGNr); }

    void setRechStatus(qint64 status) const { setDicLong(dict_, perskey::kRechStatus, status); }
    void setZahlartLink(qint64 link) const { setDicLong(dict_, perskey::kZahlartLink, link); }
    void setLastBuy(qint64 day) const { setDicLong(dict_, perskey::kLastBuy, day); }
    void setNoMwst(bool flag) const { setDicBool(dict_, perskey::kNoMwst, flag); }
    void setNr(const QString &nr) const { setDicStr(dict_, perskey::kNr, nr); }
    void setDateinutzung(bool flag) const { setDicBool(dict_, perskey::kDateinutzung, flag); }
    void addGewinn(Amount delta) const { addDicLongLong(dict_, perskey::kGewinn, delta); }

private:
    Dict dict_;
};

} // namespace orv
