/*
 * Describes the settings that are edited as tables and converts them between their stored form and
 * rows of text cells. prefTableRows turns a stored value into rows, prefTableProblem checks the
 * edited rows, and prefTableValue turns them back. The check has to come before the conversion,
 * which refuses nothing itself. The shape of a table decides the stored form, and for every shape
 * but Rows the order of the columns decides what each cell means.
 */
#include "controller/PrefTables.h"

#include "core/record/Accessors.h"
#include "core/record/Utilities.h"
#include "core/text/TypedDecimal.h"

namespace orv {

namespace {

using Shape = PrefTable::Shape;

QString ident(const PrefTable &t, int column) { return t.columns.at(column).ident; }

// Blanks around a cell are dropped here, so the empty check, the problem check and the stored
// value all see the same text.
QString cell(const Dict &row, const PrefTable &t, int column) { return dicString(row, ident(t, column)).trimmed(); }

// Puts the texts into the columns by position. Texts beyond the last column are ignored, and
// columns without a text stay unset.
Dict rowOf(const PrefTable &t, const QStringList &texts)
{
    const Dict row = Dict::make();
    for (int c = 0; c < texts.size() && c < t.columns.size(); ++c)
        setDicStr(row, ident(t, c), texts.at(c));
    return row;
}

// Looks only at the table's columns: a row whose cells are all blank is empty even if its
// dictionary holds further keys.
bool emptyRow(const PrefTable &t, const Dict &row)
{
    for (int c = 0; c < t.columns.size(); ++c)
        if (!cell(row, t, c).isEmpty())
            return false;
    return true;
}

} // namespace

const QList<PrefTable> &prefTables()
{
    // The column order is part of the format. In a Map the first column is the key and the second
    // the value; in a NestedMap they are outer key, inner key and value; Texts uses the first
    // column alone. Swapping columns there would change what gets stored, not just the display.
    static const QList<PrefTable> tables = {
        {"ImportVersandTable",
         "Versandarten und Paketgewichte …",
         "Versandarten des Auftrags-Imports",
         Shape::Rows,
         PrefTable::Page::OrderImport,
         {{QStringLiteral("Name"), QStringLiteral("Versandart"), true, 180},
          {QStringLiteral("Gewicht"), QStringLiteral("Bis kg"), true, 80},
          {QStringLiteral("ArtklNr"), QStringLiteral("Artikelnummer"), true, 140}}},
        {"ImportColourArticles",
         "Artikel je Farbe …",
         "Artikel je Farbe (Auftrags-Import)",
         Shape::NestedMap,
         PrefTable::Page::OrderImport,
         {{QStringLiteral("ArtklNr"), QStringLiteral("Grundartikel"), true, 140},
          {QStringLiteral("Farbe"), QStringLiteral("Farbe"), true, 140},
          {QStringLiteral("FarbArtklNr"), QStringLiteral("Artikel der Farbe"), true, 140}}},
        {"ImportPackagingArticles",
         "Artikel je Verpackung …",
         "Artikel je Verpackung (Auftrags-Import)",
         Shape::Map,
         PrefTable::Page::OrderImport,
         {{QStringLiteral("Verpackung"), QStringLiteral("Verpackung"), true, 200},
          {QStringLiteral("ArtklNr"), QStringLiteral("Artikelnummer"), true, 140}}},
        {"ImportContactGroups",
         "Gruppen der importierten Kunden …",
         "Gruppen der importierten Kunden",
         Shape::Texts,
         PrefTable::Page::OrderImport,
         {{QStringLiteral("Name"), QStringLiteral("Kontaktgruppe"), true, 240}}},
        {"ImportGroupRules",
         "Gruppen nach Kundennummer …",
         "Gruppen nach Kundennummer (Shop)",
         Shape::Rows,
         PrefTable::Page::OrderImport,
         {{QStringLiteral("Prefix"), QStringLiteral("Kundennummer beginnt mit"), true, 180},
          {QStringLiteral("Group"), QStringLiteral("Kontaktgruppe"), true, 180}}},
        {"DefaultWebsiteArray",
         "Websites neuer Artikel …",
         "Websites neuer Artikel",
         Shape::Rows,
         PrefTable::Page::Articles,
         {{QStringLiteral("Name"), QStringLiteral("Name"), true, 180},
          {QStringLiteral("Website"), QStringLiteral("Adresse"), true, 280}}},
    };
    return tables;
}

// The key must match exactly, upper and lower case included; null tells the caller that the
// setting is not one of these tables.
const PrefTable *prefTableFor(const QString &key)
{
    for (const PrefTable &t : prefTables())
        if (key == QLatin1String(t.key))
            return &t;
    return nullptr;
}

// Always returns a new array, which stays empty when nothing usable is stored.
Array prefTableRows(const PrefTable &t, const Value &stored)
{
    const Array rows = Array::make();
    switch (t.shape) {
    case Shape::Rows:
        // Each row is a deep copy, so editing the table does not reach the stored setting before
        // the rows are converted back. Entries that are no dictionaries are left out.
        for (const Value &v : stored.toArray().items())
            if (const Dict d = v.toDict())
                rows.append(Value(deepCopyDictionary(d)));
        break;
    case Shape::Texts:
        for (const Value &v : stored.toArray().items())
            rows.append(Value(rowOf(t, {v.toString()})));
        break;
    case Shape::Map: {
        const Dict map = stored.toDict();
        // A missing dictionary gives no rows instead of a call on null.
        for (const QString &key : map ? map.keys() : QStringList())
            rows.append(Value(rowOf(t, {key, dicString(map, key)})));
        break;
    }
    case Shape::NestedMap: {
        const Dict map = stored.toDict();
        // Flattens two levels into one row per inner entry: "A1" holding "rot" = "A1R" and "blau"
        // = "A1B" gives the rows A1, rot, A1R and A1, blau, A1B. An outer key with nothing in it
        // gives no row.
        for (const QString &outer : map ? map.keys() : QStringList()) {
            const Dict inner = dicDic(map, outer);
            for (const QString &key : inner ? inner.keys() : QStringList())
                rows.append(Value(rowOf(t, {outer, key, dicString(inner, key)})));
        }
        break;
    }
    }
    return rows;
}

// The reverse of prefTableRows, with trimmed cells and without the empty rows.
Value prefTableValue(const PrefTable &t, const Array &rows)
{
    QList<Dict> kept;
    for (const Value &v : rows.items())
        if (const Dict d = v.toDict(); d && !emptyRow(t, d))
            kept.append(d);
    // With no row left the result is an empty Value, not an empty array or dictionary, whatever
    // the shape.
    if (kept.isEmpty())
        return {};
    switch (t.shape) {
    case Shape::Rows: {
        const Array out = Array::make();
        for (const Dict &d : kept) {
            // Starts from a copy of the whole row, so that keys the table has no column for
            // survive the editing; only the shown columns are then overwritten with their trimmed
            // text.
            const Dict copy = deepCopyDictionary(d);
            for (int c = 0; c < t.columns.size(); ++c)
                setDicStr(copy, ident(t, c), cell(d, t, c));
            out.append(Value(copy));
        }
        return Value(out);
    }
    case Shape::Texts: {
        const Array out = Array::make();
        for (const Dict &d : kept)
            out.append(Value(cell(d, t, 0)));
        return Value(out);
    }
    case Shape::Map: {
        const Dict out = Dict::make();
        // Two rows with the same first cell write to the same entry, so they do not both survive.
        for (const Dict &d : kept)
            setDicStr(out, cell(d, t, 0), cell(d, t, 1));
        return Value(out);
    }
    case Shape::NestedMap: {
        const Dict out = Dict::make();
        for (const Dict &d : kept) {
            // Rows with the same outer key are gathered in one inner dictionary, even if they do
            // not stand together. It is made at the first such row and put into the result before
            // it is filled, which relies on both handles sharing the same dictionary.
            Dict inner = dicDic(out, cell(d, t, 0));
            if (!inner) {
                inner = Dict::make();
                out.insert(cell(d, t, 0), Value(inner));
            }
            setDicStr(inner, cell(d, t, 1), cell(d, t, 2));
        }
        return Value(out);
    }
    }
    return {};
}

// Returns the message for the first bad row, or an empty text when all can be stored. Empty rows
// are passed over because prefTableValue drops them anyway.
QString prefTableProblem(const PrefTable &t, const Array &rows)
{
    for (const Value &v : rows.items()) {
        const Dict d = v.toDict();
        if (!d || emptyRow(t, d))
            continue;
        // A dictionary's row without its key(s) would be lost.
        if (t.shape != Shape::Rows && cell(d, t, 0).isEmpty())
            return QStringLiteral("Eine Zeile ohne „%1“ kann nicht gespeichert werden.").arg(t.columns.at(0).title);
        // The third column may stay empty: only the two keys are needed to place the entry.
        if (t.shape == Shape::NestedMap && cell(d, t, 1).isEmpty())
            return QStringLiteral("Eine Zeile ohne „%1“ kann nicht gespeichert werden.").arg(t.columns.at(1).title);
        // The one table with a check of its own: its second column must be a number above 0.
        // "31,5" passes, while "0" and "-2" are refused. The text itself is stored, not the
        // number.
        if (QLatin1String(t.key) == QLatin1String("ImportVersandTable")) {
            const QString weight = cell(d, t, 1);
            const std::optional<double> kg = typedDecimal(weight);
            if (!kg || *kg <= 0)
                return QStringLiteral("Versandart „%1“: „%2“ ist kein Gewicht. Bitte das höchste Gewicht des Pakets "
                                      "in kg eingeben, z. B. 31,5.")
                    .arg(cell(d, t, 0), weight);
        }
    }
    return {};
}

} // namespace orv
