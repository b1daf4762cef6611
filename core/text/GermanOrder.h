#pragma once
// The one order of texts in every list and choice: German collation ("ä"
// beside "a", "ß" as "ss"), upper and lower case alike, runs of digits as
// numbers ("Regal 9" before "Regal 10"). Lists that sort many records take
// the sort key once per record; everything else compares directly.

#include <QCollator>
#include <QList>
#include <QString>
#include <QStringView>

#include <algorithm>

namespace orv {

const QCollator &germanCollator();
// Negative, zero or positive, as QString::compare.
int compareGerman(QStringView a, QStringView b);
inline bool germanLess(const QString &a, const QString &b) { return compareGerman(a, b) < 0; }
QCollatorSortKey germanSortKey(const QString &text);

// Orders the items by the text `title` gives each; equal titles keep their order.
template <class T, class Title> void sortByGermanTitle(QList<T> &items, Title title)
{
    std::stable_sort(items.begin(), items.end(),
                     [&title](const T &a, const T &b) { return compareGerman(title(a), title(b)) < 0; });
}

} // namespace orv
