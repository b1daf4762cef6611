/*
 * Holds the articles of the current firm in one array and keeps it tidy when it is saved,
 * exchanged and sorted. Pictures may live in files instead of the records: clean takes them out
 * before a save, preTrans puts them back in for sending, and postTrans writes a received one to
 * its file. postTrans also reports duplicate numbers and only sets a timer for the re-sort.
 * sortData rebuilds the array in place, after which the Link index has to be dropped.
 */
#include "articles/ClArtikel.h"
#include "core/text/GermanOrder.h"

#include "articles/ArtikelCompare.h"
#include "articles/ArtikelRecord.h"
#include "articles/ArtikelStore.h"
#include "core/Globals.h"
#include "core/files/Pictures.h"
#include "core/log/MessageList.h"
#include "core/log/Protocol.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/recordfile/RecordFileFormat.h"
#include "core/recordfile/StoreFile.h"
#include "core/text/Format.h"
#include "core/time/TimeBase.h"
#include "framework/FirmStores.h"

#include <QCollator>
#include <algorithm>
#include <optional>

namespace orv {

namespace {
const QString kArtikelArray = QStringLiteral("ArtikelArray");
const QString kEinheitArray = QStringLiteral("EinheitArray");
const QString kGroupArray = QStringLiteral("GroupArray");
} // namespace

ClArtikel::ClArtikel()
    : RecordStore(QStringLiteral("Artikel"), {QStringLiteral("Artikel"),
                                              recordformat::kTagArtikel,
                                              quint32(kDataVersion),
                                              {{kSlotArtikel, 320, 10000}, {kSlotArtikel2, 96, 1000, false}},
                                              {kArtikelArray, kEinheitArray, kGroupArray},
                                              kArtikelArray})
{
    setDeleteFlag = true;
    useSortLink = true;
}

ClArtikel *ClArtikel::adr4c() { return firmStore<ClArtikel>(); }

void iniArtikelStore() { ClArtikel::adr4c()->setUp(); }

void ClArtikel::afterSetUp()
{
    // New data needs none of the conversions of older files.
    setDicBool(baseDic(), QStringLiteral("Conv11_5"), true);
    setDicBool(baseDic(), QStringLiteral("Conv11_7_6_7"), true);
    // This state belongs to one firm. If artklSortedByNr stayed true, number searches would go on
    // treating the array of the next firm as sorted.
    liefFilterLink = 0;
    artklSortedByNr = false;
    artklQuickSearch = false;
    artklNotFoundSilenced = false;
}

Array ClArtikel::einheitArray() const { return dicArray(baseDic(), kEinheitArray); }

Array ClArtikel::groupArray() const { return dicArray(baseDic(), kGroupArray); }

void ClArtikel::clean(bool quit)
{
    const quint64 t0 = msTimer();
    const bool picsOnDisk = prefBool(QStringLiteral("PicsOnDisk"), false);
    for (const Value &v : data().items()) {
        const Dict article = v.toDict();
        // Both the preference and the record's own flag are needed. A picture without the flag may
        // exist in the record alone and has to be saved with it.
        if (picsOnDisk && dicBool(article, artkey::kPicOnDisk))
            article.remove(artkey::kImage);
        if (quit)
            cleanAllQuit(article);
    }
    if (g.debug)
        protocolLog("Artikel.clean: %lld ms", qint64(msTimer() - t0));
}

void ClArtikel::cleanBundle(const Dict &article)
{
    if (!article.contains(artkey::kBundleArray))
        return;
    const Array members = dicArray(article, artkey::kBundleArray);
    for (const Value &v : members.items()) {
        const Dict member = v.toDict();
        // The test for the key leaves members without a kind untouched; one that carries an
        // explicit 0 loses the key, just as bundleMemberRow does not write a kind of 0.
        if (member.contains(artkey::kType) && dicLong(member, artkey::kType) == 0)
            member.remove(artkey::kType);
        // A member can be a bundle itself, so the clean-up goes down through all levels before
        // this level's own list is tested for being empty.
        cleanBundle(member);
    }
    if (members.count() == 0)
        article.remove(artkey::kBundleArray);
}

void ClArtikel::preTrans(const Dict &article)
{
    // A picture already in the record is kept and not loaded again from the file.
    if (!dicBool(article, artkey::kPicOnDisk) || article.contains(artkey::kImage))
        return;
    // Loading puts the picture into "Image" of the record.
    loadPicture(article, 0, dicLong(article, artkey::kLink), 0);
}

void ClArtikel::postTrans(const Dict &article)
{
    if (hooks.saveCalendarEvent) {
        const std::optional<Date> start = article.contains(artkey::kRemindTime)
                                              ? std::optional<Date>(dicDate(article, artkey::kRemindTime))
                                              : std::nullopt;
        // The hook gets the record itself and answers true when the article has to be saved again.
        // Without a reminder time it is still called, with an empty start.
        if (hooks.saveCalendarEvent(article, dicString(article, artkey::kBezeich), start,
                                    dicString(article, QStringLiteral("Remark"))))
            setChanged(article);
    }
    if (prefBool(QStringLiteral("PicsOnDisk"), false) && article.contains(artkey::kImage)) {
        QImage image;
        image.loadFromData(dicObject(article, artkey::kImage).toData());
        // Data that QImage cannot read gives a null image, and then no file is written.
        if (!image.isNull())
            savePicture(article, image, 0, dicLong(article, artkey::kLink), 0);
    }
    if (!dicBool(article, artkey::kDeleted)) {
        const QString number = dicString(article, artkey::kNr);
        // The article is passed as the one to skip, otherwise it would be found as its own
        // duplicate. Articles without a number are not compared, since many may have none.
        const Dict other = number.isEmpty() ? Dict() : findArtklByNr(number, false, article);
        if (other) {
            errList(fmt("Artikel \"%@\" (Nr. %@) ist doppelt vergeben. (%ld&%ld) --> Bitte korrigieren",
                        dicString(article, artkey::kBezeich), number, dicLongLong(article, artkey::kLink) >> 24,
                        dicLongLong(other, artkey::kLink) >> 24),
                    MessageColor::Red);
            if (g.master)
                errList(fmt("Die beiden Artikel mit der Nr. %@ haben die Kennungen %lX und %lX.", number,
                            dicLongLong(article, artkey::kLink), dicLongLong(other, artkey::kLink)),
                        MessageColor::Red);
        }
    }
    // Only starts the wait: a run of received articles sets the timer again each time instead of
    // sorting the whole array for each of them.
    sortTimer = 1000;
}

void ClArtikel::sortData(const QString &requestedKey, bool ascending)
{
    const quint64 t0 = msTimer();
    const QString key = requestedKey.isEmpty() ? QStringLiteral("Pos") : requestedKey;
    setDicStr(baseDic(), QStringLiteral("SortKey"), key);
    setDicBool(baseDic(), QStringLiteral("SortReverse"), ascending);
    // Positions are renumbered after a sort by "Pos", so a descending order would turn the list
    // round for good.
    const bool up = ascending || key == QLatin1String("Pos");

    struct Entry {
        Value record;
        ArtikelSortValue v;
        std::optional<QCollatorSortKey> textKey;
    };
    // Sort values are worked out once per article and not in each comparison, which would repeat
    // the costly collation key many times.
    std::vector<Entry> entries;
    entries.reserve(size_t(data().count()));
    for (const Value &r : data().items()) {
        Entry e{r, artikelSortValue(r.toDict(), key), std::nullopt};
        if (e.v.isText)
            e.textKey = germanSortKey(e.v.text);
        entries.push_back(std::move(e));
    }
    const auto compare = [](const Entry &a, const Entry &b) {
        if (a.textKey && b.textKey)
            return a.textKey->compare(*b.textKey);
        // The numbers are compared in order and the first difference decides; later ones only
        // break ties.
        for (size_t i = 0; i < a.v.numbers.size(); ++i)
            if (a.v.numbers[i] != b.v.numbers[i])
                return a.v.numbers[i] < b.v.numbers[i] ? -1 : 1;
        return 0;
    };
    // Stable: equal values keep the order they had before the sort.
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) {
        const int c = compare(a, b);
        // Descending asks for c > 0 instead of reversing the result, so that equal articles keep
        // their order in this direction too.
        return up ? c < 0 : c > 0;
    });
    const Array articles = data();
    // The entries hold the records by now, so the array can be emptied and filled again in the new
    // order.
    articles.clear();
    for (const Entry &e : entries)
        articles.append(e.record);
    // The records have moved within the array, so the index must not be used with the old order.
    clearLinkIndex();
    if (key == QLatin1String("Pos")) {
        qint64 pos = 0;
        // Deleted records take no number and keep their old one: of three articles with the second
        // deleted, the first gets 1 and the third 2.
        for (const Value &v : articles.items())
            if (!dicBool(v.toDict(), artkey::kDeleted))
                setDicLong(v.toDict(), QStringLiteral("Pos"), ++pos);
    }
    if (g.protocol)
        protocolLog("Sort %ld Artikel %@ = %lld ms", articles.count(), key, qint64(msTimer() - t0));
}

} // namespace orv
