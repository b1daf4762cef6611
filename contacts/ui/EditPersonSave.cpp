// The contact editor's save: taking the fields back, the checks, the change
// test, the effects of a save, and the buttons and closing that use it.

#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "contacts/PersonStore.h"
#include "contacts/ui/ClEditPerson.h"
#include "contacts/ui/ClPersonList.h"
#include "contacts/ui/EditPersonOpen.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/Utilities.h"
#include "core/text/DecimalText.h"
#include "core/text/Format.h"
#include "core/time/TimeBase.h"
#include "documents/ClFaktur.h"
#include "framework/ui/ClMyDatePicker.h"
#include "framework/ui/ClMyTextView.h"
#include "framework/ui/EditorFields.h"
#include "output/RichTextDocument.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

namespace orv {

using namespace editorfields;

namespace {

// The one-line record texts and their fields.
const FieldKey<ClEditPerson, QLineEdit> kRecordTexts[] = {
    {"Nr", &ClEditPerson::kundenNr},
    {"Url", &ClEditPerson::website},
    {"Bemerk1", &ClEditPerson::bemerk1},
    {"Bemerk2", &ClEditPerson::bemerk2},
    {"Inhaber", &ClEditPerson::ktoInhaber},
    {"Bank", &ClEditPerson::bankname},
    {"BLZ", &ClEditPerson::blz},
    {"Konto", &ClEditPerson::ktoNrField},
    {"MandatId", &ClEditPerson::mandatIdField},
    {"LeitwegID", &ClEditPerson::leitwegIdField},
    {"UmstId", &ClEditPerson::umstId},
    {"EigKdNr", &ClEditPerson::eigeneKdNr},
};

const FieldKey<ClEditPerson, QCheckBox> kRecordChecks[] = {
    {"Inaktiv", &ClEditPerson::inaktivCheck},
    {"NoMwst", &ClEditPerson::noMwstCheck},
    {"RechPerMail", &ClEditPerson::rechPerMailCheck},
};

} // namespace

// Writes the fields into aktDic without checking anything, for collectData() and
// saveVoreinstellung(). The record therefore holds the new values even when the save is refused
// afterwards.
void ClEditPerson::readFields()
{
    getAdrFields();
    const Dict p = aktDic;
    for (const auto &t : kRecordTexts)
        setDicText(p, QString::fromUtf8(t.key), (this->*t.field)->text(), true);
    for (const auto &c : kRecordChecks)
        setDicBool(p, QString::fromUtf8(c.key), (this->*c.field)->isChecked());
    setDicStr(p, QStringLiteral("ShopKdNr"), shopKdNr->text());
    // A hidden box leaves the contact's keys of its part as they are.
    for (const auto &section : sections_)
        if (!section->box()->isHidden())
            section->take(p);
    // Only a text the user changed is taken back: the round trip through the
    // editor could otherwise reshape the stored runs without any edit.
    if (textView->document()->isModified()) {
        const AttrString info = attrStringOfDocument(*textView->document());
        if (info.text.isEmpty())
            p.remove(QStringLiteral("Info"));
        else
            setDicObject(p, QStringLiteral("Info"), Value(info));
    }
    storeDay(p, QStringLiteral("MandatDatum"), mandatDate->dayNumber());
    setDicLong(p, QStringLiteral("Einzugsart"), lastschriftPopup->currentData().toLongLong());
    // Only the low byte of the row's data is stored: 0x102 would become 2.
    setDicLong(p, QStringLiteral("XRechnung"), xrechPopup->currentData().toLongLong() & 0xFF);
    setDicLong(p, QStringLiteral("Fixpreis"), preisPopup->currentIndex());
    // Stored in hundredths, so a discount of 2.5 percent is kept as 250.
    setDicLong(p, QStringLiteral("RabattProz"), hundredthsOf(rabatt->text()));
    // Stored only when the text differs from how the present value is shown; a value with more
    // digits than the field displays is not cut down by a save that did not touch it.
    if (provisionField->text() != doubleText(dicDouble(p, QStringLiteral("ProvisionProz"))))
        setDicDouble(p, QStringLiteral("ProvisionProz"), parseDecimal(provisionField->text()));
    // The menu starts at status -2: row 0 is -2 and row 2 is 0. setPersStatus() does the reverse.
    setDicLong(p, QStringLiteral("RechStatus"), statusPopup->currentIndex() - 2);
    setDicLong(p, QStringLiteral("LastBuy"), rechnungDate->dayNumber());
    // A tick without a day counts as a reminder for today; without the tick the key goes, which is
    // how collectData() sees that there is none.
    if (remindCheck->isChecked())
        storeDay(p, QStringLiteral("RemindTime"), remindDate->dayNumber() ? remindDate->dayNumber() : todayDayNumber());
    else
        p.remove(QStringLiteral("RemindTime"));
}

// Returns 0 when the record is saved or had no change, and -1 when there is no record, a check
// fails or the user cancels. The checks and questions come first, so that a refused save has not
// yet reached the calendar, the store or the address book.
int ClEditPerson::collectData()
{
    if (!aktDic)
        return -1;
    readFields();
    const QString nr = dicString(aktDic, QStringLiteral("Nr"));
    if (nr.isEmpty()) {
        errorBox(QStringLiteral("|Kundennummer fehlt"));
        backToField(kundenNr);
        return -1;
    }
    // The contact itself is passed along to be left out, or it would be found as its own
    // duplicate.
    if (findPersByNr(nr, aktDic)) {
        errorBox(QStringLiteral("|Kundennummer existiert schon"));
        backToField(kundenNr);
        return -1;
    }
    // A new contact is kept only with a name (or a firm's name) to find it by.
    const auto blank = [](QString name) { return name.remove(u'<').trimmed().isEmpty(); };
    // The "<" is taken off before the test, so a stored "<" counts as blank while "Meyer<" is a
    // name. One filled line of the two is enough.
    if (newEntry && blank(getPersName1Raw(aktDic, 0)) && blank(getPersAdrValue(aktDic, adrkey::kName2, 0))) {
        errorBox(QStringLiteral("|Name fehlt"));
        backToField(isVorNachname1 ? vorname1 : firmenname);
        return -1;
    }
    // Skipped while the shown entry is linked by a customer number. Answer 1 is "Abbruch"; any
    // other keeps the contact in spite of the match.
    if (prefBool(QStringLiteral("CheckDoublette"), true) && lieferKdNrField->text().isEmpty()) {
        const Dict other = findPersForImport(getPersName1(aktDic, 0), getPersStrasse(aktDic, 0),
                                             getPersAdrValue(aktDic, QStringLiteral("E-Mail"), 0), QString(), aktDic);
        if (other && askBox(fmt("Kunde %@ mit gleichem Namen|(%@) und Straße|oder gleicher E-Mail existiert schon",
                                dicString(other, QStringLiteral("Nr")), getPersName1(other, 0)),
                            QStringLiteral("Abbruch"), QString(), QStringLiteral("Macht nichts")) == 1)
            return -1;
    }
    // A record marked as deleted goes on even without a change, as the save below takes that mark
    // off. An unchanged one still passes its name and number to the document, which may hold older
    // ones.
    if (!dicBool(aktDic, reckey::kDeleted) && !recordChanged()) {
        updateDocument();
        return 0;
    }
    // The last point at which the save can be refused; nothing outside the editor has been changed
    // up to here.
    const std::optional<qint64> size = acceptedSyncSize(aktDic);
    if (!size)
        return -1;
    aktDic.remove(reckey::kDeleted);
    for (const auto &section : sections_)
        section->saved(aktDic);
    ClPerson &store = *ClPerson::adr4c();
    if (store.hooks.saveCalendarEvent) {
        std::optional<Date> start;
        if (dicHas(aktDic, QStringLiteral("RemindTime")))
            start = dicDate(aktDic, QStringLiteral("RemindTime"));
        // Called without a reminder too, with an empty start, so the receiver can tell that there
        // is none now.
        store.hooks.saveCalendarEvent(aktDic, getPersName1(aktDic, 0), start,
                                      dicString(aktDic, QStringLiteral("Bemerk1")));
    }
    setDicLong(aktDic, QStringLiteral("DataSize"), *size);
    store.setChanged(aktDic);
    if (store.hooks.exportToAddressBook)
        store.hooks.exportToAddressBook(aktDic);
    setDicDate(aktDic, QStringLiteral("ChangeTime"), nowDate());
    sortLater = true;
    updateDocument();
    return 0;
}

// Passes name and customer number to the document the editor was opened from. A negative faktLink2
// means there is none, and the loop ends at the first document with that link.
void ClEditPerson::updateDocument()
{
    ClFaktur *documents = ClFaktur::adr4c();
    if (faktLink2 < 0 || !documents)
        return;
    for (qint64 i = 0; i < documents->count(); ++i) {
        if (documents->link(i) != faktLink2)
            continue;
        const Dict faktDic = documents->faktDic(i);
        const QString name = getPersName1(aktDic, 0);
        const QString nr = dicString(aktDic, QStringLiteral("Nr"));
        // The document is marked as changed only on a real difference, so saving, say, a new phone
        // number leaves it unmarked.
        if (dicString(faktDic, QStringLiteral("Name")) != name ||
            dicString(faktDic, QStringLiteral("FaktKundenNr")) != nr) {
            setDicStr(faktDic, QStringLiteral("Name"), name);
            setDicStr(faktDic, QStringLiteral("FaktKundenNr"), nr);
            documents->markFakturChanged(faktDic);
        }
        // Done even when name and number are the same, since the address may have changed.
        documents->repointFakturDialogs();
        // The document's open window shows the new name and address.
        documents->redrawFaktur(faktDic);
        return;
    }
}

// Only sets the store's sortTimer, 250 for a later sort and 0 otherwise; nothing is sorted here.
void ClEditPerson::resort(bool later) { ClPerson::adr4c()->sortTimer = later ? 250 : 0; }

void ClEditPerson::removeNewRecord() { removePerson(aktDic, false); }

ClBase *ClEditPerson::walkList() const { return personList; }

void ClEditPerson::openRecordAt(ClBase *list, const Dict &record, qint64 row)
{
    // Opens on the billing address, without a document and not modal. If the list is no
    // ClPersonList the cast gives nullptr, which openNewEditPerson() accepts as no list.
    openNewEditPerson(qobject_cast<ClPersonList *>(list), record, row, false, -1, -1, false);
}

void ClEditPerson::saveVoreinstellung()
{
    // Takes the fields in first, so the template holds what is on screen.
    readFields();
    // A deep copy, so that later edits of this contact do not reach the template. The protected
    // note is removed from the copy only; the contact keeps its own.
    const Dict templ = deepCopyDictionary(aktDic);
    templ.remove(QStringLiteral("SecretText"));
    setDicObject(ClPerson::adr4c()->baseDic(), QStringLiteral("PersonenDefault"), Value(templ));
    ClPerson::adr4c()->setListChanged(true);
}

// Sets record and menu together: readFields() takes the status from the menu and would otherwise
// undo the new value. The row is kept within the menu, so with five rows a status of 7 selects row
// 4.
void ClEditPerson::setPersStatus(qint64 status)
{
    setDicLong(aktDic, QStringLiteral("RechStatus"), status);
    statusPopup->setCurrentIndex(int(qBound<qint64>(0, status + 2, qint64(statusPopup->count() - 1))));
}

// The field is set along with the record for the same reason: readFields() writes LastBuy from it.
void ClEditPerson::setLastBuyDate(qint64 day)
{
    setDicLong(aktDic, QStringLiteral("LastBuy"), day);
    rechnungDate->setDayNumber(DayNumber(day));
}

} // namespace orv
