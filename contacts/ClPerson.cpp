#include "contacts/ClPerson.h"

#include "core/Globals.h"
#include "core/recordfile/RecordFileFormat.h"
#include "framework/FirmStores.h"

namespace orv {

ClPerson::ClPerson()
    : RecordStore(QStringLiteral("Personen"), {QStringLiteral("Personen"),
                                               recordformat::kTagPersonen,
                                               quint32(kDataVersion),
                                               {{kSlotPersonen, 1024, 100}, {kSlotPersonen2, 96, 1000, false}},
                                               {QStringLiteral("PersonenArray"), QStringLiteral("AnredeArray"),
                                                QStringLiteral("GroupArray"), QStringLiteral("ZahlartArray")},
                                               QStringLiteral("PersonenArray")})
{}

ClPerson *ClPerson::adr4c() { return firmStore<ClPerson>(); }

} // namespace orv
