#pragma once
// The article record (`ArtikelRecord`, a sparse dictionary) and its row
// accessors: sale-price rows (`VkArray` of `VkEntry`), supplier rows
// (`ArtklLiefArray` of `LiefEntry`, each with its purchase-price scale
// `ArtklEkArray` of `EkEntry`), info texts (`ArtklTextArray` of
// `ArtklTextEntry`) and bundle members (`ArtklBundleArray` of
// `BundleEntry`). Readers never create rows; setters append the missing
// rows up to the index first and keep the sparse rule. Used by the article
// store, the price lookup, the article windows and every subsystem that
// reads articles.

#include "core/money/Money.h"
#include "core/record/RecordKeys.h"
#include "core/record/Value.h"

#include <QString>
#include <QStringList>

namespace orv {

namespace artkey {
using reckey::kLink;
inline const QString kNr = QStringLiteral("ArtklNr");
inline const QString kBezeich = QStringLiteral("ArtklBezeich");
inline const QString kType = QStringLiteral("FormArtklType");
inline const QString kNetto = QStringLiteral("Netto");
inline const QString kEuro = QStringLiteral("Euro");
inline const QString kMwstIdx = QStringLiteral("MwstIdx");
inline const QString kPreiseinheit = QStringLiteral("Preiseinheit");
inline const QString kBestand = QStringLiteral("Bestand");
inline const QString kSollMan = QStringLiteral("SollMan");
inline const QString kSollAuto = QStringLiteral("SollAuto");
inline const QString kAuftrag = QStringLiteral("Auftrag");
inline const QString kBestellt = QStringLiteral("Bestellt");
inline const QString kVerkauft = QStringLiteral("Verkauft");
inline const QString kUmsatz = QStringLiteral("Umsatz");
inline const QString kGewinn = QStringLiteral("Gewinn");
inline const QString kAktLiefPos = QStringLiteral("ArtklAktLiefPos");
inline const QString kVkArray = QStringLiteral("VkArray");
inline const QString kLiefArray = QStringLiteral("ArtklLiefArray");
inline const QString kEkArray = QStringLiteral("ArtklEkArray");
inline const QString kTextArray = QStringLiteral("ArtklTextArray");
inline const QString kBundleArray = QStringLiteral("ArtklBundleArray");
inline const QString kBundleVK = QStringLiteral("ArtklVK"); // a bundle member's value before the discount
inline const QString kGebinde = QStringLiteral("ArtklGebinde");
inline const QString kPreis = QStringLiteral("ArtklPreis");
inline const QString kAnzahl = QStringLiteral("ArtklAnzahl");
inline const QString kKundenId = QStringLiteral("ArtklVkKundenID");
inline const QString kVkRabatt = QStringLiteral("ArtklVkRabatt");
inline const QString kEkPreis = QStringLiteral("ArtklEkPreis");
inline const QString kEkAnzahl = QStringLiteral("ArtklEkAnzahl");
inline const QString kLiefLink = QStringLiteral("LiefLink");
inline const QString kLiefName = QStringLiteral("LiefName");
inline const QString kBestellNr = QStringLiteral("ArtklBestellNr");
inline const QString kLiefPE = QStringLiteral("ArtklArtklLiefPE");
inline const QString kLiefFaktor = QStringLiteral("ArtklArtklLiefFaktor");
inline const QString kLiefMBM = QStringLiteral("ArtklArtklLiefMBM"); // minimum order quantity
inline const QString kSaveEkBrutto = QStringLiteral("ArtklSaveEkBrutto");
inline const QString kTextText = QStringLiteral("ArtklTextText");
inline const QString kArtklLink = QStringLiteral("ArtklLink");
using reckey::kDeleted;
inline const QString kInaktiv = QStringLiteral("Inaktiv");
inline const QString kRemindTime = QStringLiteral("RemindTime");
inline const QString kImage = QStringLiteral("Image");
inline const QString kPicOnDisk = QStringLiteral("PicOnDisk");
} // namespace artkey

// Article kinds (`FormArtklType`).
enum ArticleKind : qint64 {
    kKindArticle = 0,
    kKindSeparator = 1,
    kKindService = 5,
    kKindTime = 6,
    kKindSubtotal = 8,
};
// The kinds' names, index = kind 0..10.
const QStringList &articleKindNames();
// Kinds 1 (separator) and 8 (subtotal) carry no price or stock.
bool kindHasNoPrice(qint64 kind);

// ---- sale-price rows ----
Amount getVkPreis(const Dict &article, qsizetype row);
// A 0 price for a row that does not exist changes nothing.
void setVkPreis(const Dict &article, qsizetype row, Amount price);
Quantity getVkAnzahl(const Dict &article, qsizetype row);
void setVkAnzahl(const Dict &article, qsizetype row, Quantity quantity);

// ---- supplier rows and purchase prices ----
Amount getEkPreis(const Dict &article, qsizetype liefRow, qsizetype scaleRow);
void setEkPreis(const Dict &article, qsizetype liefRow, qsizetype scaleRow, Amount price);
qint64 getLiefLong(const Dict &article, qsizetype liefRow, const QString &key);
double getLiefDouble(const Dict &article, qsizetype liefRow, const QString &key);
QString getLiefString(const Dict &article, qsizetype liefRow, const QString &key);
void setLiefLong(const Dict &article, qsizetype liefRow, const QString &key, qint64 value);
void setLiefDouble(const Dict &article, qsizetype liefRow, const QString &key, double value);
void setLiefString(const Dict &article, qsizetype liefRow, const QString &key, const QString &value);
void setLiefSaveEkBrutto(const Dict &article, qsizetype liefRow, bool flag);
// The supplier row of the current supplier ("ArtklAktLiefPos"); null when missing.
Dict currentLiefRow(const Dict &article);
// The order number of the first row of that supplier (Link > 0), else of
// the current row; *rowIdx gets the row used.
QString getLiefBestellNr(const Dict &article, qint64 liefLink, qsizetype *rowIdx = nullptr);

// ---- info texts ----
// Link 0 (or below 1 when setting) means the first info text.
AttrString getArtklInfotext(const Dict &article, qint64 textLink);
void setArtklInfotext(const Dict &article, qint64 textLink, const AttrString &text);

// ---- stock ----
// "SollAuto" while the preference "SollIntervall" is set, else "SollMan".
Quantity getSollBestand(const Dict &article);
// " (12.5-3+2)" for stock, open orders and purchases; "" without stock keeping.
QString bestandText(const Dict &article);

} // namespace orv
