#include "core/log/MessageList.h"

#include "core/log/Protocol.h"

namespace orv {

namespace {
MessageSink &sink()
{
    static MessageSink s;
    return s;
}
} // namespace

void setMessageSink(MessageSink s) { sink() = std::move(s); }

void errList(const QString &text, MessageColor color)
{
    if (sink())
        sink()(text, color); // the window logs the line itself
    else
        protocolLog("%@", text);
}

} // namespace orv
