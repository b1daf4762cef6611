#include "bookkeeping/Konten.h"

#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/ClRegel.h"
#include "bookkeeping/KontoStruct.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/time/Period.h"

namespace orv {

namespace {
int recalcCount = 0;
}

void recalcKonten(bool) { ++recalcCount; }
int recalcKontenCount() { return recalcCount; }
void resetRecalcKontenCount() { recalcCount = 0; }

namespace {

qint64 kontoCount()
{
    const ClBuchung &file = *ClBuchung::adr4c();
    return qMin(file.slotDesc(kAccountsSlot).count, qint64(file.slotRecords(kAccountsSlot).size() / kontofield::kSize));
}

const KontoStruct &konto(qint64 index)
{
    return *reinterpret_cast<const KontoStruct *>(ClBuchung::adr4c()->slotRecords(kAccountsSlot).constData() +
                                                  index * kontofield::kSize);
}

const KontoStruct *kontoForLink(qint64 link)
{
    for (qint64 i = 0; i < kontoCount(); ++i)
        if (konto(i).ktoLink() == link)
            return &konto(i);
    return nullptr;
}

bool isVisible(const KontoStruct &k)
{
    const Dict d = ClKonto::adr4c()->data().at(k.kDicIdx()).toDict();
    if (dicBool(d, QStringLiteral("Inaktiv")) && !prefBool(QStringLiteral("ShowKontoInaktive"), false))
        return false;
    return !(k.b() & kKontoHide);
}

bool isKind(const KontoStruct &k, int kind)
{
    const bool geld = k.b() & kKontoGeld;
    switch (kind) {
    case kKontoKindGeld: return geld;
    case kKontoKindGegen: return !geld;
    default: return !geld && (k.b() & kKontoEinnahme);
    }
}

} // namespace

qint64 firstKontoOfKind(int kind)
{
    const qint64 n = kontoCount();
    for (qint64 i = 0; i < n; ++i)
        if (!konto(i).deleted() && isKind(konto(i), kind) && isVisible(konto(i)))
            return konto(i).ktoLink();
    return n > 0 ? konto(0).ktoLink() : 0;
}

bool isGeldKonto(qint64 link)
{
    const KontoStruct *k = link != 0 ? kontoForLink(link) : nullptr;
    return k && (k->b() & kKontoGeld);
}

qint64 kontoVatSlot(qint64 link)
{
    const KontoStruct *k = link != 0 ? kontoForLink(link) : nullptr;
    return k ? k->umst_satz() : 0;
}

void installPeriodRefresh()
{
    setPeriodRefresh([] {
        ClBuchung::adr4c()->calcDisp(1);
        ClRegel::adr4c()->calcDisp(1);
        recalcKonten(false);
    });
}

} // namespace orv
