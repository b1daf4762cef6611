// Loading "Fakturierung": the file, the conversions of older data, the
// default lists, the purge of deleted documents and the consistency check.

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/log/MessageList.h"
#include "core/log/Protocol.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/SyncMarks.h"
#include "core/recordfile/StoreFile.h"
#include "core/text/ConsistencyText.h"
#include "core/text/Format.h"
#include "core/time/DateText.h"
#include "documents/ClFaktur.h"
#include "documents/FakturDicView.h"
#include "documents/FakturKinds.h"
#include "documents/FormArtklDic.h"
#include "documents/SalesStatistics.h"
#include "framework/ListEntries.h"

namespace orv {

namespace {
inline constexpr qint64 kOldestReadable = 0x0C000000; // 12.0

// The markers are booleans in the root dictionary, so they stay with the data they describe: a
// conversion whose marker is set is skipped on later loads.
bool marked(const Dict &root, const char *marker) { return dicBool(root, QString::fromLatin1(marker)); }
// Takes the root by const reference and still writes to it, because a Dict is a handle to shared
// entries. The conversions below rely on the same when they change a document through a const
// Dict.
void setMarker(const Dict &root, const char *marker) { setDicBool(root, QString::fromLatin1(marker), true); }
} // namespace

// Runs in a fixed order: read the file, reject data that is too old, put the root and its document
// array in place, check them on the master, then convert and purge. The check and the conversions
// reach the documents through the store, so both setters must have run before them. Returns 0 on
// success; any other value means that neither check nor conversions ran.
int ClFaktur::loadData()
{
    Dict root = baseDic();
    qint64 version = 0;
    // A document's lines are most of the file, and no pass of the start
    // reads them, nor the VAT sums (seven dictionaries in each document,
    // read by the totals, bookings and outputs): they are built when first
    // read.
    const int r = loadStoreFile(filepath(), {&storeTable()[kSlotFaktur], &storeTable()[kSlotFaktur2]}, &root, &version,
                                {line::kLines, faktkey::kMwstArray});
    if (r != 0)
        return r;
    // A version still 0 after the load means none was reported, so there is nothing to log or
    // compare.
    if (version != 0) {
        protocolLog("Fakturierung Version %@ geladen", versionString(version, false));
        // The major version sits in the top byte (0x0C is 12), so a plain number comparison orders
        // versions: every 11.x value lies below the limit.
        if (version < kOldestReadable) {
            errorBox(fmt("Fakturierungsdaten von Versionen vor %@ können nicht automatisch konvertiert werden.|Die "
                         "Daten sind von Version %@|Bitte wenden Sie sich an Kelvardt Software",
                         QStringLiteral("12.0"), versionString(version, false)));
            return -1;
        }
    }
    // The returned arrays are dropped; the calls are made for their effect of putting a missing
    // list into the root, so later code finds all four.
    for (const char *key : {"FakturArray", "FormArtArray", "FormularFormatArray", "PramselDruckerArray"})
        dicArray(root, QString::fromLatin1(key));
    setBaseDic(root);
    setData(dicArray(root, faktkey::kArray));
    // Comes before the conversions so that it sees the records as the file held them. A date under
    // kFormArt14, for instance, is reported here and only afterwards cleared by loadConversions().
    if (g.master)
        consistencyCheck();
    return loadConversions();
}

// Brings the loaded data up to date step by step, oldest conversion first, then fills in missing
// default lists, purges deleted documents and restores the sort order. The purge comes after the
// conversions because it reads the deleted flag from the dictionaries, where Conv11_6 puts it for
// older data.
int ClFaktur::loadConversions()
{
    const Dict root = baseDic();
    // Holds for all conversions, since none of them adds or removes a record. The purge further
    // down does remove some and therefore asks count() anew.
    const qint64 n = count();
    // A record whose kind lies outside the kind table is kept, but every
    // reader of kinds checks the range; the protocol names it.
    for (qint64 i = 0; i < n; ++i) {
        FaktStruct &r = fakt(i);
        if (!isValidFormArt(r.fStatus()))
            protocolError("Fakturierung: Satz %ld mit unbekannter Formularart %ld", i, qint64(r.fStatus()));
        // Not tied to a marker: the date is cleared on every load that finds one.
        if (r.dateOld(kFormArt14) != 0) {
            protocolError("Fakturierung: Satz %ld mit Datum in Formularart 14 bereinigt", i);
            r.setDateOld(kFormArt14, 0);
        }
    }

    if (!marked(root, "Conv11_1_5_2")) {
        for (qint64 i = 0; i < n; ++i) {
            FaktStruct &r = fakt(i);
            // Only a record with the reminder flag hands its date to the dictionary; the old date
            // field is zeroed either way. With flag and date cleared, another run over the same
            // record finds nothing to carry over.
            if (r.remindOld()) {
                setDicDate(faktDic(i), QStringLiteral("RemindTime"), dateOfDayNumber(r.remind_date_old()));
                r.setRemindOld(false);
            }
            r.setRemind_date_old(0);
        }
    }
    if (!marked(root, "Conv11_6")) {
        for (qint64 i = 0; i < n; ++i) {
            const FaktStruct &r = fakt(i);
            const Dict d = faktDic(i);
            // The record's flag is copied into the dictionary, which is what the purge below
            // tests.
            if (r.deleted())
                setDicBool(d, reckey::kDeleted, true);
            const qint64 dicLink = dicLong(d, reckey::kLink);
            // Must run before the link is overwritten below. With a dictionary link whose low 24
            // bits are 7 and a record link whose low 24 bits are 1000, the old value is kept as
            // the format link, and the dictionary then takes the record's link. A record link of 0
            // overwrites nothing.
            if ((dicLink & 0xFFFFFF) < 50 && (qint64(quint32(r.f_link())) & 0xFFFFFF) >= 50)
                FakturDicView(d).setFormatLink(dicLink);
            if (r.f_link() != 0)
                setDicLong(d, reckey::kLink, r.f_link());
        }
        setMarker(root, "Conv11_6");
        setListChanged(true);
    }
    // Every document's profit from its line prices, once.
    if (!marked(root, "Conv11_7")) {
        for (qint64 i = 0; i < n; ++i)
            calcFakturProfit(*this, i, false, false, fakt(i).dateOld(kGutschrift) != 0);
        setMarker(root, "Conv11_7");
        setListChanged(true);
    }
    if (!marked(root, "Conv11_7_6_7")) {
        const bool pramsel = prefBool(QStringLiteral("PramselModul"), false);
        for (qint64 i = 0; i < n; ++i) {
            FaktStruct &r = fakt(i);
            const Dict d = faktDic(i);
            // kOpenEndDay stands for a record without any dated kind; such a document gets no
            // creation time here.
            if (!dicHas(d, QStringLiteral("CreateTime")) && earliestFormArtDate(r) != kOpenEndDay)
                setDicDate(d, QStringLiteral("CreateTime"), dateOfDayNumber(earliestFormArtDate(r)));
            // Falls back on the creation time, so it has to follow the step that may just have set
            // it.
            if (!dicHas(d, QStringLiteral("ChangeTime")) && dicHas(d, QStringLiteral("CreateTime")))
                setDicDate(d, QStringLiteral("ChangeTime"), dicDate(d, QStringLiteral("CreateTime")));
            // Moves the value to its new key. A value already under the new key is replaced, but
            // only when the old key exists.
            for (const auto &[from, to] : {std::pair{"FaktKundenName", "Name"}, std::pair{"FaktBemerk", "Remark"}}) {
                const QString key = QString::fromLatin1(from);
                if (d.contains(key)) {
                    d.insert(QString::fromLatin1(to), d.value(key));
                    d.remove(key);
                }
            }
            if (!pramsel)
                d.remove(faktkey::kFertigBisDate);
            d.remove(QStringLiteral("NibArray"));
            // The old field counts in hundredths: 250 becomes 2.5. Zeroing it afterwards leaves
            // the dictionary as the one place for the value.
            if (r.fRab_proz_old() != 0) {
                FakturDicView(d).setRabProz(r.fRab_proz_old() / 100.0);
                r.setFRab_proz_old(0);
            }
        }
        setMarker(root, "Conv11_7_6_7");
        setListChanged(true);
    }
    if (!marked(root, "Conv15_4_0_1")) {
        for (const Value &v : dicArray(root, QStringLiteral("FormularFormatArray")).items()) {
            const Dict format = v.toDict();
            const Array texts = dicArray(format, QStringLiteral("ArtArray"));
            if (texts.count() < kFormArtCount && !dicBool(format, reckey::kDeleted)) {
                // The new kinds start with the invoice's text (the last
                // entry when the format has fewer than five).
                const Dict model = texts.at(qMin<qsizetype>(kRechnung, texts.count() - 1)).toDict();
                // Appends three entries whatever the shortfall; the loop below trims the surplus.
                // A format two entries short gets three and loses the last one again. Each entry
                // is a dictionary of its own, so editing one kind's entry leaves the others alone.
                for (int k = 0; k < 3; ++k) {
                    const Dict entry = Dict::make();
                    if (model.contains(QStringLiteral("Text")))
                        entry.insert(QStringLiteral("Text"), model.value(QStringLiteral("Text")));
                    texts.append(Value(entry));
                }
            }
            while (texts.count() > kFormArtCount)
                texts.removeAt(texts.count() - 1);
        }
        setMarker(root, "Conv15_4_0_1");
    }

    // Only data without a list of kinds gets the default one. Dates under the kinds from
    // kVorabrechnung to kFormArt14 are dropped at the same time, in every record.
    if (formArtArray().count() == 0) {
        root.insert(QStringLiteral("FormArtArray"), Value(defaultFormArtArray()));
        for (qint64 i = 0; i < n; ++i)
            for (int k = kVorabrechnung; k <= kFormArt14; ++k)
                fakt(i).setDateOld(k, 0);
    }
    if (!dicHas(root, QStringLiteral("ZusatztextArray")))
        dicArray(root, QStringLiteral("ZusatztextArray"));
    if (!dicHas(root, QStringLiteral("SubStatusArray")))
        root.insert(QStringLiteral("SubStatusArray"), Value(defaultSubStatusArray()));
    if (!dicHas(root, QStringLiteral("LieferzeitArray")))
        root.insert(QStringLiteral("LieferzeitArray"), Value(defaultLieferzeitArray()));

    const bool network = prefLong(QStringLiteral("ClientServer"), 0) != 0;
    // Counts up only when the record stays. If record 1 of four is removed, i remains 1, the
    // record now in that place is tested next, and the loop ends at three.
    for (qint64 i = 0; i < count();) {
        FaktStruct &r = fakt(i);
        const Dict d = faktDic(i);
        r.setMark(false);
        d.remove(QStringLiteral("Aktiv"));
        clearChangeOpen(d);
        // A deleted document stays while it has sync data and the network is on, or when
        // removable() refuses it.
        if (dicBool(d, reckey::kDeleted) && !(network && hasSyncData(d)) && removable(i)) {
            removeFaktur(i);
            continue; // the next record moved into this place
        }
        // The lists and counts go by the record's flag: a deleted document
        // kept for the network is flagged there too.
        if (d.entries().flag(DictEntries::DeletedFlag))
            r.setDeleted(true);
        // Written after the removals before it, so the index is the record's final place; purging
        // later records does not shift it.
        setDicLong(d, faktkey::kStructIdx, i);
        ++i;
    }

    for (const char *key : {"FormularFormatArray", "ZusatztextArray", "SubStatusArray"})
        cleanListArray(dicArray(root, QString::fromLatin1(key)));
    cleanListArray(dicArray(dicDic(root, QStringLiteral("FormateDic")), QStringLiteral("Formate")));

    const int key = sortKeyForColumn(dicString(root, QStringLiteral("SortKey")));
    // A negative key means the stored column name has no sort key; direction and key then both
    // keep their present values.
    if (key >= 0) {
        ascending_ = dicBool(root, QStringLiteral("SortReverse"));
        sortKey_ = key;
    }
    return 0;
}

// Checks that every record points to a dictionary of its own and that no dictionary is left over.
// Each record leaves its number in its dictionary under a temporary key; a mark already there
// reveals sharing, a missing one an unused dictionary. Apart from that key it only reports and
// repairs nothing.
void ClFaktur::consistencyCheck()
{
    protocolInfo("Faktur-Daten Konsistenz-Check");
    const Array docs = data();
    const QString test = QStringLiteral("Test");
    const QString area = QStringLiteral("Formulardaten");
    // Tests the index itself and falls back on an empty dictionary, so naming a record in a
    // message never reads outside the array.
    auto named = [this, &docs](qint64 k) {
        const FaktStruct &r = fakt(k);
        const qint64 idx = r.fDicIdx();
        const Dict d = idx >= 0 && idx < docs.count() ? docs.at(idx).toDict() : Dict();
        return fmt("Formular %ld (Nr. %ld, Jahr %ld)", k + 1, qint64(r.fFakt_nr()), qint64(faktNumberYear(r, d)));
    };
    if (count() != docs.count())
        errList(consistencyCountText(area, count(), QStringLiteral("Formular"), QStringLiteral("Formulare"),
                                     docs.count()));
    // The mark is this check's own: one the file brought along is no record's.
    for (const Value &v : docs.items())
        v.toDict().remove(test);
    for (qint64 i = 0; i < count(); ++i) {
        const FaktStruct &r = fakt(i);
        const qint64 idx = r.fDicIdx();
        // Without a dictionary the remaining tests have nothing to compare, so the record is
        // reported and passed over.
        if (idx < 0 || idx >= docs.count()) {
            errorBox(fmt("Die Formulardatei ist beschädigt: Formular %ld verweist auf den fehlenden Datensatz %ld "
                         "(%ld vorhanden). Es wird übergangen.",
                         i + 1, idx + 1, qint64(docs.count())));
            continue;
        }
        const Dict d = docs.at(idx).toDict();
        if (dicHas(d, test)) {
            // Marks are stored one higher than the record index. Record 4 writes 5; if record 9
            // points to the same dictionary, it reads 5 and names record 4 as the first holder,
            // whose mark stays.
            const qint64 first = dicLong(d, test) - 1;
            if (first < 0 || first >= i)
                continue; // set by this pass only, so never here
            errList(consistencySharedText(area, named(i), idx + 1, named(first)), MessageColor::Red);
            continue;
        }
        setDicLong(d, test, i + 1);
        // A record link of 0 counts as not set and is not compared.
        if (r.f_link() != 0 && dicLong(d, reckey::kLink) != r.f_link())
            errList(fmt("Formulardaten: Formular %ld trägt die Kennung %lX, sein Datensatz %ld die Kennung %lX. "
                        "Es wird nichts geändert.",
                        i + 1, qint64(r.f_link()), idx + 1, dicLong(d, reckey::kLink)),
                    MessageColor::Red);
        if (r.dateOld(kFormArt14) != 0)
            errList(fmt("Formulardaten: Formular %ld trägt ein Datum bei der unbenutzten Formularart „%@“ (%@). "
                        "Es wird beim Laden entfernt.",
                        i + 1, kindName(formArtArray(), kFormArt14), dayNumberText(r.dateOld(kFormArt14), 2)),
                    MessageColor::Red);
    }
    for (qsizetype j = 0; j < docs.count(); ++j) {
        const Dict d = docs.at(j).toDict();
        if (!dicHas(d, test))
            errList(consistencyUnusedText(area, j + 1, QStringLiteral("keinem Formular")));
        // Takes the mark out of every dictionary, used or not, so that it does not stay behind in
        // the documents' data.
        d.remove(test);
    }
    protocolInfo("Faktur-Daten Konsistenz-Check End");
}

} // namespace orv
