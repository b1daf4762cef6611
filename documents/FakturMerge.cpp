/*
 * Builds one new document out of several existing ones. mergeFakturen first turns the given
 * indexes into Links, creates the target, then visits the sources in order: heading lines go in
 * first, then deep copies of the source's lines. Stock flags and the last contact are gathered
 * along the way and the contact is applied after the loop. The period is computed and the change
 * marked at the very end, when lines and contact are in place. conflateTexts supplies heading
 * texts from the preferences.
 */
#include "documents/FakturMerge.h"

#include "articles/ArtikelRecord.h"
#include "articles/ArtikelStore.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/Utilities.h"
#include "documents/ClFaktur.h"
#include "documents/FakturContacts.h"
#include "documents/FakturDicView.h"
#include "documents/FormArtklDic.h"

namespace orv {

namespace {

const QString kSeparatorNr = QStringLiteral("Trennfeld");

// The article whose lines carry the headings, made when the firm has none.
Dict separatorArticle(ClFaktur &store)
{
    Dict article = findArtklByNr(kSeparatorNr, false);
    if (article)
        return article;
    article = newArtikelDic(Dict(), true, true);
    if (!article)
        return Dict();
    // The number is what findArtklByNr looks for, so the next merge finds this article instead of
    // making another.
    setDicStr(article, artkey::kNr, kSeparatorNr);
    setDicStr(article, artkey::kBezeich, QStringLiteral("Trennfeld für Funktion Zusammenfassen"));
    setDicLong(article, artkey::kType, line::kTextRow);
    // Reported only once number, name and type are set, so the listener sees the finished article.
    if (store.articles.articleChanged)
        store.articles.articleChanged(article);
    return article;
}

} // namespace

QStringList conflateTexts()
{
    const QString key = QStringLiteral("ConflateText");
    Array texts = prefObject(key, Value()).toArray();
    if (texts.isNull() || texts.count() == 0) {
        texts = Array::make();
        for (const QString &t : {QStringLiteral(" "), QStringLiteral("<FART> Nr. <FNR> vom <FDATUM>"),
                                 QStringLiteral(" ")})
            texts.append(Value(t));
        setPrefObject(key, Value(texts));
    }
    QStringList result;
    for (const Value &v : texts.items())
        result << v.toString();
    // Callers can rely on exactly three entries: a preference with one text yields that text and
    // two empty strings, one with five loses the last two.
    while (result.size() < 3)
        result << QString();
    return result.mid(0, 3);
}

qint64 mergeFakturen(ClFaktur &store, const QList<qint64> &indexes, const MergeHeadings &headings)
{
    // The Links name the merged documents: new records may move the array.
    QList<qint64> links;
    // Indexes outside the store are dropped here without failing the merge.
    for (const qint64 i : indexes)
        if (i >= 0 && i < store.count())
            links << store.fakt(i).f_link();
    const qint64 merged = store.newFaktur(nullptr, Dict(), true);
    if (merged < 0)
        return -1;
    // Both stock flags start set and are cleared by the first source that lacks them, so the
    // result is the AND over the merged documents.
    store.fakt(merged).setFlag(kLagerSub, true);
    store.fakt(merged).setFlag2(kLagerAdd, true);
    const Dict separator = headings.use ? separatorArticle(store) : Dict();
    // This handle refers to the new document's own line array: what is appended below, and what
    // insertArticleLine adds, shows up in both.
    const Array lines = dicArray(store.faktDic(merged), line::kLines);
    // Each merged document is named, so that goods one of them took off
    // stock are not taken again by the new one.
    const Array sources = Array::make();
    qint64 lastContact = 0;
    for (const qint64 link : links) {
        qint64 source = -1;
        for (qint64 i = 0; i < store.count() && source < 0; ++i)
            if (store.fakt(i).f_link() == link)
                source = i;
        if (source < 0)
            continue;
        sources.append(Value(link));
        if (separator)
            for (const QString &text : headings.texts) {
                if (text.isEmpty())
                    continue;
                ClFaktur::LineRequest request;
                request.text = headings.expand ? headings.expand(text, source) : text;
                const qint64 at = store.insertArticleLine(merged, separator, request);
                // The index returned by the insertion is used because it says where the line went;
                // a negative one means there is no line to mark as text.
                if (at >= 0)
                    setDicLong(lines.at(at).toDict(), line::kType, line::kTextRow);
            }
        for (const Value &v : dicArray(store.faktDic(source), line::kLines).items())
            lines.append(Value(deepCopyDictionary(v.toDict())));
        const FaktStruct &src = store.fakt(source);
        FaktStruct &dst = store.fakt(merged);
        if (!src.flag(kLagerSub))
            dst.setFlag(kLagerSub, false);
        if (!src.flag2(kLagerAdd))
            dst.setFlag2(kLagerAdd, false);
        lastContact = src.fPersLink();
    }
    if (sources.count() > 0)
        store.faktDic(merged).insert(faktkey::kSourceLinkArray, Value(sources));
    const Dict person = faktcontacts::persDicForLink(lastContact);
    if (person)
        store.fillFakturFromPerson(merged, person, -1, false);
    ClFaktur::calcFakturPeriod(store.faktDic(merged));
    store.markFakturChanged(store.faktDic(merged));
    return merged;
}

} // namespace orv
