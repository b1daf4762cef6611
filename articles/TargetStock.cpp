/*
 * Recomputes the target stock in three steps that depend on their order: the old values are
 * removed, the documents add the sales of the window, and for an averaging interval the sums are
 * turned into monthly values.
 */
#include "articles/TargetStock.h"

#include "articles/ArticleDocuments.h"
#include "articles/ArtikelRecord.h"
#include "articles/ClArtikel.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"

namespace orv {

SollWindow sollWindow(qint64 interval, qint64 today)
{
    const auto back = [today](qint64 from, qint64 to, bool average) {
        // Day numbers are held at 0: interval 5 gives 10 to 100 for day 100, but 0 to 50 for day
        // 50.
        return SollWindow{qMax<qint64>(0, today - from), qMax<qint64>(0, today - to), average};
    };
    switch (interval) {
    case 1: return back(14, 0, false);
    case 2: return back(30, 0, false);
    case 3: return back(60, 0, false);
    case 4: return back(90, 0, false);
    case 5: return back(90, 0, true);
    case 6: // the same month a year ago
        return back(365, 335, false);
    case 7: // the same quarter a year ago
        return back(365, 275, true);
    default: return {0, today, false};
    }
}

void calcSollAuto()
{
    const Array articles = ClArtikel::adr4c()->data();
    for (const Value &v : articles.items())
        v.toDict().remove(artkey::kSollAuto);
    const SollWindow window = sollWindow(prefLong(QStringLiteral("SollIntervall"), 0), todayDayNumber());
    if (ArticleDocuments *documents = articleDocuments())
        documents->addTargetStockSales(window.start, window.end);
    if (!window.monthlyAverage)
        return;
    for (const Value &v : articles.items()) {
        const Dict a = v.toDict();
        // The averaging windows span 90 days, hence the third, which is then rounded up to a full
        // 100: a sum of 1000 gives 333 and then 400.
        if (const qint64 sum = dicLong(a, artkey::kSollAuto); sum > 0)
            setDicLong(a, artkey::kSollAuto, ((sum / 3 + 99) / 100) * 100);
    }
}

} // namespace orv
