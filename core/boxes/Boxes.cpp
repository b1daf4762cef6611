#include "core/boxes/Boxes.h"

#include "core/Globals.h"
#include "core/boxes/Prompter.h"
#include "core/boxes/UnshownBox.h"
#include "core/log/MessageList.h"
#include "core/log/Protocol.h"

#include <utility>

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

namespace {

struct BoxState {
    int shown = 0;          // boxes waiting for an answer now (nested)
    bool dismissed = false; // a stop by the system: boxes answer as cancelled
    QString unshown;        // the last box not shown because of the stop
};

BoxState &boxState()
{
    static BoxState state;
    return state;
}

// Counts the boxes waiting for an answer; once boxes are dismissed, none is
// shown and the cancel answer (the second button, else the only one) comes back.
int showBox(const BoxRequest &request)
{
    BoxState &state = boxState();
    if (state.dismissed) {
        protocolInfo("Box nicht gezeigt (Programm wird beendet): %@", request.rawText);
        state.unshown = request.text;
        return request.buttons.size() > 1 ? 1 : 0;
    }
    ++state.shown;
    const int answer = prompter().show(request);
    --state.shown;
    if (state.dismissed)
        return request.buttons.size() > 1 ? 1 : 0;
    return answer;
}

} // namespace

bool dismissBoxes()
{
    BoxState &state = boxState();
    state.dismissed = true;
    if (state.shown == 0)
        return false;
    prompter().dismissShown();
    return true;
}

bool boxesDismissed() { return boxState().dismissed; }

QString takeUnshownBoxText() { return std::exchange(boxState().unshown, QString()); }

int boxesShown() { return boxState().shown; }

void resetBoxDismissal()
{
    boxState().dismissed = false;
    boxState().unshown.clear();
}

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
    showBox(r);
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
    switch (showBox(r)) {
    case 1: return 1;
    case 2: return 2;
    default: return three ? 3 : 2;
    }
}

} // namespace orv
