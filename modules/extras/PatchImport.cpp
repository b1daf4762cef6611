/*
 * Reads a comma-separated price list line by line and appends one entry per usable line to the
 * caller's array. Each line's range is consumed field by field, so the fields have to be read in
 * column order. Faulty lines become messages in the returned list while the others are still
 * imported; headings and lines without a number leave no trace.
 */
#include "modules/extras/PatchImport.h"

#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/text/Format.h"
#include "core/text/ImportFields.h"
#include "core/text/TextLimits.h"
#include "documents/import/ImportAmount.h"

namespace orv {

namespace {

// The price behind the currency mark, in hundredths; 0 when none, nothing
// for a price with more than two decimals, which is not cut.
std::optional<qint64> patchPrice(const QString &text, TextRange &line)
{
    const Dict scratch = Dict::make();
    nextField(text, line, scratch, QStringLiteral("F"));
    // The key "F" only lifts the text out of the scratch entry; mid(3) then drops the currency
    // mark, so "US$1.25" becomes "1.25" and is returned as 125.
    const QString price = dicString(scratch, QStringLiteral("F")).mid(3);
    // Has to come before the conversion, whose Cut rounding would otherwise shorten the price
    // silently.
    if (importDropsDecimals(price))
        return std::nullopt;
    return importHundredths(price, ImportRounding::Cut).value_or(0);
}

} // namespace

QStringList readPatchList(const QString &text, Array &list)
{
    g.fieldSeparator = QStringLiteral(",");
    QStringList refused;
    ImportLineNumbers lineNumbers(text);
    TextRange range{0, text.size()};
    TextRange line;
    while (nextImportLine(text, range, &line)) {
        if (const QString why = overlongFieldIn(text, line); !why.isEmpty()) {
            refused << fmt("Zeile %ld: %@", lineNumbers.at(line.location), why);
            continue;
        }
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
        // Only a refused price stops the line; a missing one came back as 0 and is stored that
        // way.
        if (!unit || !total) {
            refused << fmt("Zeile %ld: Preis von Aufnäher %@ mit mehr als zwei Nachkommastellen",
                           lineNumbers.at(line.location), number);
            continue;
        }
        setDicLong(entry, QStringLiteral("Einzelpreis"), *unit);
        setDicLong(entry, QStringLiteral("Gesatpreis"), *total);
        list.append(Value(entry));
    }
    return refused;
}

} // namespace orv
