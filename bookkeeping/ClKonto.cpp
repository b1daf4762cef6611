#include "bookkeeping/ClKonto.h"

#include "bookkeeping/BookkeepingHooks.h"
#include "bookkeeping/ClBuchung.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/log/Protocol.h"
#include "core/money/Currency.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/SyncMarks.h"
#include "core/record/Utilities.h"
#include "core/text/Format.h"
#include "framework/FirmStores.h"

namespace orv {

ClKonto::ClKonto() : RecordStore(QStringLiteral("Konten")) {}

ClKonto *ClKonto::adr4c() { return firmStore<ClKonto>(); }

void ClKonto::afterSetUp()
{
    showHiddenKonten = false;
    bruttoHaushalt = false;
    missingKontoCount = 0;
    saldoKontoLink = 0;
}

KontoRecords ClKonto::table() const { return KontoRecords(*ClBuchung::adr4c(), kAccountsSlot, data()); }

qint64 ClKonto::count() const { return table().count(); }

KontoStruct &ClKonto::konto(qint64 index)
{
    Q_ASSERT(index >= 0 && index < count());
    return *reinterpret_cast<KontoStruct *>(ClBuchung::adr4c()->slotRecords(kAccountsSlot).data() +
                                            index * kontofield::kSize);
}

const KontoStruct &ClKonto::konto(qint64 index) const
{
    Q_ASSERT(index >= 0 && index < count());
    return *reinterpret_cast<const KontoStruct *>(ClBuchung::adr4c()->slotRecords(kAccountsSlot).constData() +
                                                  index * kontofield::kSize);
}

Dict ClKonto::kontoDic(qint64 index) const
{
    if (index < 0 || index >= count())
        return {};
    return table().dic(index);
}

qint64 ClKonto::newKontoLink() const
{
    return nextTableLink(table().highestLinkCount(),
                         QStringLiteral("Konto-Zähler am Anschlag. Bitte Kelvardt Software anrufen"));
}

qint64 ClKonto::newKonto(const KontoStruct *source, const Dict &sourceDic, bool assignLink)
{
    if (assignLink)
        warnBookkeepingNumbers(QStringLiteral("Kontonummern"));
    const qint64 link = assignLink ? newKontoLink() : 0;
    if (link < 0)
        return -1;
    const qint64 index = table().append();
    if (index < 0) {
        errorBox(QStringLiteral("Für ein neues Konto ist nicht genug Speicher frei."));
        return -1;
    }
    KontoStruct &k = konto(index);
    const qint32 dicIdx = k.kDicIdx();
    Dict d = kontoDic(index);
    if (source) {
        k = *source;
        k.setKDicIdx(dicIdx);
        if (sourceDic) {
            d = deepCopyDictionary(sourceDic);
            clearSyncData(d);
            data().replace(dicIdx, Value(d));
        }
    } else {
        k.setListPosition(qint16(count()));
        k.setFlag(kKontoAnfEuro, firmIsEuro());
    }
    d.remove(QStringLiteral("OpenDialog"));
    if (assignLink) {
        k.setKtoLink(qint32(link));
        setDicLong(d, reckey::kLink, link);
        setDicDate(d, QStringLiteral("CreateTime"), nowDate());
        setKontoChanged(index);
    }
    return index;
}

void ClKonto::setKontoChanged(qint64 index)
{
    const Dict d = kontoDic(index);
    setDicBool(d, QStringLiteral("Changed"), true);
    setListChanged(true);
    if (prefBool(QStringLiteral("Protocol"), false))
        protocolLog("Konto %lX geändert", dicLong(d, reckey::kLink));
    markChanged(d, 0);
}

void ClKonto::deleteKonto(qint64 index, bool soft)
{
    if (index < 0 || index >= count())
        return;
    KontoStruct &k = konto(index);
    k.setMark(false);
    const Dict d = kontoDic(index);
    if (soft && !dicBool(d, reckey::kDeleted)) {
        k.setDeleted(true);
        setDicBool(d, reckey::kDeleted, true);
        setKontoChanged(index);
        return;
    }
    if (d)
        clearChanged(d);
    table().removeWhere([index](qint64 i) { return i == index; });
    clearLinkIndex();
    setListChanged(true);
}

void ClKonto::moveKonto(qint64 from, qint64 to)
{
    const qint64 n = count();
    if (from < 0 || from >= n || to < 0 || to >= n)
        return;
    table().move(from, to);
    for (qint64 i = 0; i < n; ++i)
        konto(i).setListPosition(qint16(i + 1));
    clearLinkIndex();
    setListChanged(true);
}

qint64 ClKonto::findKontoIdx(qint64 link) const
{
    for (qint64 i = 0, n = count(); i < n; ++i)
        if (konto(i).ktoLink() == link)
            return i;
    return -1;
}

qint64 ClKonto::kontoIdxForLink(qint64 link, bool silent) const
{
    const qint64 i = findKontoIdx(link);
    if (i >= 0)
        return i;
    if (!silent && (g.master || g.debug))
        errorBox(QStringLiteral("Das verknüpfte Konto wurde nicht gefunden."));
    return 0;
}

qint64 ClKonto::kontoIdxForNumber(qint32 number, bool tell, qint64 excludeIndex) const
{
    for (qint64 i = count() - 1; i >= 0; --i)
        if (i != excludeIndex && !konto(i).deleted() && konto(i).datev_nr() == number)
            return i;
    if (tell)
        errorBox(fmt("Konto Nr. %ld|ist nicht in der Liste", qint64(number)));
    return -1;
}

bool ClKonto::isKontoVisible(const KontoStruct &k, bool testInaktiv) const
{
    if (testInaktiv && dicBool(data().at(k.kDicIdx()).toDict(), QStringLiteral("Inaktiv")) &&
        !prefBool(QStringLiteral("ShowKontoInaktive"), false))
        return false;
    return !k.hide() || showHiddenKonten;
}

qint64 ClKonto::firstKontoOfKind(int kind) const
{
    const qint64 n = count();
    for (qint64 i = 0; i < n; ++i) {
        const KontoStruct &k = konto(i);
        const bool ofKind = kind == kKontoKindGeld    ? k.geldkto()
                            : kind == kKontoKindGegen ? !k.geldkto()
                                                      : !k.geldkto() && k.einnahme();
        if (!k.deleted() && ofKind && isKontoVisible(k, true))
            return k.ktoLink();
    }
    return n > 0 ? konto(0).ktoLink() : 0;
}

QString ClKonto::kontoLabelForIdx(qint64 index) const
{
    if (index < 0 || index >= count())
        return QStringLiteral("!Konto fehlt!");
    const Dict d = kontoDic(index);
    for (const char *key : {"Abk", "Name"}) {
        const QString text = dicString(d, QString::fromLatin1(key));
        if (!text.isEmpty())
            return text;
    }
    return fmt("Konto %ld", qint64(konto(index).datev_nr()));
}

Amount ClKonto::kontoAnfang(const KontoStruct &k) const
{
    return convertCurrency(dicLong(data().at(k.kDicIdx()).toDict(), QStringLiteral("Anfang")), k.anfEuro(),
                           firmIsEuro());
}

KontoIndex::KontoIndex(const ClKonto &konten)
{
    const qint64 n = konten.count();
    quint32 size = 16;
    while (size < quint32(4 * n))
        size *= 2;
    table_.resize(size);
    mask_ = size - 1;
    // The first account with a Link wins, as in findKontoIdx.
    for (qint64 i = 0; i < n; ++i) {
        const qint32 link = konten.konto(i).ktoLink();
        for (quint32 at = slot(link);; at = (at + 1) & mask_) {
            Entry &e = table_[at];
            if (e.index >= 0 && e.link == link)
                break;
            if (e.index < 0) {
                e = Entry{link, i};
                break;
            }
        }
    }
}

} // namespace orv
