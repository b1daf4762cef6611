/*
 * Reads the number a customer number text begins with, orders two such texts by it and finds the
 * next free number. Ordering and numbering both rest on leadingInteger, whose 0 stands for no
 * number. Nothing here writes to the contacts.
 */
#include "contacts/PersonNumbers.h"

#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"

#include <QSet>
#include <limits>

namespace orv {

qint64 leadingInteger(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    qint64 value = 0;
    // Up to this bound value * 10 + 9 still fits in 64 bits; past it the remaining digits are
    // dropped and the part read so far counts.
    constexpr qint64 limit = std::numeric_limits<qint64>::max() / 10 - 9;
    for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        if (value > limit)
            break; // longer numbers than that are no customer numbers: cut
        value = value * 10 + (text[i].unicode() - u'0');
    }
    return negative ? -value : value;
}

int compareKundNr(const QString &a, const QString &b)
{
    const qint64 x = leadingInteger(a), y = leadingInteger(b);
    // "9" sorts before "10" here, and "15" and "15a" are equal.
    if (x != 0 && y != 0)
        return x < y ? -1 : (x > y ? 1 : 0);
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

qint64 nextKundNr(const Array &persons, qint64 start)
{
    const QString deleted = reckey::kDeleted, nr = QStringLiteral("Nr");
    if (start == 0) {
        // The floor of 0 makes an empty list give 1.
        qint64 highest = 0;
        for (const Value &v : persons.items()) {
            const Dict p = v.toDict();
            if (!dicBool(p, deleted))
                highest = std::max(highest, leadingInteger(dicString(p, nr)));
        }
        return highest + 1;
    }
    QSet<qint64> used;
    for (const Value &v : persons.items()) {
        const Dict p = v.toDict();
        if (!dicBool(p, deleted))
            used.insert(leadingInteger(dicString(p, nr)));
    }
    qint64 n = start;
    // With start 100 and 100, 101 and 103 in use, this ends at 102.
    while (used.contains(n))
        ++n;
    return n;
}

} // namespace orv
