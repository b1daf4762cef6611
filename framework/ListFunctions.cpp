#include "framework/ListFunctions.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/log/Protocol.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/time/TimeBase.h"
#include "framework/FrameworkTexts.h"

namespace orv {

qint64 calcNextListLink(const Array &array, const QString &name)
{
    const quint64 start = msTimer();
    qint64 m = 0;
    const QString link = QStringLiteral("Link");
    for (const Value &v : array.items())
        m = std::max(m, dicLong(v.toDict(), link) & 0xFFFFFF);
    if (m > 0xFF0000)
        errorBox(QString::fromUtf8(texts::kCounterExhausted));
    const qint64 result = m + 1 + prefLong(QStringLiteral("ClientServer"), 0) * 0x1000000;
    if (g.debug)
        protocolLog(texts::kNextLinkLog, name, array.count(), qint64(msTimer() - start));
    return result;
}

Dict dic4Link(const Array &array, qint64 link, qsizetype *index)
{
    if (index)
        *index = -1;
    const QString key = QStringLiteral("Link");
    const QList<Value> &items = array.items();
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Dict d = items.at(i).toDict();
        if (dicLong(d, key) == link) {
            if (index)
                *index = i;
            return d;
        }
    }
    return {};
}

} // namespace orv
