// The contact editor's side actions: dialling, e-mail, map and website,
// the protected note, groups, attachments, payment methods and reminder.

#include "contacts/ClPerson.h"
#include "contacts/ContactUrls.h"
#include "contacts/PersonAccessors.h"
#include "contacts/PersonSecretText.h"
#include "contacts/PersonView.h"
#include "contacts/ui/AddressBookActions.h"
#include "contacts/ui/ClEditPerson.h"
#include "contacts/ui/ClPersonGroupBox.h"
#include "contacts/ui/ClSecretTextBox.h"
#include "contacts/ui/ClZahlart.h"
#include "contacts/ui/PersonActions.h"
#include "contacts/ui/PersonMenus.h"
#include "core/boxes/Boxes.h"
#include "core/crypto/NoteCipher.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/text/OpenWebsite.h"
#include "core/time/ClDate.h"
#include "framework/GroupFunctions.h"
#include "framework/ui/ClAnhangBox.h"
#include "framework/ui/ClMyDatePicker.h"
#include "framework/ui/EditorFields.h"
#include "platform/Workspace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace orv {

using namespace editorfields;

namespace {
// A name line as the editor shows it: first and last name, or the one field.
QString editedNameLine(bool split, const QLineEdit *first, const QLineEdit *last, const QLineEdit *whole)
{
    // The trim drops the joining space when one half is empty: first name "Anna" without a last
    // name gives "Anna", not "Anna ".
    return split ? (first->text() + u' ' + last->text()).trimmed() : whole->text();
}
} // namespace

// Shared by the three dial slots below. Names and number come from the fields as they stand on
// screen, so an edit that is not saved yet is dialled too; what the dialog returns is not used
// here.
void ClEditPerson::dial(const QLineEdit *number)
{
    const auto &open = editPersonServices().dialPhone;
    if (!open)
        return;
    open(editedNameLine(isVorNachname1, vorname1, nachname1, firmenname),
         editedNameLine(isVorNachname2, vorname2, nachname2, zusatz2), number->text());
}

// The tick goes into the shown entry at once. The question about linking follows only when the
// tick is on, the entry has no address book id yet and a picker is installed; unticking leaves a
// stored id in place.
void ClEditPerson::syncAb()
{
    const bool on = syncAbCheck->isChecked();
    setDicBool(shownEntry(), QStringLiteral("PersSyncAB"), on);
    if (!on || !getPersABID(aktDic, adrIdx).isEmpty() || !editPersonServices().pickAddressBookPerson)
        return;
    // The tick stays; but no save writes a card while the station does not
    // exchange with the address book, and the user should not wait for one.
    if (!AddressBookActions::syncOn()) {
        errorBox(QStringLiteral("|Der Eintrag geht ins Adressbuch, sobald in den Einstellungen auf der Seite "
                                "„Kontakte“ „Kontakte mit dem Adressbuch abgleichen“ eingeschaltet ist: die nächste "
                                "Änderung, die Sie am Kontakt sichern, schreibt dann seine Karte."));
        return;
    }
    // Answer 1 is the first button, "Verknüpfen"; any other answer leaves the entry without an id.
    if (askBox(QStringLiteral("|Mit vorhandenem Adressbuch-Datensatz verknüpfen oder neuen Datensatz im Adressbuch "
                              "anlegen?"),
               QStringLiteral("Verknüpfen"), QString(), QStringLiteral("Neu anlegen")) != 1)
        return; // the next save makes the person in the address book
    // The id arrives through a callback, by which time the editor may be gone or closed. The
    // QPointer is then null or the window hidden, and the id is dropped instead of being written
    // through a dead pointer.
    editPersonServices().pickAddressBookPerson([editor = QPointer<ClEditPerson>(this)](const QString &uid) {
        if (editor && editor->isVisible())
            editor->setABId(uid);
    });
}

void ClEditPerson::setABId(const QString &uid) { setPersABID(aktDic, adrIdx, uid); }

void ClEditPerson::dialTel() { dial(tel); }
void ClEditPerson::dialMobil() { dial(mobil); }
void ClEditPerson::dialPrivat() { dial(privat); }

// The address is taken from the field, saved or not. A result without a URL carries the text that
// tells the user why.
void ClEditPerson::sendEmail()
{
    const UrlResult r = mailtoUrl(email->text());
    if (!r.url) {
        errorBox(r.error);
        return;
    }
    platform::workspace().openUrl(*r.url);
}

void ClEditPerson::callGoogleMaps()
{
    // The service comes from the preferences, with kDefaultMapService when none is stored; the
    // address is read from the fields, so a linked entry shows the place of the contact it points
    // to.
    const UrlResult r = mapUrl(
        prefObject(QString::fromLatin1(kMapServicePref), Value(QString::fromLatin1(kDefaultMapService))).toString(),
        strasse->text(), ort->text(), plz->text(), land->text());
    if (!r.url) {
        errorBox(r.error);
        return;
    }
    platform::workspace().openUrl(*r.url);
}

void ClEditPerson::callWebsite() { openWebsite(website->text()); }

void ClEditPerson::openSecretText()
{
    const auto &check = editPersonServices().checkPassword;
    // The note key comes from the password: ask for it again when it is missing.
    if (!check || check(dataPasswordSet() && !hasNoteKey())) {
        ClSecretTextBox box(this);
        box.openSecretTextBox(aktDic);
    }
    // Redrawn on either path, whether or not the note was opened.
    showSecretTextTitle();
}

// The box works with the store's group list: the active marks are cleared first, then the
// contact's own index set is put in, so marks left from elsewhere do not slip into this contact's
// choice.
void ClEditPerson::setGroup()
{
    ClPerson &store = *ClPerson::adr4c();
    ClPersonGroupBox box(&store, this);
    const Array groups = store.groupArray();
    box.clearAllActive(groups);
    box.useMixedState(false);
    box.setIndexSet(dicIndexSet(aktDic, perskey::kGroupIdxSet), false);
    box.setWindowTitle(QStringLiteral("Gruppen/Projekte einstellen"));
    // Any result but 0 leaves here, before the contact's group set is touched.
    if (box.openPersGroupBox(groups, true) != 0)
        return;
    // An empty choice removes the key, so a contact without groups has no empty set stored.
    const IndexSet chosen = box.getIndexSet(false);
    if (chosen.count() == 0)
        aktDic.remove(perskey::kGroupIdxSet);
    else
        setDicObject(aktDic, perskey::kGroupIdxSet, Value(chosen));
    aktDic.remove(QStringLiteral("GroupSortWords"));
    showGroupTitle();
    // The member counts are made anew over the whole store, since this contact may have joined or
    // left groups.
    calcGroupMemberAnz(store.data(), groups, QStringLiteral("GroupIdxSet"), QStringLiteral("Personen"));
    // Only a change to the group list itself marks the list; the contact's new set lies in its
    // record and is left to the editor's own save.
    if (box.listChanged())
        store.setListChanged(true);
}

void ClEditPerson::openAnhang()
{
    if (ClAnhangBox *box = theAnhangBox())
        box->openAnhangBox(dicArray(aktDic, QStringLiteral("AnhangArray")), dicLong(aktDic, reckey::kLink),
                           attachmentFolder(), QStringLiteral("P"), QStringLiteral("Personen-Anhänge verwalten"));
    showAnhangTitle();
}

// The menu rows carry the method's link as their data. A row without a link above 0 is no payment
// method, and choosing it leaves the contact's stored one alone.
void ClEditPerson::changeZahlart()
{
    const qint64 link = zahlartPopup->currentData().toLongLong();
    if (link > 0)
        setDicLong(aktDic, perskey::kZahlartLink, link);
}

// The methods are edited in place, so the menu is filled again however the box ended; the
// selection follows the link stored in the contact.
void ClEditPerson::zahlartAnpassen()
{
    ClZahlart box(this);
    box.openZahlartBox();
    fillZahlartMenu(zahlartPopup, dicLong(aktDic, perskey::kZahlartLink));
}

// Only prepares and shows the date; RemindTime itself is written or removed by readFields(), which
// goes by the tick box. Switching on starts at today. As the date field's signals are blocked
// meanwhile, the weekday has to be set here by hand.
void ClEditPerson::setReminder(bool on)
{
    if (on) {
        const QSignalBlocker block(remindDate);
        remindDate->setDayNumber(todayDayNumber());
        weekdayTxt->setText(ClDate(remindDate->dateValue()).weekdayShort());
    }
    remindDate->setVisible(on);
    weekdayTxt->setVisible(on);
}

// Besides the weekday this notes the "ClientServer" preference, 0 when unset, as the contact's
// RemindClientNo. The new day stays in the field until readFields() takes it.
void ClEditPerson::changeRemindDate()
{
    weekdayTxt->setText(ClDate(remindDate->dateValue()).weekdayShort());
    setDicLong(aktDic, QStringLiteral("RemindClientNo"), prefLong(QStringLiteral("ClientServer"), 0));
}

} // namespace orv
