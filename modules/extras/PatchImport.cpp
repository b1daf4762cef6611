#include "modules/extras/PatchImport.h"

#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/text/Format.h"
#include "core/text/ImportFields.h"
#include "core/text/TextLimits.h"
#include "documents/import/ImportAmount.h"

namespace orv {

namespace {

// The price behind the currency mark, in hundredths; 0 when none.
qint64 patchPrice(const QString &text, TextRange &line)
{
    const Dict scratch = Dict::make();
    nextField(text, line, scratch, QStringLiteral("F"));
    return importHundredths(dicString(scratch, QStringLiteral("F")).mid(3), ImportRounding::Cut).value_or(0);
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
        setDicLong(entry, QStringLiteral("Einzelpreis"), patchPrice(text, line));
        setDicLong(entry, QStringLiteral("Gesatpreis"), patchPrice(text, line));
        list.append(Value(entry));
    }
    return refused;
}

} // namespace orv
