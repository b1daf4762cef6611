// Feeds arbitrary text to the marketplace report (CSV) and sales report
// (TSV) readers, the first byte picking one: the order read holds only
// item dictionaries whose texts keep to the limit of outside texts (a
// longer line is left out and named), and the sales of one EAN at one
// price are one item, those whose quantity must be refused apart.
#include "core/record/Accessors.h"
#include "core/text/TextLimits.h"
#include "documents/import/ImportAmount.h"
#include "documents/import/OrderTextImports.h"
#include "fuzz/FuzzSupport.h"

#include <QSet>
#include <cstdint>
#include <cstdlib>
#include <utility>

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::setUpOnce();
    if (size < 1)
        return 0;
    const bool sales = data[0] % 2 == 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    OrderImportState state;
    const std::optional<Dict> order = sales ? readSalesReport(state, text) : readShopCsv(state, text);
    if (!order)
        abort(); // nothing cancels here
    for (const QString &why : std::as_const(state.problems))
        if (!why.startsWith(QLatin1String("Zeile ")) || !why.contains(QStringLiteral(" Zeichen, höchstens ")))
            abort();
    for (const QString &key : order->keys())
        if (dicString(*order, key).size() > kMaxInputText)
            abort();
    QSet<std::pair<QString, QString>> seen;
    for (const Value &v : dicArray(*order, QStringLiteral("ArtikelArray")).items()) {
        const Dict item = v.toDict();
        if (!item)
            abort();
        for (const QString &key : item.keys())
            if (dicString(item, key).size() > kMaxInputText)
                abort();
        // The amounts are read as the import reads them.
        importHundredths(dicString(item, QStringLiteral("ArtklAnzahl")), ImportRounding::HalfAway);
        parseImportAmount(dicString(item, QStringLiteral("ArtklPreis")));
        // A quantity not read exactly, or too large to add up, stays a line
        // of its own for the lines' check to refuse by name.
        const QString quantity = dicString(item, QStringLiteral("ArtklAnzahl"));
        const std::optional<qint64> hundredths = importHundredths(quantity, ImportRounding::Cut);
        if (!sales || importDropsDecimals(quantity) || !hundredths || *hundredths <= -10'000'000'000'000 ||
            *hundredths >= 10'000'000'000'000)
            continue;
        const std::pair<QString, QString> key{dicString(item, QStringLiteral("ArtklEAN")),
                                              dicString(item, QStringLiteral("ArtklPreis"))};
        if (seen.contains(key))
            abort();
        seen.insert(key);
    }
    return 0;
}
