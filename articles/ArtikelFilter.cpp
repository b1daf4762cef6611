#include "articles/ArtikelFilter.h"

#include "articles/ArtikelRecord.h"
#include "core/record/Accessors.h"
#include "core/record/SearchedKeys.h"
#include "core/text/TextHelpers.h"
#include "core/time/TimeBase.h"

#include <QVarLengthArray>

namespace orv {

bool artikelShown(const Dict &article, qint64 liefFilterLink, bool showInaktive)
{
    // The two flags sit in the record itself: no look at its entries.
    if (article.entries().flag(DictEntries::DeletedFlag))
        return false;
    if (!showInaktive && article.entries().flag(DictEntries::InaktivFlag))
        return false;
    if (liefFilterLink == 0)
        return true;
    bool anySupplier = false;
    for (const Value &v : dicObject(article, artkey::kLiefArray).toArray().items()) {
        const qint64 link = dicLongLong(v.toDict(), artkey::kLiefLink);
        if (link == liefFilterLink)
            return true;
        anySupplier = anySupplier || link != 0;
    }
    return !anySupplier;
}

namespace {

// The article's searched keys, in the order they are searched.
enum ArtikelSearchKey {
    ArtSearchBezeich,
    ArtSearchNr,
    ArtSearchLief,
    ArtSearchAutor,
    ArtSearchAuflage,
    ArtSearchVGBild,
    ArtSearchVGWort,
    ArtSearchEAN,
    ArtSearchRemark,
    ArtSearchInfoTexts,
    ArtSearchOrlenz,
    ArtikelSearchKeyCount
};

const SearchedKeys &artikelSearchKeys()
{
    static const SearchedKeys keys({artkey::kBezeich, artkey::kNr, artkey::kLiefArray, QStringLiteral("Autor"),
                                    QStringLiteral("AuflageTxt"), QStringLiteral("VGBild"), QStringLiteral("VGWort"),
                                    QStringLiteral("ArtklEAN"), QStringLiteral("Remark"), artkey::kTextArray,
                                    QStringLiteral("OrlenzTxt")});
    Q_ASSERT(keys.size() == ArtikelSearchKeyCount);
    return keys;
}

// Calls `test` with the value of the one key searched in each row of the
// supplier or text array that holds it, until one answers true; the rows
// are read where they lie, built or still in the bytes the open left them
// in (a search builds none of them).
template <typename Test> bool anyRowValue(const Value *array, const SearchedKeys &key, Test &&test)
{
    if (!array || array->kind() != Value::Kind::Array)
        return false;
    return array->arrayRef().anyItemValues(key, [&test](const Value *const *found) { return found[0] && test(*found[0]); });
}

// Calls `test` with every searched text until one answers true, viewed
// where the article holds it where it is a plain text.
template <typename Test> bool anyArtikelText(const Dict &article, bool quickSearch, bool onlyBezeich, Test &&test)
{
    const auto tested = [&test](QStringView text) { return !text.isNull() && test(text); };
    // One walk over the article's entries finds every searched key.
    const Value *found[ArtikelSearchKeyCount];
    artikelSearchKeys().collect(article.entries(), found);
    // The value as dicString gives it; a plain text read in place, without a copy.
    const auto has = [&tested, &found](ArtikelSearchKey key) {
        const Value *v = found[key];
        if (!v)
            return false;
        if (v->kind() != Value::Kind::String)
            return tested(v->toString());
        return tested(v->stringView());
    };
    // The text of an attributed text, as dicAttrString gives it (none of a plain one).
    const auto hasAttr = [&tested](const Value *v) { return v && tested(v->toAttrString().text); };
    if (has(ArtSearchBezeich) || has(ArtSearchNr))
        return true;
    if (quickSearch)
        return false;
    static const SearchedKeys bestellNr({artkey::kBestellNr});
    const bool inNumbers = anyRowValue(found[ArtSearchLief], bestellNr, [&tested](const Value &held) {
        // As dicString gives it; a plain text viewed in place.
        const QString asText = held.kind() == Value::Kind::String ? QString() : held.toString();
        const QStringView number = held.kind() == Value::Kind::String ? held.stringView() : QStringView(asText);
        if (number.isEmpty())
            return false;
        if (tested(number))
            return true;
        if (number.contains(u'-')) {
            QVarLengthArray<QChar, 64> bare; // the number without its hyphens
            for (const QChar c : number)
                if (c != u'-')
                    bare.append(c);
            if (tested(QStringView(bare.constData(), bare.size())))
                return true;
        }
        return false;
    });
    if (inNumbers)
        return true;
    for (const ArtikelSearchKey key : {ArtSearchAutor, ArtSearchAuflage, ArtSearchVGBild, ArtSearchVGWort})
        if (has(key))
            return true;
    if (onlyBezeich)
        return false;
    if (has(ArtSearchEAN) || has(ArtSearchRemark))
        return true;
    static const SearchedKeys textText({artkey::kTextText});
    if (anyRowValue(found[ArtSearchInfoTexts], textText, [&hasAttr](const Value &v) { return hasAttr(&v); }))
        return true;
    return hasAttr(found[ArtSearchOrlenz]);
}

} // namespace

bool anyArtikelSearchText(const Dict &article, bool quickSearch, bool onlyBezeich,
                          const std::function<bool(const QString &)> &test)
{
    return anyArtikelText(article, quickSearch, onlyBezeich,
                          [&test](QStringView text) { return test(QString::fromRawData(text.data(), text.size())); });
}

void forEachArtikelSearchText(const Dict &article, bool quickSearch, bool onlyBezeich, SearchTextSink &texts)
{
    anyArtikelText(article, quickSearch, onlyBezeich, [&texts](QStringView text) {
        texts.add(text);
        return false;
    });
}

const QStringList &artikelSearchContainerKeys()
{
    static const QStringList keys{artkey::kLiefArray, artkey::kTextArray};
    return keys;
}

bool artikelMatchesWord(const Dict &article, const QString &word, bool quickSearch, bool onlyBezeich)
{
    if (word.isEmpty())
        return true;
    return anyArtikelSearchText(article, quickSearch, onlyBezeich,
                                [&word](const QString &text) { return containsText(word, text); });
}

bool artikelBelowTarget(const Dict &article)
{
    return dicLongLong(article, artkey::kSollMan) > 0 &&
           dicLongLong(article, artkey::kBestand) + dicLongLong(article, artkey::kBestellt) < getSollBestand(article);
}

bool scannerCodeMatches(const Dict &article, const QString &code, bool isbn)
{
    if (code.isEmpty())
        return false;
    if (!isbn)
        return dicString(article, QStringLiteral("ArtklEAN")).contains(code, Qt::CaseInsensitive);
    if (dicBool(article, artkey::kInaktiv))
        return false;
    for (const Value &v : dicObject(article, artkey::kLiefArray).toArray().items()) {
        const QString nr = dicString(v.toDict(), artkey::kBestellNr);
        if (nr.contains(code, Qt::CaseInsensitive) || QString(nr).remove(u'-').contains(code, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool artikelOrdersUncovered(const Dict &article)
{
    const qint64 auftrag = dicLongLong(article, artkey::kAuftrag);
    return auftrag != 0 && dicLongLong(article, artkey::kBestand) + dicLongLong(article, artkey::kBestellt) < auftrag;
}

bool artikelConditionValue(const Dict &article, qint64 field, double *value)
{
    static const QString keys[] = {artkey::kUmsatz, artkey::kGewinn,  artkey::kVerkauft, artkey::kBestand,
                                   QString(),       artkey::kAuftrag, artkey::kBestellt};
    if (field == 4) {
        *value = double(getSollBestand(article)) / 100.0;
        return true;
    }
    if (field >= 0 && field < 7) {
        *value = double(dicLongLong(article, keys[field])) / 100.0;
        return true;
    }
    if (field == 7) {
        *value = article.contains(artkey::kRemindTime) ? double(dayNumberOfDate(dicDate(article, artkey::kRemindTime)))
                                                       : 0.0;
        return true;
    }
    return false;
}

} // namespace orv
