#include "core/boxes/Boxes.h"

#include "core/Globals.h"
#include "core/boxes/Prompter.h"
#include "core/log/MessageList.h"
#include "core/log/Protocol.h"

namespace orv {

QString lineRule(const QString &text)
{
    QString s = text;
    if (s.startsWith(u'|'))
        s.remove(0, 1);
    s.replace(u'|', u'\n');
    return s;
}

namespace {
std::function<void()> &redrawHook()
{
    static std::function<void()> hook;
    return hook;
}
} // namespace

void setErrorBoxRedrawHook(std::function<void()> hook) { redrawHook() = std::move(hook); }

void errorBox(const QString &text)
{
    prompter().beep();
    if (g.errorBoxOpen) {
        // Only one alert at a time, but the message must not vanish (a
        // failed autosave during another box): protocol and message window.
        protocolError("Err-Box: %@", text);
        errList(lineRule(text), MessageColor::Red);
        return;
    }
    g.errorBoxOpen = true;
    if (redrawHook())
        redrawHook()();
    protocolLog("Err-Box: %@", text);
    BoxRequest r;
    r.kind = BoxRequest::Kind::Error;
    r.title = g.displayName;
    r.text = lineRule(text);
    r.rawText = text;
    r.buttons = QStringList{QStringLiteral("OK")};
    prompter().show(r);
    g.errorBoxOpen = false;
}

int askBox(const QString &text, const QString &secondTitle, const QString &thirdTitle, const QString &firstTitle)
{
    protocolLog("Ask-Box: %@", text);
    BoxRequest r;
    r.kind = BoxRequest::Kind::Ask;
    r.title = g.displayName;
    r.text = lineRule(text);
    r.rawText = text;
    r.buttons = QStringList{firstTitle, secondTitle};
    const bool three = !thirdTitle.isEmpty();
    if (three)
        r.buttons.append(thirdTitle);
    switch (prompter().show(r)) {
    case 1: return 1;
    case 2: return 2;
    default: return three ? 3 : 2;
    }
}

} // namespace orv
