#include "core/log/Protocol.h"

#include "core/Globals.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <cstdio>

namespace orv {

namespace {
ProtocolObserver &observer()
{
    static ProtocolObserver o;
    return o;
}
} // namespace

bool protocolVerboseEnabled() { return g.protocol || g.debug; }

void setProtocolObserver(ProtocolObserver o) { observer() = std::move(o); }

void writeProtocolEntry(ProtocolKind kind, const QString &text)
{
    if (kind == ProtocolKind::Verbose && !protocolVerboseEnabled())
        return;
    const QString stamp = QDateTime::fromMSecsSinceEpoch(platform::clock().wallMs())
                              .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    const char *tag = kind == ProtocolKind::Error ? " Error: " : (kind == ProtocolKind::Info ? " Info: " : " ");
    const QByteArray line = (stamp + QLatin1String(tag) + text + u'\n').toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    if (observer())
        observer()(kind, text);
}

} // namespace orv
