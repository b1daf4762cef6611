/*
 * Names the comparison operators of group conditions, evaluates them on numbers and composes the
 * text of a condition entry.
 */
#include "framework/GroupConditions.h"

#include "core/locale/Localizable.h"
#include "core/text/Format.h"

#include <array>

namespace orv {

QString conditionOperatorName(qint64 op)
{
    static const std::array<const char *, 4> names = {"ist gleich", "ist ungleich", "ist kleiner",
                                                      "ist größer oder gleich"};
    // An operator outside 0 to 3 gets an empty name, so the entry text simply lacks that word.
    if (op < 0 || op >= qint64(names.size()))
        return {};
    return localized(names[size_t(op)]);
}

bool compareConditionDouble(double c, qint64 op, double r)
{
    // The operator reads from r to c: with c = 10 and r = 8, Less holds and GreaterOrEqual does
    // not. An unknown operator matches nothing.
    switch (ConditionOperator(op)) {
    case ConditionOperator::Equal: return c == r;
    case ConditionOperator::NotEqual: return c != r;
    case ConditionOperator::Less: return r < c;
    case ConditionOperator::GreaterOrEqual: return r >= c;
    }
    return false;
}

QString conditionEntryName(const QString &fieldTitle, qint64 op, const QString &valueText)
{
    return fmt("%@: %@ %@ %@", localized("Bedingung"), fieldTitle, conditionOperatorName(op), valueText);
}

} // namespace orv
