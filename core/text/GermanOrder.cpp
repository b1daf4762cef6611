/*
 * Builds one collator on first use and shares it between direct comparison and sort keys, so that
 * a list sorted by keys has the same order as one compared directly.
 */
#include "core/text/GermanOrder.h"

#include <QLocale>

namespace orv {

const QCollator &germanCollator()
{
    static const QCollator collator = [] {
        QCollator c{QLocale(QLocale::German, QLocale::Germany)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        c.setNumericMode(true);
        return c;
    }();
    return collator;
}

int compareGerman(QStringView a, QStringView b)
{
    const int c = germanCollator().compare(a, b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

QCollatorSortKey germanSortKey(const QString &text) { return germanCollator().sortKey(text); }

} // namespace orv
