#pragma once
// Services of record subsystems that do not exist yet, as the list framework
// needs them. Each is replaced by the owner's function when it comes.

#include <QString>

namespace orv {

// The display name of the employee contact with that Link (empty until
// the contact store exists).
QString employeeNameStandIn(qint64 link);

} // namespace orv
