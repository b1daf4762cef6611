/*
 * Builds the three callbacks an import reports through, which work on one shared record of the
 * window and its last update.
 */
#include "core/ui/ImportTimebar.h"

#include "core/time/TimeBase.h"
#include "core/ui/ClApp.h"
#include "core/ui/ClTimebarWindow.h"

#include <QPointer>
#include <memory>

namespace orv {

ImportProgress importTimebar(ClApp &app)
{
    // Owned by the callbacks together, so it lives as long as one of them does; app is held by
    // reference and must still exist when begin runs.
    struct State {
        QPointer<ClTimebarWindow> bar;
        quint64 lastStep = 0;
    };
    auto state = std::make_shared<State>();
    ImportProgress p;
    p.begin = [&app, state](const QString &text) {
        state->bar = app.showTimebar(text, 0);
        state->bar->showCancellable(text);
        state->lastStep = msTimer();
    };
    p.step = [state](qint64 done, qint64 whole) {
        // No window yet, or destroyed meanwhile: the import goes on.
        if (!state->bar)
            return true;
        const quint64 now = msTimer();
        if (now - state->lastStep >= 100) {
            state->lastStep = now;
            // 50 of 200 gives a quarter of kWhole; a total of 0 leaves the bar at 0.
            const long share = whole > 0 ? long(done * ClTimebarWindow::kWhole / whole) : 0;
            state->bar->doTimebar(share);
        }
        // Asked on each step, also between two updates of the bar.
        return !state->bar->cancelled();
    };
    p.end = [state](const QString &text) {
        if (state->bar)
            state->bar->hideTimebar(text);
    };
    return p;
}

} // namespace orv
