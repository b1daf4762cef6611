#pragma once
// The one order of texts in every list and choice: German collation ("ä"
// beside "a", "ß" as "ss"), upper and lower case alike, runs of digits as
// numbers ("Regal 9" before "Regal 10"). Lists that sort many records take
// the sort key once per record; everything else compares directly.

#include <QCollator>
#include <QString>
#include <QStringView>

namespace orv {

const QCollator &germanCollator();
// Negative, zero or positive, as QString::compare.
int compareGerman(QStringView a, QStringView b);
inline bool germanLess(const QString &a, const QString &b) { return compareGerman(a, b) < 0; }
QCollatorSortKey germanSortKey(const QString &text);

} // namespace orv
