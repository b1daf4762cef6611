/*
 * Picks articles by their flags and moves finishing work between a job line and an editable list.
 * finishingEntries walks the article store and builds one entry per fitting article, marked and
 * counted from what the line already holds. takeFinishingEntries goes the other way and writes the
 * marked entries back under the same internal or external key. dropSurfaceFinishing then depends
 * on the line's finishing boxes, which anyFinishing reads.
 */
#include "modules/printjob/PrintJobArticles.h"

#include "articles/ArtikelRecord.h"
#include "articles/ArtikelStore.h"
#include "articles/ClArtikel.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/text/DecimalText.h"
#include "core/text/Format.h"
#include "modules/printjob/PrintJobKeys.h"

namespace orv {

namespace {

const QString kCount = QStringLiteral("Count");
const QString kEinheit = QStringLiteral("Einheit");

// The flag of the chosen list is enough by itself. With surface on, an article flagged kVeredelung
// joins too, in the external list as well as the internal one.
bool finishingFlagged(const Dict &article, bool external, bool surface)
{
    return dicBool(article, external ? pj::kWTVExt : pj::kWTVInt) || (surface && dicBool(article, pj::kVeredelung));
}

// Gives the first match, or an empty Dict, which finishingEntries tests as "not taken".
Dict entryWithNumber(const Array &list, const QString &number)
{
    for (const Value &v : list.items())
        if (dicString(v.toDict(), artkey::kNr) == number)
            return v.toDict();
    return Dict();
}

} // namespace

// The order of the tests ranks the flags: medium beats sheet, and sheet beats inkjet, so sheet
// without inkjet still gives InkjetSheet.
PaperMode paperMode(bool medium, bool inkjet, bool sheet)
{
    if (medium)
        return PaperMode::Medium;
    if (sheet)
        return PaperMode::InkjetSheet;
    return inkjet ? PaperMode::InkjetRoll : PaperMode::Digital;
}

bool paperMatches(const Dict &article, PaperMode mode)
{
    switch (mode) {
    case PaperMode::Medium: return dicBool(article, pj::kSubMedFlag);
    case PaperMode::InkjetSheet: return dicBool(article, pj::kInkjetBogen);
    case PaperMode::InkjetRoll: return dicBool(article, pj::kVLFDruck);
    case PaperMode::Digital: return dicBool(article, pj::kDigitalDruck);
    }
    return false;
}

bool articleShown(const Dict &article)
{
    return !dicBool(article, artkey::kDeleted) &&
           (!dicBool(article, artkey::kInaktiv) || prefBool(QStringLiteral("ShowInaktiveArtikel"), false));
}

bool anyFinishing(const Dict &line)
{
    for (const char *key : {"USVeredeln", "UWVeredeln", "ISVeredeln", "IWVeredeln"})
        if (dicBool(line, QStringLiteral("Pramsel") + QLatin1String(key)))
            return true;
    return false;
}

Array finishingEntries(const Dict &line, bool external, Quantity finishingArea)
{
    const bool surface = anyFinishing(line);
    const Array taken = dicObject(line, external ? pj::kExtEV : pj::kIntEV).toArray();
    const Array entries = Array::make();
    for (const Value &v : ClArtikel::adr4c()->data().items()) {
        const Dict a = v.toDict();
        if (!articleShown(a) || !finishingFlagged(a, external, surface))
            continue;
        const QString number = dicString(a, artkey::kNr);
        const Dict e = Dict::make();
        setDicStr(e, artkey::kNr, number);
        setDicStr(e, QStringLiteral("Name"), dicString(a, artkey::kBezeich) + bestandText(a));
        setDicStr(e, kEinheit, dicString(a, QStringLiteral("ArtkllEinheit")));
        const Dict held = taken ? entryWithNumber(taken, number) : Dict();
        setDicLong(e, QStringLiteral("Activ"), held ? 1 : 0);
        // A held entry keeps its own count. Otherwise external work starts at the run and internal
        // surface work at the area over 100, so 250 becomes 2.5; other internal work starts at 0.
        double count = 0.0;
        if (held)
            count = dicDouble(held, kCount);
        else if (external)
            count = double(dicLong(line, pj::kAuflage));
        else if (dicBool(a, pj::kVeredelung))
            count = double(finishingArea) / 100.0;
        // Stored as text, which takeFinishingEntries turns back into a number with parseDecimal.
        setDicStr(e, kCount, decimalText(count));
        setDicLong(e, artkey::kLink, dicLong(a, artkey::kLink));
        entries.append(Value(e));
    }
    return entries;
}

void takeFinishingEntries(const Dict &line, bool external, const Array &entries)
{
    const Array list = Array::make();
    for (const Value &v : entries.items()) {
        const Dict e = v.toDict();
        if (dicLong(e, QStringLiteral("Activ")) != 1)
            continue;
        const Dict kept = Dict::make();
        setDicStr(kept, artkey::kNr, dicString(e, artkey::kNr));
        setDicDouble(kept, kCount, parseDecimal(dicString(e, kCount)));
        setDicStr(kept, kEinheit, dicString(e, kEinheit));
        list.append(Value(kept));
    }
    const QString key = external ? pj::kExtEV : pj::kIntEV;
    // With nothing taken the key goes away instead of holding an empty list.
    if (list.count() == 0)
        line.remove(key);
    else
        line.insert(key, Value(list));
}

void dropSurfaceFinishing(const Dict &line)
{
    if (anyFinishing(line))
        return;
    const Array list = dicObject(line, pj::kIntEV).toArray();
    if (!list)
        return;
    // Runs backwards because removeAt moves later entries down: going forwards, removing entry 1
    // of 0, 1, 2 would skip the old entry 2. The list isn't inserted into the line again, so this
    // relies on toArray() giving the line's own list.
    for (qsizetype i = list.count() - 1; i >= 0; --i) {
        const Dict article = findArtklByNr(dicString(list.at(i).toDict(), artkey::kNr), false);
        if (dicBool(article, pj::kVeredelung))
            list.removeAt(i);
    }
}

} // namespace orv
