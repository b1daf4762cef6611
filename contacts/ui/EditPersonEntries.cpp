// The contact editor's address entries: name lines, filling and storing the
// entry fields, linked entries, the contact-person and title menus.

#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "contacts/PersonStore.h"
#include "contacts/PersonView.h"
#include "contacts/SmallListValues.h"
#include "contacts/ui/ClAnredeBox.h"
#include "contacts/ui/ClAnsprechpartnerBox.h"
#include "contacts/ui/ClEditPerson.h"
#include "core/boxes/Boxes.h"
#include "core/files/Pictures.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/text/Format.h"
#include "framework/ui/ClMyDatePicker.h"
#include "framework/ui/ClMyImageView.h"
#include "framework/ui/EditorFields.h"
#include "platform/ImageScaling.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

namespace orv {

using namespace editorfields;

namespace {

const QString kName1 = QStringLiteral("Name1");
const QString kName2 = QStringLiteral("Name2");
const QString kIsFirma = QStringLiteral("IsFirma");
const QString kAltKdNr = QStringLiteral("PersAltKdNr");
const QString kImage = QStringLiteral("Image");
// This and the next text are menu rows that are no titles. changeTitel() knows them by their
// wording alone, so it has to match the rows shown in the title combo.
const QString kSeparator = QStringLiteral("------------------------");
const QString kAnpassen = QStringLiteral("Anpassen...");

// The plain one-line keys of an entry and their fields.
const FieldKey<ClEditPerson, QLineEdit> kEntryTexts[] = {
    {"Position", &ClEditPerson::positionField},
    {"Abteilung", &ClEditPerson::abteilungField},
    {"Strasse", &ClEditPerson::strasse},
    {"PLZ", &ClEditPerson::plz},
    {"Ort", &ClEditPerson::ort},
    {"Land", &ClEditPerson::land},
    {"Telefon", &ClEditPerson::tel},
    {"Fax", &ClEditPerson::fax},
    {"Mobil", &ClEditPerson::mobil},
    {"Privat", &ClEditPerson::privat},
    {"E-Mail", &ClEditPerson::email},
    {"RechE-Mail", &ClEditPerson::rechEmail},
    {"IhrZeichen", &ClEditPerson::ihrZeichen},
    {"Anrede", &ClEditPerson::anrede},
};

// Spreads a stored name over the one-text field and the two name fields.
void spreadName(const QString &stored, QLineEdit *one, QLineEdit *first, QLineEdit *last)
{
    // Both forms are filled each time, so either one can be shown afterwards; the one-text field
    // keeps the "<" of a split name.
    one->setText(stored);
    // A split name is stored as last name, "<", first name: "Meyer<Anna" gives "Anna" and "Meyer".
    // A text without "<", such as "Meyer GmbH", goes whole into the last name field and leaves the
    // first name empty.
    const qsizetype lt = stored.indexOf(u'<');
    first->setText(lt < 0 ? QString() : stored.mid(lt + 1));
    last->setText(lt < 0 ? stored : stored.left(lt));
}

} // namespace

// Decides for each of the two lines whether one field or the first and last name pair is shown,
// and fills both forms. It reads the firm tick, so firmaCheck must be set before this is called.
void ClEditPerson::setAdrName(const Dict &entry)
{
    const QString n1 = dicString(entry, kName1);
    const QString n2 = dicString(entry, kName2);
    const bool firma = firmaCheck->isChecked();
    isVorNachname1 = n1.contains(u'<') || (n1.isEmpty() && !firma);
    isVorNachname2 = n2.contains(u'<') || (n2.isEmpty() && firma);
    spreadName(n1, firmenname, vorname1, nachname1);
    spreadName(n2, zusatz2, vorname2, nachname2);
    nameBox1->setVisible(!isVorNachname1);
    vorNachBox1->setVisible(isVorNachname1);
    nameBox2->setVisible(!isVorNachname2);
    vorNachBox2->setVisible(isVorNachname2);
}

QString ClEditPerson::getAdrName(int line) const
{
    const bool split = line == 0 ? isVorNachname1 : isVorNachname2;
    if (!split)
        return (line == 0 ? firmenname : zusatz2)->text();
    const QString first = (line == 0 ? vorname1 : vorname2)->text();
    const QString last = (line == 0 ? nachname1 : nachname2)->text();
    if (first.isEmpty() && last.isEmpty())
        return QString();
    return fmt("%@<%@", last, first);
}

void ClEditPerson::switchFields1()
{
    // Read before the flag turns, because getAdrName() picks the fields by that flag.
    const QString value = getAdrName(0);
    isVorNachname1 = !isVorNachname1;
    spreadName(value, firmenname, vorname1, nachname1);
    nameBox1->setVisible(!isVorNachname1);
    vorNachBox1->setVisible(isVorNachname1);
}

void ClEditPerson::switchFields2()
{
    // As in switchFields1(), the text has to be read while the flag still names the fields in use.
    const QString value = getAdrName(1);
    isVorNachname2 = !isVorNachname2;
    spreadName(value, zusatz2, vorname2, nachname2);
    nameBox2->setVisible(!isVorNachname2);
    vorNachBox2->setVisible(isVorNachname2);
}

// Fills the fields from an entry that need not belong to the edited contact: for a linked entry
// changeLieferKdNr() passes the other contact's address and that contact as owner.
void ClEditPerson::setAdrFields(const Dict &entry, const Dict &owner)
{
    titelComboBox->setEditText(dicString(entry, adrkey::kTitel));
    // Has to come before setAdrName(), which chooses the form of an empty name line by this tick.
    firmaCheck->setChecked(dicBool(entry, kIsFirma));
    syncAbCheck->setChecked(dicBool(entry, QStringLiteral("PersSyncAB")));
    setAdrName(entry);
    for (const auto &t : kEntryTexts)
        (this->*t.field)->setText(dicString(entry, QString::fromUtf8(t.key)));
    showDate(birthDate, entry, QStringLiteral("Geburtstag"));
    // The customer number that links an entry to another contact is offered from entry 1 on; entry
    // 0, the billing address, holds its own data.
    lieferKdNrTxt->setVisible(adrIdx >= 1);
    lieferKdNrField->setVisible(adrIdx >= 1);

    // The picture is looked up under the link of the contact the entry belongs to, which is the
    // edited one when no owner is given.
    const QImage picture = loadPicture(entry, kPersonPicture, dicLong(owner ? owner : aktDic, reckey::kLink),
                                       dicLong(entry, reckey::kLink));
    hasDragDropImage = picture.isNull();
    {
        // With its signals blocked, showing the stored picture does not pass for a change by the
        // user.
        const QSignalBlocker block(imageView);
        imageView->setImage(picture);
    }
    // The measure for getAdrFields(), which stores a picture only when the view holds another one
    // than this.
    orgImage = picture;

    // While a number is entered the fields are locked, as they belong to the linked contact and
    // getAdrFields() does not take them back. The number field stays usable, so the link can be
    // removed again.
    enableEntryFields(!(adrIdx >= 1 && !lieferKdNrField->text().isEmpty()));
}

void ClEditPerson::enableEntryFields(bool enabled)
{
    for (QWidget *w :
         std::initializer_list<QWidget *>{titelComboBox, firmenname, vorname1, nachname1, zusatz2, vorname2, nachname2,
                                          birthDate, firmaCheck, syncAbCheck, imageView})
        w->setEnabled(enabled);
    for (const auto &t : kEntryTexts)
        (this->*t.field)->setEnabled(enabled);
    // The date field gets its text colour set directly, grey while locked and the editor's own
    // text colour otherwise.
    QPalette pal = birthDate->palette();
    pal.setColor(QPalette::Text, enabled ? palette().color(QPalette::Text) : QColor(Qt::gray));
    birthDate->setPalette(pal);
}

// Writes the number field into the shown entry, then fills the fields from the linked contact or
// from the entry itself. It also serves to fill the fields after adrIdx has changed; the caller
// must first put the new entry's number into the field, or the previous entry's number would be
// written into the new one.
void ClEditPerson::changeLieferKdNr()
{
    const Dict entry = shownEntry();
    setDicStr(entry, kAltKdNr, lieferKdNrField->text());
    const QString nr = lieferKdNrField->text();
    if (!nr.isEmpty() && adrIdx >= 1) {
        if (const Dict other = findPersByNr(nr, Dict())) {
            // The link shows entry 0 of the other contact, its billing address.
            setAdrFields(persAdrEntry(other, 0), other);
            return;
        }
    }
    // Reached for an empty number, for entry 0 and for a number that no contact has: the entry's
    // own data is shown.
    setAdrFields(entry, aktDic);
}

// Takes the fields back into the entry at adrIdx, so it has to run before adrIdx moves on. On the
// way it may turn a new firm into a person, make a missing salutation and store a changed picture.
void ClEditPerson::getAdrFields()
{
    const Dict entry = shownEntry();
    if (!entry)
        return;
    setDicText(entry, kAltKdNr, lieferKdNrField->text(), true);
    // A linked entry keeps only the number. Its fields show the other contact's data, which would
    // otherwise be copied into this entry.
    if (!lieferKdNrField->text().isEmpty() && adrIdx != 0)
        return;
    setDicText(entry, adrkey::kTitel, titelComboBox->currentText(), true);
    setDicText(entry, kName1, getAdrName(0), true);
    setDicText(entry, kName2, getAdrName(1), true);
    // A first name and no company is a person: a new contact starts as a
    // firm where most contacts are firms, with its person on line 2. (Who
    // keeps persons as firms on purpose, for the address book, keeps them.)
    if (newEntry && firmaCheck->isChecked() && entryNamesPerson(entry) &&
        !prefBool(QStringLiteral("AABImmerFirma"), false)) {
        if (dicString(entry, kName1).trimmed().isEmpty()) {
            setDicText(entry, kName1, dicString(entry, kName2), true);
            entry.remove(kName2);
        }
        firmaCheck->setChecked(false);
        // Shows the moved lines and chooses their form anew, now that the firm tick is off.
        setAdrName(entry);
    }
    for (const auto &t : kEntryTexts)
        setDicText(entry, QString::fromUtf8(t.key), (this->*t.field)->text(), true);
    // A title chosen without "Erzeugen" still greets the contact by it: an
    // empty salutation line is made from the title's salutation. A line
    // typed by hand, or a title without a salutation of its own, stays.
    const QString titel = titelComboBox->currentText().trimmed();
    if (anrede->text().trimmed().isEmpty() && !titel.isEmpty()) {
        for (const Value &v : ClPerson::adr4c()->anredeArray().items())
            if (dicString(v.toDict(), QStringLiteral("Name")) == titel) {
                // The salutation is made in the record, after title and names were stored above.
                // The field is then filled from there; left empty, it would wipe the new text the
                // next time the fields are taken back.
                ClPerson::adr4c()->createAnredeText(aktDic, adrIdx, titel);
                anrede->setText(dicString(entry, adrkey::kAnrede));
                break;
            }
    }

    const QImage shown = imageView->image();
    if (shown != orgImage) {
        // Scaled to the "PicPixel" preference, 128 when unset. A picture that was taken out stays
        // a null image, which removes the key below and is handed to savePicture() as well.
        const QImage scaled =
            shown.isNull() ? shown : platform::scaleImage(shown, double(prefLong(QStringLiteral("PicPixel"), 128)));
        if (scaled.isNull())
            entry.remove(kImage);
        else
            setDicObject(entry, kImage, Value(pngBytes(scaled)));
        savePicture(entry, scaled, kPersonPicture, dicLong(aktDic, reckey::kLink), dicLong(entry, reckey::kLink));
        // The measure is the picture as shown, not the scaled one; the view still holds the
        // former, and comparing with the latter could store the same picture again at each call.
        orgImage = shown;
        hasDragDropImage = shown.isNull();
    }

    storeDay(entry, QStringLiteral("Geburtstag"), birthDate->dayNumber());
    setDicBool(entry, kIsFirma, firmaCheck->isChecked());
    setDicBool(entry, QStringLiteral("PersSyncAB"), syncAbCheck->isChecked());

    if (syncAbCheck->isChecked() && firmaCheck->isChecked() && dicString(entry, kName1).contains(u'<'))
        errorBox(QStringLiteral("Datensätze, die als Firma markiert sind und bei denen in der 1. Namenszeile Vor- und "
                                "Nachnamen stehen, werden mit der 2. Namenszeile getauscht, wenn im "
                                "Adressbuch eine Änderung erfolgt!"));
    else if (syncAbCheck->isChecked() && !firmaCheck->isChecked() && dicString(entry, kName2).contains(u'<'))
        errorBox(QStringLiteral("Datensätze, die nicht als Firma markiert sind und bei denen in der 2. Namenszeile "
                                "Vor- und Nachnamen stehen, werden mit der 1. Namenszeile getauscht, wenn im "
                                "Adressbuch eine Änderung erfolgt!"));
}

// Puts one row for each address entry in front of the menu's last four rows, which stay. An
// entry's row number therefore equals its index, which the selection at the end relies on.
void ClEditPerson::setAnsperchpartnerMenu()
{
    // Removing and inserting rows moves the combo's current row; without the block each step could
    // look like a choice by the user.
    const QSignalBlocker block(ansprechpartnerPopup);
    while (ansprechpartnerPopup->count() > 4)
        ansprechpartnerPopup->removeItem(0);
    const Array entries = persAdrArray(aktDic);
    for (qsizetype i = 0; i < entries.count(); ++i) {
        Dict src = entries.at(i).toDict();
        // A linked entry is named after the other contact's billing entry; if no contact has the
        // number, the entry's own data serves.
        if (i >= 1 && !dicString(src, kAltKdNr).isEmpty())
            if (const Dict other = findPersByNr(dicString(src, kAltKdNr), Dict()))
                src = persAdrEntry(other, 0);
        // A name given to the entry comes first, then the fixed names of entries 0 and 1, then the
        // contact person's name. An entry 3 with none of these becomes "Ansprechpartner 3".
        QString title = dicString(src, QStringLiteral("Name"));
        if (title.isEmpty())
            title = i == 0   ? QStringLiteral("Rechnungsadresse")
                    : i == 1 ? QStringLiteral("Lieferadresse")
                             : ansprechpartnerName(src);
        if (title.isEmpty())
            title = fmt("Ansprechpartner %ld", qint64(i));
        ansprechpartnerPopup->insertItem(int(i), title, qint64(i));
    }
    ansprechpartnerPopup->setCurrentIndex(int(adrIdx));
}

// The fields are taken back first, while adrIdx still names the entry they belong to. An index out
// of range then changes nothing more, so the shown entry stays.
void ClEditPerson::changeAdrIdx(qint64 index)
{
    getAdrFields();
    setDicText(shownEntry(), kAltKdNr, lieferKdNrField->text(), true);
    if (index < 0 || index >= persAdrArray(aktDic).count())
        return;
    adrIdx = index;
    // Must come before changeLieferKdNr(), which writes this field into the entry now shown.
    lieferKdNrField->setText(dicString(shownEntry(), kAltKdNr));
    changeLieferKdNr();
    ansprechpartnerPopup->setCurrentIndex(int(adrIdx));
}

void ClEditPerson::newAnsprechpartner()
{
    getAdrFields();
    const Array entries = persAdrArray(aktDic);
    qint64 link = 0;
    bool any = false;
    for (const Value &v : entries.items())
        if (dicHas(v.toDict(), reckey::kLink)) {
            // The first link found is taken as it is, later ones only when higher: entries with
            // links 1 and 4 give the new one 5, and a contact whose entries have no link starts at
            // 1.
            link = any ? qMax(link, dicLong(v.toDict(), reckey::kLink)) : dicLong(v.toDict(), reckey::kLink);
            any = true;
        }
    const Dict entry = Dict::make();
    setDicLong(entry, reckey::kLink, any ? link + 1 : 1);
    setDicBool(entry, kIsFirma, prefBool(QStringLiteral("DefaultFirma"), false));
    entries.append(Value(entry));
    adrIdx = entries.count() - 1;
    // Emptied so that the previous entry's number is not written into the new one, which would
    // link it.
    lieferKdNrField->clear();
    changeLieferKdNr();
    setAnsperchpartnerMenu();
}

// The fields go into the record before the box opens, as the box works on the stored entries.
void ClEditPerson::ansprechpartnerAnpassen()
{
    getAdrFields();
    ClAnsprechpartnerBox box(this);
    box.openAnsprechpartnerBox(persAdrArray(aktDic));
    // Entries may have been removed in the box; an index past the end falls back to the billing
    // address.
    if (adrIdx >= persAdrArray(aktDic).count())
        adrIdx = 0;
    lieferKdNrField->setText(dicString(shownEntry(), kAltKdNr));
    changeLieferKdNr();
    setAnsperchpartnerMenu();
}

void ClEditPerson::setTitleMenu() { fillNameCombo(titelComboBox, ClPerson::adr4c()->anredeArray()); }

// A real title simply stays in the combo until getAdrFields() takes it. The separator and
// "Anpassen..." are no titles, so the stored one is put back in their place.
void ClEditPerson::changeTitel()
{
    const QString chosen = titelComboBox->currentText();
    if (chosen != kSeparator && chosen != kAnpassen)
        return;
    const QString stored = dicString(shownEntry(), QStringLiteral("Titel"));
    titelComboBox->setEditText(stored);
    if (chosen == kAnpassen) {
        ClAnredeBox box(this);
        box.openListbox(ClPerson::adr4c()->anredeArray());
        setTitleMenu();
        // Set once more, since filling the menu again may have changed the text.
        titelComboBox->setEditText(stored);
    }
}

// The name lines go into the record first, because the salutation is made from the record and not
// from the fields. Unlike in getAdrFields(), a salutation that is already there is replaced.
void ClEditPerson::createAnrede()
{
    const Dict entry = shownEntry();
    setDicText(entry, kName1, getAdrName(0), true);
    setDicText(entry, kName2, getAdrName(1), true);
    ClPerson::adr4c()->createAnredeText(aktDic, adrIdx, titelComboBox->currentText());
    anrede->setText(dicString(entry, adrkey::kAnrede));
}

// With swapNames the two stored lines change places; otherwise the fields are stored as they are.
// Either way setAdrName() then chooses the form of both lines again by the firm tick.
void ClEditPerson::setFirma(bool swapNames)
{
    const Dict entry = shownEntry();
    if (swapNames) {
        const QString n1 = dicString(entry, kName1);
        setDicText(entry, kName1, dicString(entry, kName2), true);
        setDicText(entry, kName2, n1, true);
    } else {
        setDicText(entry, kName1, getAdrName(0), true);
        setDicText(entry, kName2, getAdrName(1), true);
    }
    setAdrName(entry);
}

} // namespace orv
