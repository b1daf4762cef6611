#pragma once
// The column settings of a list ("%@ColumnArray" in the firm's preferences):
// one entry per table column with "Ident", "Name", "Activ", "Hide",
// "NoDelete", "Deleted" and "Color", merged with the columns the window has.

#include "core/record/Value.h"

#include <QList>
#include <QString>

namespace orv {

// A column of a list window's layout.
struct ColumnDef {
    QString ident;
    QString title;
    bool visible = true; // shown when no setting says otherwise
    int width = 120;
};

QString columnArrayKey(const QString &modulName);

// Flags every entry "Deleted", then takes the window's columns in order:
// a known entry loses "Deleted" and gets "NoDelete"; an unknown column is
// appended as {"Ident", "Name", "Activ", "NoDelete"}. Returns the very
// array stored in the preferences.
Array fillColumnArray(const QString &modulName, const QList<ColumnDef> &columns);

// Whether the setting entry shows its column ("Activ" on and "Hide" off).
bool columnShown(const Dict &entry);

// The first entry with that identifier, or null.
Dict columnEntry(const Array &settings, const QString &ident);

} // namespace orv
