#include "modules/extras/PatchImport.h"

#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/text/ImportFields.h"
#include "documents/import/ImportAmount.h"

namespace orv {

namespace {

// The price behind the currency mark, in hundredths; 0 when none, nothing
// for a price with more than two decimals, which is not cut.
std::optional<qint64> patchPrice(const QString &text, TextRange &line)
{
    const Dict scratch = Dict::make();
    nextField(text, line, scratch, QStringLiteral("F"));
    const QString price = dicString(scratch, QStringLiteral("F")).mid(3);
    if (importDropsDecimals(price))
        return std::nullopt;
    return importHundredths(price, ImportRounding::Cut).value_or(0);
}

} // namespace

QStringList readPatchList(const QString &text, Array &list)
{
    QStringList refused;
    g.fieldSeparator = QStringLiteral(",");
    TextRange range{0, text.size()};
    TextRange line;
    while (nextImportLine(text, range, &line)) {
        const Dict entry = Dict::make();
        nextField(text, line, entry, QStringLiteral("Nummer"));
        const QString number = dicString(entry, QStringLiteral("Nummer"));
        if (number.trimmed().isEmpty() || number == QStringLiteral("Marks & No.") ||
            number.contains(QStringLiteral("Nummer")))
            continue;
        nextField(text, line, entry, QStringLiteral("Motiv"));
        nextFieldInt(text, line, entry, QStringLiteral("Anzahl"));
        const std::optional<qint64> unit = patchPrice(text, line);
        const std::optional<qint64> total = patchPrice(text, line);
        if (!unit || !total) {
            refused << QStringLiteral("Aufnäher %1: Preis mit mehr als zwei Nachkommastellen – nicht übernommen")
                           .arg(number);
            continue;
        }
        setDicLong(entry, QStringLiteral("Einzelpreis"), *unit);
        setDicLong(entry, QStringLiteral("Gesatpreis"), *total);
        list.append(Value(entry));
    }
    return refused;
}

} // namespace orv
