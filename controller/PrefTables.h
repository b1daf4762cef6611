#pragma once
// The settings that are tables (the order import's shipping, colour,
// packaging, contact-group and group-rule tables, the websites of new
// articles): their columns, and how the rows edited in the settings
// window's small list become the stored setting and back. A setting kept
// as a dictionary (colour and packaging articles) or as a list of texts
// (contact groups) is edited as rows all the same.

#include "core/record/Value.h"
#include "framework/ColumnSettings.h"

#include <QList>
#include <QString>

namespace orv {

struct PrefTable {
    enum class Shape {
        Rows,      // an array of dictionaries with the columns' keys
        Texts,     // an array of texts: one column
        Map,       // a dictionary: first column the key, second the value
        NestedMap, // a dictionary of dictionaries: outer key, inner key, value
    };
    enum class Page { Articles, OrderImport };

    const char *key;
    const char *button; // the button's label on its settings page
    const char *title;  // the small list's window title
    Shape shape;
    Page page;
    QList<ColumnDef> columns;
};

const QList<PrefTable> &prefTables();
const PrefTable *prefTableFor(const QString &key);

// The stored setting as rows of the columns' keys.
Array prefTableRows(const PrefTable &table, const Value &stored);
// The rows as the setting is stored (rows without text left out); null
// when nothing is left, so the key goes.
Value prefTableValue(const PrefTable &table, const Array &rows);
// Why the rows cannot be stored (a shipping weight that is no number);
// empty when they can.
QString prefTableProblem(const PrefTable &table, const Array &rows);

} // namespace orv
