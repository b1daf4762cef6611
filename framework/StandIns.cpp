#include "framework/StandIns.h"

namespace orv {

QString employeeNameStandIn(qint64) { return {}; }

} // namespace orv
