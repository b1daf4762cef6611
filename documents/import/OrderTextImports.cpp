#include "documents/import/OrderTextImports.h"

#include "core/Globals.h"
#include "core/crypto/Md5.h"
#include "core/record/Accessors.h"
#include "core/text/Format.h"
#include "core/text/ImportFields.h"
#include "core/text/TextLimits.h"
#include "documents/FakturDicView.h"
#include "documents/import/ImportAmount.h"
#include "documents/import/OrderDic.h"

#include <QHash>
#include <utility>

namespace orv {

namespace {

// The import's separator for the run; the user's choice comes back after.
class SeparatorScope {
public:
    explicit SeparatorScope(const QString &separator) : saved_(g.fieldSeparator) { g.fieldSeparator = separator; }
    ~SeparatorScope() { g.fieldSeparator = saved_; }
    SeparatorScope(const SeparatorScope &) = delete;
    SeparatorScope &operator=(const SeparatorScope &) = delete;

private:
    QString saved_;
};

// Reads the fields of one line into the dictionary by their 1-based
// column; columns without a key are read and passed over.
void readColumns(const QString &text, TextRange line, const QList<std::pair<int, QString>> &columns, const Dict &order,
                 const Dict &item, int orderColumns)
{
    const Dict skip = Dict::make();
    for (int column = 1; line.length > 0; ++column) {
        QString key = QStringLiteral("Skip");
        Dict into = skip;
        for (const auto &[c, k] : columns)
            if (c == column) {
                key = k;
                into = column <= orderColumns ? order : item;
            }
        nextField(text, line, into, key);
    }
}

// A line with a field longer than a text of the program may be is left
// out and named.
bool refusedOverlong(OrderImportState &state, const QString &all, TextRange line, ImportLineNumbers &numbers)
{
    const QString why = overlongFieldIn(all, line);
    if (why.isEmpty())
        return false;
    state.problems << fmt("Zeile %ld nicht importiert: %@", numbers.at(line.location), why);
    return true;
}

// A sales report has no order number of its own: the digest of its sales
// stands in for one, so that the same report is not billed twice.
QString salesReportId(const QString &sales)
{
    return fmt("VB-%@", QString::fromLatin1(md5OfData(sales.toUtf8()).toHex().left(12)));
}

// A quantity this large (in hundredths) is no sale to add up: its line
// stays apart for the lines' check.
constexpr qint64 kMaxSoldQuantity = 10'000'000'000'000;

// Sums of sold quantities stay below this many hundredths, so that their
// text reads back as a number (at most 15 whole digits).
constexpr qint64 kMaxQuantitySum = 100'000'000'000'000'000;

// A sold quantity in hundredths, when its text holds one exactly and a
// sum of them can be written.
std::optional<qint64> exactQuantity(const QString &text)
{
    if (importDropsDecimals(text))
        return std::nullopt;
    const std::optional<qint64> hundredths = importHundredths(text, ImportRounding::Cut);
    if (!hundredths || *hundredths <= -kMaxSoldQuantity || *hundredths >= kMaxSoldQuantity)
        return std::nullopt;
    return hundredths;
}

// Hundredths as a decimal text the import reads back exactly: "7" for
// whole pieces, "3,75" otherwise.
QString hundredthsText(qint64 hundredths)
{
    const QString sign = hundredths < 0 ? QStringLiteral("-") : QString();
    const qint64 magnitude = hundredths < 0 ? -hundredths : hundredths;
    const QString whole = sign + QString::number(magnitude / 100);
    if (magnitude % 100 == 0)
        return whole;
    return QStringLiteral("%1,%2").arg(whole).arg(magnitude % 100, 2, 10, QChar(u'0'));
}

} // namespace

std::optional<Dict> readShopCsv(OrderImportState &state, const QString &text)
{
    const SeparatorScope comma(QStringLiteral(","));
    const QString all = text + u'\n';
    const Dict order = newOrderDic();
    const Array items = dicArray(order, QStringLiteral("ArtikelArray"));
    TextRange rest{0, all.size()};
    TextRange line;
    // Order columns first (1 and 3), then the item's.
    const QList<std::pair<int, QString>> columns{
        {1, faktkey::kOrderId},
        {3, QStringLiteral("Nr")},
        {5, QStringLiteral("ArtklNr")},
        {8, QStringLiteral("ArtklBezeich")},
        {11, QStringLiteral("ArtklAnzahl")},
        {15, QStringLiteral("ArtklPreis")},
    };
    ImportLineNumbers numbers(all);
    while (nextImportLine(all, rest, &line)) {
        if (!state.advance(rest.location, all.size()))
            return std::nullopt;
        if (refusedOverlong(state, all, line, numbers))
            continue;
        const Dict item = Dict::make();
        readColumns(all, line, columns, order, item, 3);
        if (dicString(item, QStringLiteral("ArtklNr")) != QLatin1String("Externe ID"))
            items.append(Value(item));
    }
    return order;
}

std::optional<Dict> readSalesReport(OrderImportState &state, const QString &text)
{
    const SeparatorScope tab(QStringLiteral("\t"));
    const QString all = text + u'\n';
    const Dict order = newOrderDic();
    const Array items = dicArray(order, QStringLiteral("ArtikelArray"));
    TextRange rest{0, all.size()};
    TextRange line;
    bool inSales = false;
    QString sales;
    QHash<std::pair<QString, QString>, Dict> byEanAndPrice;
    QHash<std::pair<QString, QString>, qint64> sumSoFar; // of the line byEanAndPrice names
    const QList<std::pair<int, QString>> columns{
        {2, QStringLiteral("ArtklEAN")},   {3, QStringLiteral("ArtklNr")},     {4, QStringLiteral("ArtklBezeich")},
        {5, QStringLiteral("ArtklPreis")}, {7, QStringLiteral("ArtklAnzahl")},
    };
    ImportLineNumbers numbers(all);
    while (nextImportLine(all, rest, &line)) {
        if (!state.advance(rest.location, all.size()))
            return std::nullopt;
        if (refusedOverlong(state, all, line, numbers))
            continue;
        TextRange first = line;
        const Dict head = Dict::make();
        nextField(all, first, head, QStringLiteral("First"));
        const QString firstField = dicString(head, QStringLiteral("First"));
        if (firstField == QLatin1String("VERKAUFSBERICHT-KORREKTUR"))
            break;
        if (firstField == QLatin1String("Datum der Transaktion")) {
            inSales = true;
            continue;
        }
        if (!inSales)
            continue;
        sales += all.mid(line.location, line.length) + u'\n';
        const Dict item = Dict::make();
        readColumns(all, line, columns, Dict(), item, 0);
        // A quantity that cannot be read exactly stays a line of its own,
        // so that taking the lines over names it instead of a sum hiding it.
        const std::optional<qint64> quantity = exactQuantity(dicString(item, QStringLiteral("ArtklAnzahl")));
        const std::pair<QString, QString> key{dicString(item, QStringLiteral("ArtklEAN")),
                                              dicString(item, QStringLiteral("ArtklPreis"))};
        const Dict same = quantity ? byEanAndPrice.value(key) : Dict();
        const qint64 sum = same ? sumSoFar.value(key) + *quantity : 0;
        if (!same || sum <= -kMaxQuantitySum || sum >= kMaxQuantitySum) {
            // The first sale of its kind, or one whose sum could not be
            // written: the later ones add up in this line.
            items.append(Value(item));
            if (quantity) {
                byEanAndPrice.insert(key, item);
                sumSoFar.insert(key, *quantity);
            }
            continue;
        }
        sumSoFar.insert(key, sum);
        setDicStr(same, QStringLiteral("ArtklAnzahl"), hundredthsText(sum));
    }
    if (!sales.isEmpty())
        setDicStr(order, faktkey::kOrderId, salesReportId(sales));
    return order;
}

} // namespace orv
