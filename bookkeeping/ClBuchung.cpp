#include "bookkeeping/ClBuchung.h"

#include "bookkeeping/ClAfa.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/ClProfit.h"
#include "bookkeeping/ClRegel.h"
#include "core/Globals.h"
#include "core/recordfile/RecordFileFormat.h"
#include "framework/FirmStores.h"

namespace orv {

ClBuchung::ClBuchung()
    : RecordStore(QStringLiteral("Buchungen"), {QStringLiteral("Buchungen"),
                                                recordformat::kTagBuchungen,
                                                quint32(kDataVersion),
                                                {{kSlotBuchungen, 96, 100, true, SavedCount::Count},
                                                 {kSlotRegel, 96, 100, true, SavedCount::Count},
                                                 {kSlotKonten, 96, 10},
                                                 {kSlotKontengruppen, 256, 10},
                                                 {kSlotAfa, 512, 20}},
                                                {},
                                                QStringLiteral("BuchArray")})
{
    attachList(ClRegel::adr4c(), QStringLiteral("RegelArray"));
    attachList(ClKonto::adr4c(), QStringLiteral("KontoArray"));
    attachList(ClProfit::adr4c(), QStringLiteral("ProfitArray"));
    attachList(ClAfa::adr4c(), QString());
}

ClBuchung *ClBuchung::adr4c() { return firmStore<ClBuchung>(); }

void ClBuchung::calcDisp(int full)
{
    if (full)
        ++calcDispCount_;
}

void ClBuchung::afterSetUp() { slotDesc(4).sortKey = 0; }

qint64 dueRegelCount(int, int) { return 0; }

} // namespace orv
