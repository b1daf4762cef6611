#include "contacts/ui/PersonWindow.h"

#include "contacts/ClPerson.h"
#include "contacts/ui/ClPersonList.h"
#include "core/ui/ClApp.h"
#include "core/ui/ClTimebarWindow.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <memory>

namespace orv {

ClPersonList *makePersonWindow(ClApp &app)
{
    ClPerson &store = *ClPerson::adr4c();
    auto *window = new ClPersonList(&store);
    window->resize(1000, 600);
    auto timebar = std::make_shared<QPointer<ClTimebarWindow>>();
    store.hooks.progress = [&app, timebar](const QString &text, bool show) {
        if (show)
            *timebar = app.showTimebar(text, 1);
        else if (*timebar)
            (*timebar)->hideTimebar(text);
    };
    store.hooks.appHidden = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                return false;
        return true;
    };
    store.hooks.unhideApp = [window] { window->show(); };
    store.hooks.activateApp = [window] {
        window->show();
        window->raise();
        window->activateWindow();
    };
    return window;
}

} // namespace orv
