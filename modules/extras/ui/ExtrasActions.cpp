/*
 * Connects the trade extras to the windows that offer them. installExtras fills the hooks of the
 * document window and the header editor, registers a section for the contact editor and appends
 * items to the document list's context menu. The lambdas hold the plain store pointer, so the
 * store must outlive the windows and menu items that call them.
 */
#include "modules/extras/ui/ExtrasActions.h"
#include "core/ui/TradeModules.h"

#include "contacts/ui/EditPersonSections.h"
#include "documents/ClFaktur.h"
#include "documents/ui/ClEditFaktur.h"
#include "documents/ui/ClFakturList.h"
#include "documents/ui/ClFormular.h"
#include "modules/extras/ui/BagContactSection.h"
#include "modules/extras/ui/ClEditVostek.h"
#include "modules/extras/ui/ClWetlinEmailBox.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace orv {

namespace {

// listWide: enabled without a marked row too.
void addListItem(ClFakturList *list, const QString &title, const QString &name, bool listWide,
                 const std::function<void()> &action, const char *module = nullptr)
{
    QMenu *menu = list->contextMenu;
    if (!menu)
        return;
    auto *item = new QAction(title, menu);
    item->setObjectName(name);
    // The list is the context object, so the connection ends with it and the action cannot run on
    // a destroyed list.
    QObject::connect(item, &QAction::triggered, list, action);
    menu->addAction(item);
    if (module)
        setTradeModule(item, module);
    if (listWide)
        list->listWideItems << name;
}

} // namespace

void installExtras(ClFaktur *store, ClFakturList *list)
{
    FormularHooks &hooks = formularHooks();
    hooks.sepaQRCode = [store](ClFormular &window) { sepaQRCode(*store, window); };
    hooks.voucherCreate = [store](ClFormular &window, bool mail) { voucherCreate(*store, window, mail); };
    // A fresh editor for each call, so no entry of one line can carry over to the next.
    hooks.editVostek = [](const Dict &line) {
        ClEditVostek editor;
        return editor.openEditVostek(line);
    };

    editFakturHooks().wetlinEmail = [store](ClEditFaktur &editor, int tag) { wetlinEmail(*store, editor, tag); };
    addEditPersonSection(QStringLiteral("BAG"), makeBagContactSection);

    // Turns null when the list is destroyed. The commands below open windows of their own, and the
    // list may be gone by the time they return.
    QPointer<ClFakturList> guarded(list);
    list->contextMenu->addSeparator();
    addListItem(
        list, QStringLiteral("BAG-Abrechnung …"), QStringLiteral("BAG_Abrechnung"), false,
        [store, guarded] {
            if (bagAbrechnung(*store) == 0 && guarded)
                guarded->calcDisp(0);
        },
        "RadhandelModul");
    addListItem(
        list, QStringLiteral("Übersicht für Brenkow …"), QStringLiteral("listeBrenkow"), false,
        [store] { listeBrenkow(*store); }, "MischungenModul");
    addListItem(
        list, QStringLiteral("Aufnäher-Nummern importieren …"), QStringLiteral("importAufnaeher"), true,
        [guarded] {
            if (guarded)
                importAufnaeher(*guarded);
        },
        "RadhandelModul");
    auto *templates = new ClWetlinEmailListbox(store);
    // The template window has no parent, so it is deleted here together with the list. Until then
    // the one window serves each opening.
    QObject::connect(list, &QObject::destroyed, [templates] { delete templates; });
    addListItem(list, QStringLiteral("Status-E-Mail-Texte …"), QStringLiteral("openWetlinEmailListbox"), true,
                [templates] { templates->openTemplates(); });
}

} // namespace orv
