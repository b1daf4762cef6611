/*
 * Builds the contact list window and ties it to the contact store. The store's hooks are set to
 * functions that show progress, bring the window up or open and discard the contact editor, so the
 * store can ask for these without holding the window itself. Hooks that need the list hold a
 * guarded pointer and test it or pass on that there is none. The context menu gets the small list
 * boxes, each made at its first use and kept by the menu action that opens it.
 */
#include "contacts/ui/PersonWindow.h"

#include "contacts/ClPerson.h"
#include "contacts/PersonView.h"
#include "contacts/ui/ClAnredeBox.h"
#include "contacts/ui/ClAnsprechpartnerBox.h"
#include "contacts/ui/ClPersonList.h"
#include "contacts/ui/ClZahlart.h"
#include "contacts/ui/EditPersonOpen.h"
#include "core/boxes/Boxes.h"
#include "core/record/Accessors.h"
#include "core/ui/ClApp.h"
#include "core/ui/ClTimebarWindow.h"
#include "core/ui/ImportTimebar.h"
#include "framework/ui/ClRecordEditor.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <memory>

namespace orv {

ClPersonList *makePersonWindow(ClApp &app)
{
    // The store must already exist here, since the pointer is dereferenced without a test.
    ClPerson &store = *ClPerson::adr4c();
    auto *window = new ClPersonList(&store);
    window->resize(1000, 600);
    // The show and hide calls arrive separately, so the window shown last is kept in a holder the
    // hook shares between its copies. The inner QPointer turns null when that window is destroyed,
    // and a later hide then does nothing.
    auto timebar = std::make_shared<QPointer<ClTimebarWindow>>();
    // The application is captured by reference and has to outlive this hook.
    store.hooks.progress = [&app, timebar](const QString &text, bool show) {
        if (show)
            *timebar = app.showTimebar(text, 1);
        else if (*timebar)
            (*timebar)->hideTimebar(text);
    };
    store.hooks.importProgress = importTimebar(app);
    // Hidden means that no top-level widget is visible, so a single open dialog is enough to make
    // the answer false.
    store.hooks.appHidden = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                return false;
        return true;
    };
    // The store outlives the list (a program taken apart and started again
    // in one process): its hooks hold the list guarded.
    const QPointer<ClPersonList> list(window);
    store.hooks.unhideApp = [list] {
        if (list)
            list->show();
    };
    // A contact removed while its editor is open: the editor goes without saving.
    store.hooks.closeEditor = ClRecordEditor::discardEditorOf;
    store.hooks.activateApp = [list] {
        if (!list)
            return;
        list->show();
        list->raise();
        list->activateWindow();
    };
    // The editor: from the list (double-click, edit action) with the row,
    // from a reminder without one.
    window->openEditor = [list](const Dict &person) {
        if (list)
            openNewEditPerson(list, person, list->disp().indexOfIdentical(Value(person)), false, -1, -1, false);
    };
    // Unlike the list's own hook, this one opens the editor even when the list is gone; it then
    // passes a null list and position -1.
    store.hooks.openEditor = [list](const Dict &person) {
        openNewEditPerson(list, person, list ? list->disp().indexOfIdentical(Value(person)) : -1, false, -1, -1, false);
    };
    // The contact file's small lists, made when first opened.
    auto zahlart = std::make_shared<std::unique_ptr<ClZahlart>>();
    auto anreden = std::make_shared<std::unique_ptr<ClAnredeBox>>();
    auto personen = std::make_shared<std::unique_ptr<ClAnsprechpartnerBox>>();
    window->contextMenu->addSeparator();
    window->contextMenu->addAction(QStringLiteral("Gruppen/Projekte …"), window, [window] { window->editGroups(); })
        ->setObjectName(QStringLiteral("openPersGroupBox"));
    window->contextMenu
        ->addAction(QStringLiteral("Zahlarten …"), window,
                    [zahlart] {
                        // The box is made once and reused on later openings; it lives as long as
                        // the menu action's function that holds it.
                        if (!*zahlart)
                            *zahlart = std::make_unique<ClZahlart>();
                        (*zahlart)->openZahlartBox();
                    })
        ->setObjectName(QStringLiteral("openZahlartBox"));
    window->contextMenu
        ->addAction(QStringLiteral("Anreden …"), window,
                    [anreden] {
                        if (!*anreden)
                            *anreden = std::make_unique<ClAnredeBox>();
                        (*anreden)->openListbox(ClPerson::adr4c()->anredeArray(), ClPerson::adr4c()->baseDic());
                    })
        ->setObjectName(QStringLiteral("openAnredeBox"));
    window->contextMenu
        ->addAction(QStringLiteral("Ansprechpartner …"), window,
                    [window, personen] {
                        // Being registered as list-wide below, this action can be reached with no
                        // row marked, so the selection is checked here.
                        const QList<qsizetype> rows = window->selectedRows();
                        if (rows.isEmpty()) {
                            errorBox(QStringLiteral("|Bitte erst Datensatz markieren!"));
                            return;
                        }
                        if (!*personen)
                            *personen = std::make_unique<ClAnsprechpartnerBox>();
                        // With several rows marked, only the first one's contact persons are
                        // opened.
                        const Dict person = window->rowRecord(rows.first());
                        // The change flag is asked only after an exit code of 0, and the contact
                        // is marked changed only if both hold, so looking without editing leaves
                        // it unmarked.
                        if ((*personen)->openAnsprechpartnerBox(dicArray(person, perskey::kAdrArray)) == 0 &&
                            (*personen)->listChanged())
                            window->setChanged(person);
                    })
        ->setObjectName(QStringLiteral("openAnsprechpartnerBox"));
    // The small lists open in an empty or filtered-to-nothing list too; the
    // contact persons' box names the contact it needs.
    window->listWideItems << QStringLiteral("openPersGroupBox") << QStringLiteral("openZahlartBox")
                          << QStringLiteral("openAnredeBox") << QStringLiteral("openAnsprechpartnerBox");
    return window;
}

} // namespace orv
