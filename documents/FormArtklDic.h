#pragma once
// The keys and kinds of a document line (`FormArtklDic`): a sparse record
// dictionary in the document's "FormArtklArray" that copies from its
// article what the document needs, so later changes of the article leave
// issued documents alone. Used by the line prices, the line operations of
// the document store, the stock updates, the totals and the windows.

#include "core/money/Money.h"

#include <QString>

namespace orv::line {

inline const QString kLines = QStringLiteral("FormArtklArray");
inline const QString kArtklLink = QStringLiteral("ArtklLink");
inline const QString kBezeich = QStringLiteral("ArtklBezeich");
inline const QString kAnzahl = QStringLiteral("ArtklAnzahl");
inline const QString kType = QStringLiteral("FormArtklType");
inline const QString kText = QStringLiteral("FormArtklText");
inline const QString kBrutto = QStringLiteral("FormArtklBrutto");
inline const QString kEkNetto = QStringLiteral("FormArtklEkNetto");
inline const QString kSaveEkBrutto = QStringLiteral("FormArtklSaveEkBrutto");
inline const QString kMwst = QStringLiteral("FormArtklMwst");
inline const QString kRabatt = QStringLiteral("FormArtklRabatt");
inline const QString kNoRabatt = QStringLiteral("FormArtklNoRabatt");
inline const QString kProvProz = QStringLiteral("FormArtklProvProz");
inline const QString kManuell = QStringLiteral("FormArtklManuell");
inline const QString kCurrency = QStringLiteral("FormArtklCurrency");
inline const QString kTage = QStringLiteral("FormArtklTage");
inline const QString kBeginDate = QStringLiteral("FormArtklBeginDate");
inline const QString kEndeDate = QStringLiteral("FormArtklEndeDate");
inline const QString kPEVk = QStringLiteral("FormArtklPEVk");
inline const QString kPEEk = QStringLiteral("FormArtklPEEk");
inline const QString kLiefPos = QStringLiteral("FormArtklLiefPos");
inline const QString kNichtDa = QStringLiteral("FormArtklNichtDa");
inline const QString kNewPage = QStringLiteral("FormArtklNewPage");
inline const QString kBemerk = QStringLiteral("FormArtklBemerk");
inline const QString kBundle = QStringLiteral("ArtklBundleArray");
inline const QString kGewicht = QStringLiteral("Gewicht");
inline const QString kMove = QStringLiteral("FormArtklMove");

// Line kinds ("FormArtklType"); kinds not named here are priced like 0.
enum Kind : int {
    kNormal = 0,
    kTextRow = 1,
    kPrintJob = 2,
    kPrintJobInkjet = 3,
    kPrintJobOther = 4,
    kService = 5,
    kTimeBased = 6,
    kSubTotal = 8,
};

// The quantity that asks a price function for one whole price unit.
inline constexpr Quantity kWholeUnit = 0x7FFFFFFF;

} // namespace orv::line
