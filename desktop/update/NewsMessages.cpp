/*
 * Shows the messages of one check in a single box, so their number never multiplies the boxes.
 */
#include "desktop/update/NewsMessages.h"

#include "core/boxes/Boxes.h"
#include "core/log/Protocol.h"
#include "core/text/CountText.h"
#include "core/text/Format.h"

namespace orv {

void showNewsMessages(const QStringList &messages)
{
    if (messages.isEmpty())
        return;
    if (messages.size() == 1) {
        errorBox(messages.first());
        return;
    }
    // Logged before the box opens, because the box refers to the protocol for the messages it
    // leaves out.
    for (const QString &m : messages)
        protocolInfo("Nachricht des Herstellers: %@", m);
    constexpr qsizetype kShown = 5;
    QString text = fmt("|%@ des Herstellers:",
                       countText(qint64(messages.size()), QStringLiteral("Nachricht"), QStringLiteral("Nachrichten")));
    // With seven messages the box lists five and then names 2 more.
    for (qsizetype i = 0; i < qMin(kShown, messages.size()); ++i)
        text += QStringLiteral("||") + messages.at(i);
    if (messages.size() > kShown)
        text += fmt("||… und %ld weitere (siehe Protokoll)", qint64(messages.size() - kShown));
    errorBox(text);
}

} // namespace orv
