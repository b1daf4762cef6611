#pragma once
// Services of record subsystems above the list framework, as the framework
// needs them: each owner installs its function when it is linked in.

#include <QString>
#include <functional>

namespace orv {

// The display name of the employee contact with that Link (empty while no
// contact store has installed its lookup).
QString employeeNameStandIn(qint64 link);
void setEmployeeNameLookup(std::function<QString(qint64 link)> lookup);

} // namespace orv
