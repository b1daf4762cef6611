/*
 * Creates accounts and answers lookups on them: by Link, by kind, by visibility and for display.
 * Other records refer to an account by its Link, which has to be turned into a table index before
 * the account can be read. Some lookups fall back to the first account instead of failing, so a
 * caller that must notice a missing account needs findKontoIdx. KontoIndex answers the same
 * question from a hash table built once for many lookups.
 */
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

ClKonto::ClKonto() : FixedTableStore(QStringLiteral("Konten")) {}

ClKonto *ClKonto::adr4c() { return firmStore<ClKonto>(); }

void ClKonto::afterSetUp()
{
    showHiddenKonten = false;
    bruttoHaushalt = false;
    missingKontoCount = 0;
    saldoKontoLink = 0;
}

qint64 ClKonto::newKonto(const KontoStruct *source, const Dict &sourceDic, bool assignLink)
{
    if (assignLink)
        warnBookkeepingNumbers(QStringLiteral("Kontonummern"));
    // Fetched before the append, so that a used-up count adds no record. Without assignLink a
    // copied account keeps its Link.
    const qint64 link = assignLink ? newLink() : 0;
    if (link < 0)
        return -1;
    const qint64 index = appendRecord(source, source ? sourceDic : Dict());
    if (index < 0)
        return -1;
    if (!source) {
        // The count already includes the new record, so the account goes to the end of the list
        // and the first one gets position 1. Copies keep their source's position.
        konto(index).setListPosition(qint16(count()));
        konto(index).setFlag(kKontoAnfEuro, firmIsEuro());
    }
    kontoDic(index).remove(QStringLiteral("OpenDialog"));
    if (assignLink) {
        setRecordLink(index, link);
        setDicDate(kontoDic(index), QStringLiteral("CreateTime"), nowDate());
        setRecordChanged(index);
    }
    return index;
}

qint64 ClKonto::kontoIdxForLink(qint64 link, bool silent) const
{
    const qint64 i = findKontoIdx(link);
    if (i >= 0)
        return i;
    if (!silent && (g.master || g.debug))
        errorBox(QStringLiteral("Das verknüpfte Konto wurde nicht gefunden."));
    // Index 0 stands in for a missing account, so the result is never negative. In an empty table
    // it names no record, and the caller has to check the count.
    return 0;
}

bool ClKonto::isKontoVisible(const KontoStruct &k, bool testInaktiv) const
{
    // The inactive test runs only on request and yields to the preference; the hide flag is tested
    // in either case.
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
        // Any kind other than the two named asks for a counter account marked as income.
        const bool ofKind = kind == kKontoKindGeld    ? k.geldkto()
                            : kind == kKontoKindGegen ? !k.geldkto()
                                                      : !k.geldkto() && k.einnahme();
        if (!k.deleted() && ofKind && isKontoVisible(k, true))
            return k.ktoLink();
    }
    // With no match the first account is taken whatever its kind, even if hidden or deleted; 0
    // means the table is empty.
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
    // The opening amount is stored in the currency its own flag names, which can differ from the
    // firm's.
    return convertCurrency(dicLong(data().at(k.kDicIdx()).toDict(), QStringLiteral("Anfang")), k.anfEuro(),
                           firmIsEuro());
}

KontoIndex::KontoIndex(const ClKonto &konten)
{
    const qint64 n = konten.count();
    // A power of two lets mask_ replace a division, and four places per account keep the probes
    // short: 10 accounts need 40, so 16 grows to 64. Free entries always remain, which ends the
    // probing loop below.
    quint32 size = 16;
    while (size < quint32(4 * n))
        size *= 2;
    table_.resize(size);
    mask_ = size - 1;
    // The first account with a Link wins, as in findKontoIdx.
    for (qint64 i = 0; i < n; ++i) {
        const qint32 link = konten.konto(i).ktoLink();
        // A taken place sends the search to the next one, wrapping at the end. The stored indexes
        // go stale once accounts are added, removed or sorted.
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
