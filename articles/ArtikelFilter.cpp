#include "articles/ArtikelFilter.h"

#include "articles/ArtikelRecord.h"
#include "core/record/Accessors.h"
#include "core/text/TextHelpers.h"
#include "core/time/TimeBase.h"

namespace orv {

bool artikelShown(const Dict &article, qint64 liefFilterLink, bool showInaktive)
{
    if (dicBool(article, artkey::kDeleted))
        return false;
    if (!showInaktive && dicBool(article, artkey::kInaktiv))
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

bool anyArtikelSearchText(const Dict &article, bool quickSearch, bool onlyBezeich,
                          const std::function<bool(const QString &)> &test)
{
    const auto tested = [&test](const QString &text) { return !text.isNull() && test(text); };
    // The value as dicString gives it; a plain text read in place, without a copy.
    const DictEntries &entries = article.entries();
    const auto has = [&tested, &entries](const QString &key) {
        const Value *v = entries.find(key);
        if (!v)
            return false;
        if (v->kind() != Value::Kind::String)
            return tested(v->toString());
        const QStringView text = v->stringView();
        return tested(QString::fromRawData(text.data(), text.size()));
    };
    if (has(artkey::kBezeich) || has(artkey::kNr))
        return true;
    if (quickSearch)
        return false;
    for (const Value &v : dicObject(article, artkey::kLiefArray).toArray().items()) {
        QString number = dicString(v.dictRef(), artkey::kBestellNr);
        if (number.isEmpty())
            continue;
        if (tested(number) || (number.contains(u'-') && tested(number.remove(u'-'))))
            return true;
    }
    static const QString bookKeys[] = {QStringLiteral("Autor"), QStringLiteral("AuflageTxt"), QStringLiteral("VGBild"),
                                       QStringLiteral("VGWort")};
    for (const QString &key : bookKeys)
        if (has(key))
            return true;
    if (onlyBezeich)
        return false;
    if (has(QStringLiteral("ArtklEAN")) || has(QStringLiteral("Remark")))
        return true;
    for (const Value &v : dicObject(article, artkey::kTextArray).toArray().items())
        if (tested(dicAttrString(v.toDict(), artkey::kTextText).text))
            return true;
    return tested(dicAttrString(article, QStringLiteral("OrlenzTxt")).text);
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
