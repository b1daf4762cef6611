#pragma once
// The table of every placeholder of the value providers, as the text
// editor's placeholder menu shows it: seven categories, each a title and
// its entries. An entry is the placeholder as it is written in a format,
// a tab and a German description; entries that do not begin with "<" are
// headings (they begin with "*") and cannot be chosen.

#include <QList>
#include <QString>
#include <QStringList>

namespace orv {

struct PlaceholderCategory {
    QString title;
    QStringList entries;
};

const QList<PlaceholderCategory> &placeholderTable();

// What choosing the entry inserts: its text up to and including the first
// ">"; empty for a heading.
QString placeholderOfEntry(const QString &entry);

} // namespace orv
