#pragma once
// Local versions of services that other parts of the program provide (the
// coloured line of the message window). The list framework calls only these,
// so the switch to the shared service is a change in one file.

#include <QColor>
#include <QString>

namespace orv
{

// A line of the message window in the given colour.
void errListStandIn(const QString &text, const QColor &color);

// The display name of the employee contact with that Link (empty until
// the contact store exists).
QString employeeNameStandIn(qint64 link);

} // namespace orv
