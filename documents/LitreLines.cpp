/*
 * Reads the litres out of the article numbers of a document's lines, sums them in two groups and
 * appends one line per group. Reading is finished before the first insert, so the new lines never
 * enter the sums.
 */
#include "documents/LitreLines.h"

#include "articles/ArtikelRecord.h"
#include "articles/ArtikelStore.h"
#include "core/record/Accessors.h"
#include "documents/ClFaktur.h"
#include "documents/FormArtklDic.h"

#include <array>

namespace orv {

int addLitreLines(ClFaktur &store, qint64 fPos)
{
    const QString numbers[2] = {QStringLiteral("999S"), QStringLiteral("999ES")};
    if (store.findLineByArtklNr(fPos, numbers[0]) >= 0 && store.findLineByArtklNr(fPos, numbers[1]) >= 0)
        return 0;
    std::array<Quantity, 2> sums{};
    for (const Value &v : dicArray(store.faktDic(fPos), line::kLines).items()) {
        const Dict l = v.toDict();
        const QString nr = dicString(store.articles.article(dicLong(l, line::kArtklLink)), artkey::kNr);
        const qsizetype comma = nr.indexOf(u',');
        if (comma < 0 || nr.size() < comma + 3)
            continue;
        bool ok = false;
        const qint64 litres = nr.mid(comma + 1, 2).toLongLong(&ok);
        // Litres times a quantity in hundredths stay hundredths: 2 cans (200) of 5 litres add
        // 1000, the 10.00 litres that the new line gets as its quantity.
        if (ok)
            sums[nr.contains(QLatin1String("224,")) ? 1 : 0] += litres * dicLong(l, line::kAnzahl);
    }
    int added = 0;
    for (int i = 0; i < 2; ++i) {
        // One of the two lines may be there already; it then keeps its quantity.
        if (sums[size_t(i)] <= 0 || store.findLineByArtklNr(fPos, numbers[i]) >= 0)
            continue;
        const Dict article = findArtklByNr(numbers[i], false);
        if (!article)
            continue;
        ClFaktur::LineRequest request;
        request.quantity = sums[size_t(i)];
        if (store.insertArticle(fPos, article, request) >= 0)
            ++added;
    }
    return added;
}

} // namespace orv
