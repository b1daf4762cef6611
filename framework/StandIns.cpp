#include "framework/StandIns.h"

#include "core/log/Protocol.h"

namespace orv
{

void errListStandIn(const QString &text, const QColor &color)
{
    if (color == QColor(Qt::red))
        protocolError("%@", text);
    else
        protocolInfo("%@", text);
}

QString employeeNameStandIn(qint64)
{
    return {};
}

} // namespace orv
