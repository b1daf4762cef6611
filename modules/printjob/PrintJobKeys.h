#pragma once
// The keys a print job keeps in its document line, the keys of the
// printer list and the article kind flags the job's pick lists read.
// Shared by the calculation and its windows.

#include <QString>

namespace orv::pj {

// Job parameters of the line.
inline const QString kTyp = QStringLiteral("PramselTyp");
inline const QString kRolleBogen = QStringLiteral("TypRolleBogen");
inline const QString kAuflage = QStringLiteral("PramselAuflage");
inline const QString kMehrdrucke = QStringLiteral("PramselMehrdrucke");
inline const QString kVersionen = QStringLiteral("PramselVersionen");
inline const QString kBroBogen = QStringLiteral("PramselBroBogen");
inline const QString kNurSchneiden = QStringLiteral("PramselNurSchneiden");
inline const QString kAbstand = QStringLiteral("PramselAbstand");
inline const QString kOrientation = QStringLiteral("PramselOrientation");
inline const QString kPapierBogen = QStringLiteral("PramselPapierBogen");
inline const QString kSubMed = QStringLiteral("PramselSubMed");
inline const QString kTrennen = QStringLiteral("PramselTrennen");
inline const QString kTPapiersorte = QStringLiteral("PramselTPapiersorte");
inline const QString kAufroll = QStringLiteral("PramselAufroll");
inline const QString kIntEV = QStringLiteral("PramselIntEV");
inline const QString kExtEV = QStringLiteral("PramselExtEV");
inline const QString kDeviceTyp = QStringLiteral("PramselDeviceTyp");
inline const QString kRabatt = QStringLiteral("PramselRabatt");
inline const QString kSFAnzahl = QStringLiteral("PramselSFAnzahl");
inline const QString kExemplEinheit = QStringLiteral("ExemplEinheitLink");

// The keys of one part (cover "U" or inner part "I"): "Pramsel" + part + name.
inline QString partKey(QChar part, const char *name) { return QStringLiteral("Pramsel") + part + QLatin1String(name); }
// The special-colour array of a side: "PramselUS_SFArray" and the like.
inline QString sfArrayKey(QChar part, QChar side)
{
    return QStringLiteral("Pramsel") + part + side + QStringLiteral("_SFArray");
}

// Printers (root of the document file) and their inks.
inline const QString kDruckerArray = QStringLiteral("PramselDruckerArray");
inline const QString kTintenArray = QStringLiteral("PramselTintenArray");
inline const QString kTintenMl = QStringLiteral("TintenMl");
inline const QString kDruckerArtklNr = QStringLiteral("DruckerArtklNr");
inline const QString kDruckerZeit = QStringLiteral("DruckerZeit");

// Article kind flags.
inline const QString kVLFDruck = QStringLiteral("VLFDruck");
inline const QString kDigitalDruck = QStringLiteral("DigitalDruck");
inline const QString kInkjetBogen = QStringLiteral("InkjetBogen");
inline const QString kSubMedFlag = QStringLiteral("SubMed");
inline const QString kTinten = QStringLiteral("Tinten");
inline const QString kVeredelung = QStringLiteral("Veredelung");
inline const QString kWTVInt = QStringLiteral("WTVInt");
inline const QString kWTVExt = QStringLiteral("WTVExt");

} // namespace orv::pj
