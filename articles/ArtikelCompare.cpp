/*
 * Turns a column key of the article list into a value to sort by, either numbers or text. The
 * checks run from plain whole-number fields through columns that need a price, supplier row, date
 * or group position worked out, and whatever is left is read as text. The key alone decides
 * between numbers and text, so two articles under the same key can be compared. Sorting may write
 * to an article, because the group column keeps its result there.
 */
#include "articles/ArtikelCompare.h"

#include "articles/ArtikelRecord.h"
#include "articles/ClArtikel.h"
#include "core/money/Currency.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "framework/GroupFunctions.h"

#include <QSet>

namespace orv {

namespace {

ArtikelSortValue number(double a, double b = 0, double c = 0)
{
    ArtikelSortValue v;
    v.numbers = {a, b, c};
    return v;
}

ArtikelSortValue text(const QString &t)
{
    ArtikelSortValue v;
    v.isText = true;
    v.text = t;
    return v;
}

// Amounts of articles in the two currencies compare in the second one
// (while the firm has set its factor; without it they compare as stored).
double comparableAmount(const Dict &article, Amount amount)
{
    if (!dicBool(article, artkey::kEuro) || prefDouble(QStringLiteral("EuroFaktor"), 0.0) == 0.0)
        return double(amount);
    return double(euroToSecond(amount));
}

double dateSecs(const Dict &article, const QString &key) { return dicDate(article, key).secs; }

} // namespace

ArtikelSortValue artikelSortValue(const Dict &article, const QString &key)
{
    // These fields must compare as numbers: as text, 1000 would sort before 200. A new
    // whole-number column belongs here, or it falls through to the text at the end.
    static const QSet<QString> longKeys = {artkey::kMwstIdx,
                                           artkey::kBestand,
                                           artkey::kAuftrag,
                                           artkey::kBestellt,
                                           artkey::kVerkauft,
                                           QStringLiteral("ArtklGebinde"),
                                           QStringLiteral("DataSize"),
                                           QStringLiteral("Mitarbeiter"),
                                           artkey::kLink,
                                           QStringLiteral("Pos")};
    if (longKeys.contains(key))
        return number(double(dicLongLong(article, key)));
    if (key == QLatin1String("Name"))
        return text(dicString(article, artkey::kBezeich));
    // Articles with equal times are told apart by whether they hold a "ChangeSet", then a
    // "SyncArray".
    if (key == QLatin1String("ChangeTime"))
        return number(dateSecs(article, key), article.contains(QStringLiteral("ChangeSet")) ? 1 : 0,
                      article.contains(QStringLiteral("SyncArray")) ? 1 : 0);
    // Equal types are ordered by their number of bundle members.
    if (key == artkey::kType)
        return number(double(dicLong(article, artkey::kType)),
                      double(dicObject(article, artkey::kBundleArray).toArray().count()));
    if (key == QLatin1String("Preis"))
        return number(comparableAmount(article, getVkPreis(article, 0)));
    if (key == artkey::kUmsatz || key == artkey::kGewinn)
        return number(comparableAmount(article, dicLongLong(article, key)));
    if (key == QLatin1String("Soll"))
        return number(double(getSollBestand(article)));
    if (key == QLatin1String("L-Nr"))
        return text(dicString(currentLiefRow(article), artkey::kLiefName));
    if (key == QLatin1String("BestellNr"))
        return text(dicString(currentLiefRow(article), artkey::kBestellNr));
    if (key == QLatin1String("Gruppe")) {
        // The sort words are worked out once and then read from the article, so a change of its
        // groups or of the group list shows in the order once this key is removed or rewritten.
        const QString cacheKey = QStringLiteral("GroupSortWords");
        if (!article.contains(cacheKey))
            setDicLong(article, cacheKey,
                       calcGroupSortWords(ClArtikel::adr4c()->groupArray(),
                                          dicObject(article, QStringLiteral("GroupIdxSet")).toIndexSet()));
        return number(double(dicLongLong(article, cacheKey)));
    }
    if (key == QLatin1String("EK"))
        return number(double(getEkPreis(article, dicLong(article, artkey::kAktLiefPos), 0)));
    // "VK2" to "VK5" map to price indices 1 to 4; index 0 is the price under "Preis".
    for (int i = 2; i <= 5; ++i)
        if (key == QStringLiteral("VK%1").arg(i))
            return number(double(getVkPreis(article, i - 1)));
    if (key == artkey::kRemindTime || key == QLatin1String("CreateTime"))
        return number(dateSecs(article, key));
    if (key == artkey::kImage)
        return number(article.contains(artkey::kImage) || article.contains(artkey::kPicOnDisk) ? 1 : 0);
    return text(dicObject(article, key).toString());
}

} // namespace orv
