/*
 * Creates, numbers, finds and removes articles in the one store that ClArtikel::adr4c() gives.
 * newArtikelDic puts the new article into the list first and then fills it, with set_artkl_nr
 * choosing the number. That function and findArtklByNr use the number index while one is set and
 * otherwise go through the list. Removal has two stages, a Deleted mark and then the real removal.
 * Flags in the store steer the lookups: whether the list is sorted by number, and whether the
 * message about missing articles is silenced.
 */
#include "articles/ArtikelStore.h"
#include "core/text/LeadingNumber.h"

#include "articles/ArtikelRecord.h"
#include "articles/ClArtikel.h"
#include "articles/ContactLookup.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/files/Pictures.h"
#include "core/log/Protocol.h"
#include "core/money/Currency.h"
#include "core/money/VatTable.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/SyncMarks.h"
#include "core/record/Utilities.h"
#include "core/text/Format.h"
#include "core/time/TimeBase.h"
#include "framework/ListFunctions.h"
#include "framework/RecordNumberIndex.h"

#include <QSet>
#include <algorithm>

namespace orv {

namespace {

// Borrowed, not owned: whoever sets it has to set null before the index goes away. Null means
// searching the list instead.
RecordNumberIndex *activeNumberIndex = nullptr;

// Starts with one supplier row holding one empty purchase-price row, and one info text with the
// same link and name that setArtklInfotext gives a first entry.
Dict blankArticle()
{
    const Dict article = Dict::make();
    const Dict lief = Dict::make();
    const Array ek = Array::make();
    ek.append(Value(Dict::make()));
    lief.insert(artkey::kEkArray, Value(ek));
    const Array liefRows = Array::make();
    liefRows.append(Value(lief));
    article.insert(artkey::kLiefArray, Value(liefRows));
    const Dict text = Dict::make();
    setDicLong(text, artkey::kLink, 1);
    setDicStr(text, QStringLiteral("Name"), QStringLiteral("Infotext Name 1"));
    const Array texts = Array::make();
    texts.append(Value(text));
    article.insert(artkey::kTextArray, Value(texts));
    article.insert(QStringLiteral("GroupIdxSet"), Value(IndexSet::make()));
    const Array websites = dicObject(prefs, QStringLiteral("DefaultWebsiteArray")).toArray();
    // A deep copy, or editing the websites of this article would change the preference too.
    if (websites.count() > 0)
        article.insert(QStringLiteral("WebsiteArray"), Value(deepCopyArray(websites)));
    return article;
}

} // namespace

Dict newArtikelDic(const Dict &templ, bool isNew, bool withLink)
{
    ClArtikel &store = *ClArtikel::adr4c();
    // A client not connected may hand out numbers another station has given too.
    if (isNew && withLink && store.hooks.warnNotConnected)
        store.hooks.warnNotConnected(QStringLiteral("Artikelnummern"));
    const Array articles = store.data();
    Dict article = blankArticle();
    // Appended before it is filled: the dictionary is shared with the list, so later settings
    // reach the entry there. A template copy therefore has to replace the entry and not just the
    // variable.
    articles.append(Value(article));
    if (templ) {
        const Dict copy = deepCopyDictionary(templ);
        clearSyncData(copy);
        articles.replace(articles.count() - 1, Value(copy));
        article = copy;
    } else {
        setDicLong(article, artkey::kMwstIdx, kDefaultVatSlot);
        const Dict supplier = contactForLink(store.liefFilterLink);
        if (supplier) {
            setLiefLong(article, 0, artkey::kLiefLink, store.liefFilterLink);
            setLiefString(article, 0, artkey::kLiefName, contactDisplayName(supplier));
        }
        setDicBool(article, artkey::kNetto, prefBool(QStringLiteral("DefaultNetto"), false));
        setDicBool(article, artkey::kEuro, firmIsEuro());
    }
    // The article is already in the list here, which is why set_artkl_nr leaves it out of its own
    // search.
    if (isNew && (templ || withLink))
        set_artkl_nr(article, prefBool(QStringLiteral("PresetArtklNr"), false));
    article.remove(QStringLiteral("OpenDialog"));
    setDicLong(article, QStringLiteral("Pos"), articles.count());
    // Without isNew the work ends here: no new link, creation time or change mark, and a copy
    // keeps the template's stock and sales figures.
    if (!isNew)
        return article;
    if (withLink) {
        setDicLong(article, artkey::kLink, calcNextListLink(articles, QStringLiteral("Artikel"), store.baseDic()));
        if (g.protocol)
            protocolLog("New Artikel 0x%lX", dicLong(article, artkey::kLink));
    }
    setDicDate(article, QStringLiteral("CreateTime"), nowDate());
    for (const QString &key :
         {artkey::kBestand, artkey::kVerkauft, artkey::kAuftrag, artkey::kBestellt, artkey::kGewinn, artkey::kUmsatz})
        article.remove(key);
    setDicLong(article, QStringLiteral("Mitarbeiter"), dicLong(secData, QStringLiteral("MitarbeiterLink")));
    article.remove(QStringLiteral("IcalId"));
    article.remove(QStringLiteral("AnhangArray"));
    store.setChanged(article);
    return article;
}

// With soft, the first call only marks the article and leaves it in the list; a call for one
// already marked falls through to the real removal, which is how finishRecords clears out deleted
// articles. clearSync takes effect only in that second stage, where it also deletes the picture.
void removeArtikel(const Dict &article, bool soft, bool clearSync, bool keepLinkIndex)
{
    ClArtikel &store = *ClArtikel::adr4c();
    if (store.hooks.closeEditor && article.contains(QStringLiteral("OpenDialog")))
        store.hooks.closeEditor(article);
    article.remove(QStringLiteral("OpenDialog"));
    article.remove(QStringLiteral("Mark"));
    if (soft && !dicBool(article, artkey::kDeleted)) {
        setDicBool(article, artkey::kDeleted, true);
        store.setChanged(article);
        return;
    }
    if (clearSync) {
        clearChanged(article);
        deletePicture(article, 0, dicLong(article, artkey::kLink), 0);
    }
    store.data().removeIdentical(Value(article));
    if (!keepLinkIndex)
        store.clearLinkIndex();
    store.setListChanged(true);
}

// Returns null without a message when text is empty or the user has turned the message off, which
// holds for later calls as long as the flag in the store is set. A documentIdx below 0 only leaves
// the document out of the message.
Dict artklDicForLink(qint64 link, const QString &text, qint64 documentIdx, qint64 documentNr, qint64 documentYear)
{
    ClArtikel &store = *ClArtikel::adr4c();
    const Dict article = store.dic4sortLink(link);
    if (article || text.isEmpty() || store.artklNotFoundSilenced)
        return article;
    const QString message = documentIdx < 0
                                ? fmt("|Artikel||%@||ist nicht in der Artikelliste", text)
                                : fmt("Artikel||%@||aus Fakturierungssatz %ld/%ld|ist nicht mehr in der Artikelliste",
                                      text, documentNr, documentYear);
    if (askBox(message, QStringLiteral("Nicht mehr melden"), QString(), QStringLiteral("OK")) ==
        1) // "Nicht mehr melden"
        store.artklNotFoundSilenced = true;
    return {};
}

qint64 artklNumberValue(const QString &nr) { return textIntegerValue(nr); }

void setArtikelNumberIndex(RecordNumberIndex *index) { activeNumberIndex = index; }

Dict findArtklByNr(const QString &number, bool warn, const Dict &skip, qint64 documentNr, qsizetype *outIndex)
{
    ClArtikel &store = *ClArtikel::adr4c();
    // The index gives no position and a sorted list has its own search, so it is asked only
    // without outIndex and while unsorted. A miss that is to be reported goes on to the scan below
    // and then to the message.
    if (activeNumberIndex && !outIndex && !store.artklSortedByNr)
        if (const Dict found = activeNumberIndex->find(number, skip); found || !warn)
            return found;
    const QList<Value> &items = store.data().items();
    qsizetype found = -1;
    if (!store.artklSortedByNr) {
        for (qsizetype i = 0; i < items.size(); ++i) {
            const Dict d = items.at(i).toDict();
            if (!dicBool(d, artkey::kDeleted) && !d.same(skip) && dicString(d, artkey::kNr) == number) {
                found = i;
                break;
            }
        }
    } else {
        // Bisection over the array sorted by number (the import keeps it so).
        const qsizetype count = items.size();
        qsizetype p2 = 1;
        // p2 becomes the first power of two above count, and the search starts at half of it with
        // positions counted from 1. A position past the end counts as too high. For 5 articles p2
        // is 8: the search for the fifth goes from position 4 to 6, past the end, and back to 5.
        // An empty list leaves p2 at 1 and skips the search.
        while (p2 <= count)
            p2 *= 2;
        if (p2 >= 2) {
            qsizetype step = p2 / 2, pos = p2 / 2;
            for (;;) {
                const int c = pos > count ? 1
                                          : QString::compare(dicString(items.at(pos - 1).toDict(), artkey::kNr), number,
                                                             Qt::CaseInsensitive);
                if (c == 0) {
                    found = pos - 1;
                    break;
                }
                // Moves by half the current step; at step 1 that is 0, and the loop ends after
                // this comparison.
                pos += c < 0 ? step / 2 : -(step / 2);
                if (step < 2)
                    break;
                step /= 2;
            }
        }
    }
    if (found >= 0) {
        if (outIndex)
            *outIndex = found;
        return items.at(found).toDict();
    }
    if (warn)
        errorBox(documentNr > 0 ? fmt("Artikelnummer %@||aus Fakturierungssatz %ld||ist nicht mehr in der Artikelliste",
                                      number, documentNr)
                                : fmt("|Artikelnummer %@||ist nicht in der Artikelliste", number));
    return {};
}

void set_artkl_nr(const Dict &article, bool assign)
{
    if (!assign)
        return;
    const quint64 t0 = msTimer();
    const QList<Value> &items = ClArtikel::adr4c()->data().items();
    const qint64 next = prefLong(QStringLiteral("NextArtklNr"), 0);
    qint64 number = 0;
    if (activeNumberIndex) {
        // Taken out of the index first, so that its own old number does not count as used.
        activeNumberIndex->remove(article);
        number = activeNumberIndex->nextFree(next);
    } else if (next != 0) {
        // Deleted articles and the article itself do not block a number. With 100 as the next
        // number and 100, 101 and 103 in use, the loop ends at 102.
        QSet<qint64> used;
        for (const Value &v : items) {
            const Dict d = v.toDict();
            if (!dicBool(d, artkey::kDeleted) && !d.same(article))
                used.insert(textIntegerValue(dicString(d, artkey::kNr)));
        }
        number = next;
        while (used.contains(number))
            ++number;
    } else {
        // Without a preset start the number follows the highest in use: 7, 12 and 3 give 13, and
        // no other article gives 1.
        qint64 highest = 0;
        for (const Value &v : items) {
            const Dict d = v.toDict();
            if (!dicBool(d, artkey::kDeleted) && !d.same(article))
                highest = std::max(highest, textIntegerValue(dicString(d, artkey::kNr)));
        }
        number = highest + 1;
    }
    setDicStr(article, artkey::kNr, QString::number(number));
    if (g.debug)
        protocolLog("set_artkl_nr %ld = %lld ms", items.size(), qint64(msTimer() - t0));
}

} // namespace orv
