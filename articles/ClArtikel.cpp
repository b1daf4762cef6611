#include "articles/ClArtikel.h"

#include "core/Globals.h"
#include "core/recordfile/RecordFileFormat.h"
#include "framework/FirmStores.h"

namespace orv {

ClArtikel::ClArtikel()
    : RecordStore(QStringLiteral("Artikel"),
                  {QStringLiteral("Artikel"),
                   recordformat::kTagArtikel,
                   quint32(kDataVersion),
                   {{kSlotArtikel, 320, 10000}, {kSlotArtikel2, 96, 1000, false}},
                   {QStringLiteral("ArtikelArray"), QStringLiteral("EinheitArray"), QStringLiteral("GroupArray")},
                   QStringLiteral("ArtikelArray")})
{}

ClArtikel *ClArtikel::adr4c() { return firmStore<ClArtikel>(); }

} // namespace orv
