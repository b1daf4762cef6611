// The menu actions of the main controller that open windows, the
// password guard of the bookkeeping windows, the "new document" entries
// and the order imports.

#include "contacts/ui/ClPersonList.h"
#include "controller/ClOrVi.h"
#include "controller/ClOrViPrefs.h"
#include "controller/WindowFrames.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/log/Protocol.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/text/Format.h"
#include "core/ui/Panels.h"
#include "documents/ClFaktur.h"
#include "documents/FakturKinds.h"
#include "documents/ui/ClFormular.h"
#include "documents/ui/DocumentWindows.h"
#include "documents/ui/OrderImportActions.h"
#include "framework/ui/MarkedActions.h"

#include <QAction>
#include <QApplication>
#include <QWidget>

namespace orv {

// A name that was never registered gives null, which the callers turn into their note or skip.
QWidget *ClOrVi::window(const QString &name) const { return windows_.value(name); }

void ClOrVi::windowMissing(const QString &title)
{
    errorBox(fmt("|Das Fenster \"%@\" gibt es in dieser Version noch nicht.", title));
}

// One loop over the registered windows finds the stored name of w and counts the other visible
// ones. The window is placed before show(), so that it does not appear in one spot and then jump
// to another.
void ClOrVi::openWindow(QWidget *w, const QString &name)
{
    Q_UNUSED(name)
    if (!w)
        return;
    // The frame is kept under the window's stored name (see saveWindowPositions).
    QString stored;
    int open = 0;
    for (auto it = windows_.cbegin(); it != windows_.cend(); ++it) {
        if (it.value() == w)
            stored = it.key();
        else if (it.value() && it.value()->isVisible())
            ++open;
    }
    // With OpenDefaultPos the window goes to the frame under its name plus "Frame" at each
    // opening, even when it is already visible. Otherwise the frame under its name plus
    // "LastFrame" counts, which WindowFrames.cpp keeps.
    if (prefBool(QStringLiteral("OpenDefaultPos"), false)) {
        const QString key = stored + QStringLiteral("Frame");
        // The order of the tests matters: restoreKeptFrame() moves the window as a side effect, so
        // it may run only while the window is hidden. The cascade follows only when nothing was
        // restored and the window was not placed before; a visible window stays where the user has
        // it.
        if (prefHas(key))
            w->restoreGeometry(QByteArray::fromBase64(prefObject(key, Value()).toString().toLatin1()));
    } else if (!w->isVisible() && !restoreKeptFrame(w, stored) && !w->property("placedOnce").toBool()) {
        placeBelowMainWindow(w, mainWindow, open);
    }
    w->setProperty("placedOnce", true);
    w->setWindowOpacity(prefDouble(QStringLiteral("Transparenz"), 1.0));
    w->show();
    w->raise();
    w->activateWindow();
}

// Returns false without a message when nothing is registered under the stored name, so that each
// caller can show its own title in the note.
bool ClOrVi::openRegistered(const QString &stored, const QString &name)
{
    QWidget *w = window(stored);
    if (!w)
        return false;
    openWindow(w, name);
    // The hook kept for this window runs after show(), so it finds the window already visible;
    // names without a hook are passed over.
    if (const auto onOpen = windowOpened_.value(stored))
        onOpen();
    return true;
}

// The password is asked only when the BuchOnlyWithPW setting is on; a refusal leaves the window as
// it was.
void ClOrVi::loadBuchWindow(QWidget *w, const QString &name)
{
    if (dicBool(secData, QStringLiteral("BuchOnlyWithPW")) && !checkPassword(false)) {
        errorBox(QStringLiteral("|Dieses Fenster kann nur mit Passwort geöffnet werden"));
        return;
    }
    openWindow(w, name);
}

void ClOrVi::loadFaktWindow(QWidget *w, const QString &name) { openWindow(w, name); }

namespace {
// The bookkeeping windows: the data password first, then the window or
// the note that it is not there yet.
void openGuarded(ClOrVi *self, const QString &stored, const QString &name, const QString &title)
{
    // The password comes before the lookup, so even the note about a missing window appears only
    // after it.
    if (dicBool(secData, QStringLiteral("BuchOnlyWithPW")) && !self->checkPassword(false)) {
        errorBox(QStringLiteral("|Dieses Fenster kann nur mit Passwort geöffnet werden"));
        return;
    }
    if (!self->openRegistered(stored, name))
        errorBox(fmt("|Das Fenster \"%@\" gibt es in dieser Version noch nicht.", title));
}
} // namespace

// Of the three names the first is the key in windows_ and must match the registration. The second
// is handed on to openWindow(), which ignores it, and the third stands in the note.
void ClOrVi::openBuchungWindow()
{
    openGuarded(this, QStringLiteral("Buchungen"), QStringLiteral("Buchungs"), QStringLiteral("Buchungen"));
}
void ClOrVi::openRegelWindow()
{
    openGuarded(this, QStringLiteral("Regel"), QStringLiteral("Automatische Buchungen"),
                QStringLiteral("Automatische Buchungen"));
}
void ClOrVi::openKontoWindow()
{
    openGuarded(this, QStringLiteral("Konten"), QStringLiteral("Konten"), QStringLiteral("Konten"));
}
void ClOrVi::openProfitWindow()
{
    openGuarded(this, QStringLiteral("Profit"), QStringLiteral("Kontengruppen/Gewinn"),
                QStringLiteral("Kontengruppen/Gewinn"));
}
void ClOrVi::openAfaWindow() { openGuarded(this, QStringLiteral("AfA"), QStringLiteral("AfA"), QStringLiteral("AfA")); }

// Calls openWindow() directly, because the preset needs the list as a ClPersonList; a hook in
// windowOpened_ under this name does not run on this path. A registered window of another class
// also ends in the note.
void ClOrVi::openPersonWindow()
{
    auto *list = qobject_cast<ClPersonList *>(window(QStringLiteral("Personen")));
    if (!list) {
        windowMissing(QStringLiteral("Personen/Firmen"));
        return;
    }
    openWindow(list, QStringLiteral("Personen"));
    if (prefHas(QStringLiteral("PersGroupPreset"))) {
        setDicObject(list->baseDic(), QStringLiteral("GroupPosIdxSet"),
                     Value(prefIndexSet(QStringLiteral("PersGroupPreset"))));
        // The preset is the filter: no group chooser in between.
        const bool noBox = list->noFilterBox;
        list->noFilterBox = true;
        // What the user typed into the search stays.
        list->changeFilter(ClPersonList::Conditions);
        // Puts back the earlier value instead of false, so a list that already had its filter box
        // switched off keeps it off.
        list->noFilterBox = noBox;
    }
}

void ClOrVi::openArtikelWindow()
{
    if (!openRegistered(QStringLiteral("Artikel"), QStringLiteral("Artikel")))
        windowMissing(QStringLiteral("Artikel"));
}

void ClOrVi::openFakturWindow()
{
    if (!openRegistered(QStringLiteral("Fakturierung"), QStringLiteral("Fakturierungs")))
        windowMissing(QStringLiteral("Fakturierung"));
}

void ClOrVi::openPexoWindow()
{
    if (!openRegistered(QStringLiteral("Pexo Buchungen"), QStringLiteral("Pexo")))
        windowMissing(QStringLiteral("Pexo"));
}

void ClOrVi::topFormularWindow()
{
    // An unset hook, no front document and a hidden one all lead to the same message below.
    if (QWidget *w = frontDocumentWindow ? frontDocumentWindow() : nullptr; w && w->isVisible()) {
        w->raise();
        w->activateWindow();
        return;
    }
    errorBox(QStringLiteral("|Es ist kein Formular geöffnet"));
}

void ClOrVi::openScanner()
{
    if (!openRegistered(QStringLiteral("Scanner"), QStringLiteral("Scanner")))
        windowMissing(QStringLiteral("Scanner"));
}
void ClOrVi::preferences()
{
    if (!OrViPrefs) {
        windowMissing(QStringLiteral("Einstellungen"));
        return;
    }
    OrViPrefs->openPreferences();
}
void ClOrVi::tagesjournal()
{
    // Here the action is checked before the password, so nobody is asked for a password when there
    // is no journal to open.
    if (!tagesjournalAction) {
        windowMissing(QStringLiteral("Tagesjournal"));
        return;
    }
    if (dicBool(secData, QStringLiteral("BuchOnlyWithPW")) && !checkPassword(false)) {
        errorBox(QStringLiteral("|Dieses Fenster kann nur mit Passwort geöffnet werden"));
        return;
    }
    tagesjournalAction();
}

// Every document window is registered under the one name "Formular", so that entry and the
// Formular pointer follow the window set last.
void ClOrVi::setFormular(ClFormular *w)
{
    Formular = w;
    registerWindow(QStringLiteral("Formular"), w);
}

ClFormular *ClOrVi::getFormularWindow(qint64 n)
{
    // Valid positions run from 0 to count() - 1; with 3 documents, 3 is refused. The test must
    // precede faktDic(n).
    if (!documentWindows || n < 0 || n >= Faktur->count())
        return nullptr;
    const Dict faktDic = Faktur->faktDic(n);
    const QString openKey = QStringLiteral("OpenDialog");
    // An OpenDialog entry that holds something other than a ClFormular is removed and logged
    // before openFaktur() runs; an absent entry is normal and passes.
    if (const Value open = dicObject(faktDic, openKey);
        !open.isNull() && !qobject_cast<ClFormular *>(open.toObject())) {
        faktDic.remove(openKey);
        protocolError("getFormularWindow: ![form isKindOfClass:[ClFormular class]])");
    }
    ClFormular *w = documentWindows->openFaktur(n);
    if (!w)
        return nullptr;
    setFormular(w);
    w->setCheckboxes();
    w->showInfoline();
    return w;
}

namespace {
// The new document's kind, as the "new document" item's title says.
int startKind()
{
    // A stored value below 0 or above kRechnung falls back to kRechnung, so a damaged setting
    // still gives a usable kind.
    const qint64 status = prefLong(QStringLiteral("StartStatus"), 0);
    return status >= 0 && status <= kRechnung ? int(status) : kRechnung;
}
} // namespace

ClFormular *ClOrVi::newFormular(int kind)
{
    if (!documentWindows) {
        windowMissing(QStringLiteral("Fakturierung"));
        return nullptr;
    }
    // The document list is brought up before the new document. A list that is not registered is
    // skipped silently, as list is null then.
    if (QWidget *list = window(QStringLiteral("Fakturierung")); list && !list->isVisible())
        openFakturWindow();
    // The customer is chosen in a small dialog; the contact marked in the
    // open contact list stands in it, as the user marks the customer first.
    Dict marked;
    // Only a visible contact list supplies the customer, so a mark the user cannot see is not
    // taken. With nothing marked, value(0) leaves the record empty.
    if (auto *contacts = qobject_cast<ClPersonList *>(window(QStringLiteral("Personen")));
        contacts && contacts->isVisible())
        marked = markedRecords(*contacts).value(0);
    ClFormular *w = documentWindows->newFakturFromMenu(kind, marked);
    if (w)
        setFormular(w);
    return w;
}

// Differs from newFormular() in two ways: a mark counts even while the contact list is hidden, and
// the document opens through openFormular() instead of newFakturFromMenu().
ClFormular *ClOrVi::newFormularForMarked(int kind)
{
    if (!documentWindows) {
        windowMissing(QStringLiteral("Fakturierung"));
        return nullptr;
    }
    if (QWidget *list = window(QStringLiteral("Fakturierung")); list && !list->isVisible())
        openFakturWindow();
    // The first contact marked in the contact list; without one the user
    // picks the customer there and takes it into the document.
    Dict person;
    if (auto *contacts = qobject_cast<ClPersonList *>(window(QStringLiteral("Personen"))))
        person = markedRecords(*contacts).value(0);
    ClFormular *w = documentWindows->openFormular(kind, person);
    if (w)
        setFormular(w);
    return w;
}

// Without a new document the lists stay closed. The contacts are opened after the articles, so
// they come to the front last when both were hidden.
void ClOrVi::neuesFormular()
{
    if (!newFormularForMarked(startKind()))
        return;
    // The new document's lines come from the article list.
    if (QWidget *articles = window(QStringLiteral("Artikel")); articles && !articles->isVisible())
        openArtikelWindow();
    if (QWidget *persons = window(QStringLiteral("Personen")); persons && !persons->isVisible())
        openPersonWindow();
}

void ClOrVi::neuerBrief()
{
    ClFormular *letter = newFormularForMarked(kBrief);
    if (!letter)
        return;
    // The letter's text is written at once when the contacts are in view.
    if (QWidget *persons = window(QStringLiteral("Personen")); persons && !persons->isVisible())
        openPersonWindow();
    else
        letter->editZusatzUnten();
}

void ClOrVi::setNewRechnungItem()
{
    if (!newFormularMenuItem)
        return;
    // The position in this table is the StartStatus value: 0 is the Angebot title, 4 the Rechnung
    // title. startKind() reads the same setting, so both must keep one numbering.
    static const char *const titles[] = {"Neues Angebot, Rechnung, ...", "Neuer Auftrag, Rechnung, ...",
                                         "Neue Bestätigung, Rechnung, ...", "Neuer Lieferschein, Rechnung, ...",
                                         "Neue Rechnung, ..."};
    const qint64 status = prefLong(QStringLiteral("StartStatus"), 0);
    // The bound 5 is the number of titles and must grow with the table; any other value leaves the
    // item's text unchanged.
    if (status >= 0 && status < 5)
        newFormularMenuItem->setText(QString::fromUtf8(titles[status]));
}

// The order imports: the same runs as from the document list's action menu.
void ClOrVi::importAuftrag() { orv::importAuftrag(); }

// The orv:: prefix reaches the free function; a bare call would find this member first and call
// itself without end.
void ClOrVi::importStrato() { orv::importStrato(); }

void ClOrVi::importQuandeltAmazon() { orv::importQuandeltAmazon(); }

} // namespace orv
