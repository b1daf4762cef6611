#include "app/DocumentHooks.h"

#include "articles/ClArtikel.h"
#include "articles/ui/ClArtikelWindow.h"
#include "contacts/PersonStore.h"
#include "contacts/PersonView.h"
#include "contacts/ui/ClEditPerson.h"
#include "contacts/ui/PersonActions.h"
#include "controller/ClOrVi.h"
#include "core/boxes/Boxes.h"
#include "core/record/Accessors.h"
#include "core/ui/ClApp.h"
#include "core/ui/ClEditor.h"
#include "documents/ClFaktur.h"
#include "documents/ui/DocumentWindows.h"
#include "documents/ui/ClFormular.h"
#include "documents/ui/FakturOutput.h"
#include "framework/ui/EditorRegistry.h"

#include <QPointer>

namespace orv {

namespace {

// The position of the address entry with that Link (0, the billing entry, when none has it).
qint64 entryIndex(const Dict &person, qint64 entryLink)
{
    const Array entries = dicArray(person, perskey::kAdrArray);
    for (qsizetype i = 0; i < entries.count(); ++i)
        if (dicLong(entries.at(i).toDict(), QStringLiteral("Link")) == entryLink)
            return i;
    return 0;
}

} // namespace

void installDocumentHooks(ClOrVi &controller)
{
    FormularHooks &hooks = formularHooks();
    QPointer<ClOrVi> main(&controller);
    hooks.checkPassword = [main](bool force) { return main && main->checkPassword(force); };
    // The contact list comes up too, so that the edited contact is in view.
    hooks.editAdress = [main](qint64 fPos, qint64 personLink, qint64 entryLink) {
        const Dict person = persDicForLink(personLink);
        if (!main || !person) {
            errorBox(QStringLiteral("|Bitte erst einen Kunden anwählen"));
            return;
        }
        if (QWidget *list = main->window(QStringLiteral("Personen")); list && !list->isVisible())
            main->openPersonWindow();
        if (main->personActions)
            main->personActions->openNewEditPerson(person, -1, false, entryIndex(person, entryLink),
                                                   main->Faktur->link(fPos), false);
    };
    hooks.editLayout = [main](const QString &title, const AttrString &text, qint64 formatLink, int kind) {
        ClEditor *editor = theApp->openEditorWithString(text, formatLink, nullptr, kind);
        if (!editor)
            return;
        editor->setWindowTitle(title);
        // The open documents and the format list show the taken text.
        QObject::connect(editor, &ClEditor::formatTaken, editor, [main] {
            if (main && main->documentWindows)
                main->documentWindows->formatsChanged();
        });
    };
    // A copy of a document ("Duplizieren", a recurring invoice) opens in its window.
    main->Faktur->openFakturWindow = [main](qint64 fPos) {
        if (main)
            main->getFormularWindow(fPos);
    };
    // Taking a pure supplier into a document shows only that supplier's articles.
    main->Faktur->articles.setSupplierFilter = [main](qint64 supplierLink) {
        if (!main || main->Artikel->liefFilterLink == supplierLink)
            return;
        main->Artikel->liefFilterLink = supplierLink;
        if (auto *list = qobject_cast<ClArtikelWindow *>(main->window(QStringLiteral("Artikel")));
            list && list->isVisible())
            list->calcDisp(1);
    };
    // The output set the contact's reminder level or last delivery: its open
    // editor takes them, so that its OK does not write the old ones back.
    fakturOutputHooks().personChanged = [](const Dict &person) {
        if (auto *editor = qobject_cast<ClEditPerson *>(EditorRegistry::editorFor(person))) {
            if (PersonView(person).hasRechStatus())
                editor->setPersStatus(PersonView(person).rechStatus());
            editor->setLastBuyDate(PersonView(person).lastBuy());
        }
    };
}

} // namespace orv
