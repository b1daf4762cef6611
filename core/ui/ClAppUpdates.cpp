// The application object's part of the update check: the daily check and
// the manual one, and what the main timer does with a fetched version
// text (the release and beta records, then the news messages).

#include "core/ui/ClApp.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/log/Protocol.h"
#include "core/record/Accessors.h"
#include "core/system/QuitRequest.h"
#include "core/text/Format.h"
#include "core/ui/ClDownload.h"
#include "core/ui/ClUpdateWindow.h"
#include "desktop/update/ClParseXML.h"
#include "desktop/update/NewsMessages.h"
#include "desktop/update/VersionText.h"

namespace orv {

namespace {

// News messages act on the running program: a box, read-only mode, the
// normal quit (after the parse, so the quit sequence runs outside it).
class AppNewsActions final : public NewsActions {
public:
    explicit AppNewsActions(ClApp &app) : app_(app) {}
    void showNews(const QString &text) override { messages << text; }
    void switchToReadOnly() override
    {
        protocolInfo("Nur-Lesen-Modus durch eine Nachricht des Herstellers");
        g.readOnly = true;
        Q_EMIT app_.readOnlyChanged();
    }
    void quitForNews() override { quit = true; }
    bool quit = false;
    QStringList messages;

private:
    ClApp &app_;
};

} // namespace

void ClApp::checkUpdate()
{
    if (g.optionKey && openNetworkLists) {
        openNetworkLists();
        return;
    }
    checkUpdates(false);
}

void ClApp::updateCheckPass()
{
    UpdateCheckState &state = updateCheckState();
    const QString lastCheck = QStringLiteral("LastVersionCheck");
    if (state.busy == 0 && g.userDefDic && dicLong(g.userDefDic, lastCheck) != g.date) {
        setDicLong(g.userDefDic, lastCheck, g.date);
        checkUpdates(true);
    }
    if (!state.failure.isEmpty()) {
        const QString why = state.failure;
        state.failure.clear();
        if (!state.automatic)
            errorBox(fmt("Ob es eine neue Version gibt, konnte nicht geprüft werden:||%@", why));
    }
    if (!state.text)
        return;
    // Taken first: the boxes below run nested loops in which the timer ticks.
    const QString text = *state.text;
    state.text.reset();
    bool shown = false;
    if (text.size() >= kVersionRecordLength && UpdateWin)
        shown = UpdateWin->openUpdateWin(text, false);
    if (!shown && text.size() >= kNewsStart && UpdateWin &&
        (!dicBool(g.userDefDic, QStringLiteral("NoShowBetaVersion")) || g.betaBuild))
        UpdateWin->openUpdateWin(text.mid(kVersionRecordLength), true);
    if (text.size() > kNewsStart) {
        AppNewsActions actions(*this);
        ClParseXML news(g.progVersion, actions);
        news.parseXML(text.mid(kNewsStart).toUtf8());
        showNewsMessages(actions.messages);
        if (actions.quit)
            requestQuit();
    }
}

} // namespace orv
