#pragma once
// Condition groups of group lists: a group whose members are the records
// whose data field compares true with a stored value or date. The entry
// keeps "GroupCondition", "ConditionField" (index into the field table of
// the list's condition dialog), "ConditionOperator" (0 to 3),
// "ConditionValue" (text) and "ConditionDate". The record lists evaluate
// them in checkCondition with compareConditionDouble.

#include <QString>

namespace orv {

enum class ConditionOperator : int { Equal = 0, NotEqual = 1, Less = 2, GreaterOrEqual = 3 };

// "ist gleich", "ist ungleich", "ist kleiner", "ist größer oder gleich"
// (through the "Localizable" table); empty outside 0 to 3.
QString conditionOperatorName(qint64 op);

// The comparison every condition ends with: the condition's value c, the
// operator, the record's value r. Operators outside 0 to 3 never match.
bool compareConditionDouble(double c, qint64 op, double r);

// The generated name of a condition entry: "Bedingung: field operator value".
QString conditionEntryName(const QString &fieldTitle, qint64 op, const QString &valueText);

} // namespace orv
