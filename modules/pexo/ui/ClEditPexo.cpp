/*
 * Loads one booking from the store into a modal dialog and writes it back on OK. prepare copies
 * the fixed record into `last` and binds the booking's dictionary, then fills the widgets; ok
 * carries the widgets back into both and puts `last` into the store if something differs. The
 * digest taken in prepare and the text kept in textAtOpen_ are what ok compares against, so
 * prepare has to run before the dialog opens, as openPexo arranges. cancel puts the dictionary
 * back from the copy made at opening.
 */
#include "modules/pexo/ui/ClEditPexo.h"

#include "contacts/PersonAccessors.h"
#include "contacts/PersonView.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/crypto/Md5.h"
#include "core/record/Accessors.h"
#include "core/record/Utilities.h"
#include "core/text/DarkModeText.h"
#include "core/ui/MoneyFields.h"
#include "framework/ui/ClMyDatePicker.h"
#include "framework/ui/EditorFields.h"
#include "modules/pexo/ClPexo.h"
#include "modules/pexo/PexoMembers.h"
#include "framework/ui/TypedNumberField.h"
#include "output/RichTextDocument.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTextEdit>

namespace orv {

namespace {

// MD5 over the raw bytes of the fixed record. prepare and ok both use it, so a difference in a
// single byte, say one toggled flag, counts as an edit without comparing field by field.
QByteArray pexoDigest(const PexoStruct &r) { return md5OfData(QByteArray(r.bytes(), pexofield::kSize)); }

// Empty or non-numeric text gives 0, because toLongLong returns 0 when it fails. That makes it the
// counterpart of showLong, which shows 0 as an empty field.
qint32 fieldInt(const QLineEdit *field) { return qint32(field->text().trimmed().toLongLong()); }

void showLong(QLineEdit *field, qint64 value) { field->setText(value == 0 ? QString() : QString::number(value)); }

} // namespace

ClEditPexo::ClEditPexo(QWidget *parent) : ClDialog(QStringLiteral("EditPexo"), parent) { buildFields(); }

ClEditPexo::~ClEditPexo() = default;

// Runs from the constructor, so the widget pointers are set before prepare fills them. The name
// passed with each widget equals its member name, a rule the header sets for the outlets.
void ClEditPexo::buildFields()
{
    using editorfields::checkField;
    using editorfields::dateField;
    using editorfields::lineField;
    using editorfields::numberField;
    setWindowTitle(QStringLiteral("Pexo-Buchung"));
    auto *form = new QFormLayout;
    kdNrField = lineField(this, "kdNrField");
    form->addRow(QStringLiteral("Kd-Nr.:"), kdNrField);
    nameField = lineField(this, "nameField");
    form->addRow(QStringLiteral("Kunde:"), nameField);
    ortField = lineField(this, "ortField");
    form->addRow(QStringLiteral("Ort:"), ortField);
    zelmField = lineField(this, "zelmField");
    form->addRow(QStringLiteral("ZELM-Nr.:"), zelmField);
    liefNrField = lineField(this, "liefNrField");
    form->addRow(QStringLiteral("Lieferant:"), liefNrField);
    herstKdNrField = numberField(this, "herstKdNrField");
    form->addRow(QStringLiteral("Kd-Nr. beim Hersteller:"), herstKdNrField);
    herstRechNrField = lineField(this, "herstRechNrField");
    form->addRow(QStringLiteral("BT-Rech-Nr.:"), herstRechNrField);
    auto *amounts = new QHBoxLayout;
    bruttoField = typedNumberField(this, "bruttoField", TypedNumberKind::TwoDecimals);
    skontoField = typedNumberField(this, "skontoField", TypedNumberKind::Percent);
    mwstField = typedNumberField(this, "mwstField", TypedNumberKind::Percent);
    euroCheck = checkField(this, "euroCheck", QStringLiteral("Euro"));
    amounts->addWidget(bruttoField);
    amounts->addWidget(euroCheck);
    form->addRow(QStringLiteral("Rechnungsbetrag:"), amounts);
    form->addRow(QStringLiteral("Skonto %:"), skontoField);
    form->addRow(QStringLiteral("MwSt %:"), mwstField);
    createDate = dateField(this, "createDate");
    form->addRow(QStringLiteral("Erstellung:"), createDate);
    rechDate = dateField(this, "rechDate");
    form->addRow(QStringLiteral("Rech-Datum:"), rechDate);
    // Builds one row of check box and date picker. Box and picker come in as references to the
    // member pointers, because the widgets are created here and the members have to receive them.
    const auto dated = [this, form](QCheckBox *&box, ClMyDatePicker *&picker, const char *boxName,
                                    const char *pickerName, const QString &title) {
        auto *row = new QHBoxLayout;
        box = checkField(this, boxName, title);
        picker = dateField(this, pickerName);
        row->addWidget(box);
        row->addWidget(picker, 1);
        form->addRow(QString(), row);
        // The inner lambda copies the two pointers, so it must be created after both are assigned;
        // the references themselves would not outlive this call.
        connect(box, &QCheckBox::toggled, this, [this, box, picker] { changeDateBox(box, picker); });
    };
    dated(valutaCheck, valutaDate, "valutaCheck", "valutaDate", QStringLiteral("Valuta-Datum"));
    dated(druckCheck, druckDate, "druckCheck", "druckDate", QStringLiteral("Druck-Datum"));
    dated(dtausCheck, dtausDate, "dtausCheck", "dtausDate", QStringLiteral("DTAUS-Datum"));
    rechNrField = numberField(this, "rechNrField");
    form->addRow(QStringLiteral("Rech-Nr. (Abrechnung):"), rechNrField);
    auto *flags = new QHBoxLayout;
    kundeBezahltCheck = checkField(this, "kundeBezahltCheck", QStringLiteral("Kunde gezahlt"));
    liefBezahltCheck = checkField(this, "liefBezahltCheck", QStringLiteral("Lieferant bezahlt"));
    gebuchtCheck = checkField(this, "gebuchtCheck", QStringLiteral("FiBu gebucht"));
    nichtEinziehenCheck = checkField(this, "nichtEinziehenCheck", QStringLiteral("Nicht einziehen"));
    for (QCheckBox *box : {kundeBezahltCheck, liefBezahltCheck, gebuchtCheck, nichtEinziehenCheck})
        flags->addWidget(box);
    form->addRow(QString(), flags);
    bemerkField = lineField(this, "bemerkField");
    form->addRow(QStringLiteral("Bemerkung:"), bemerkField);
    textView = editorfields::named<QTextEdit>(this, "textView");
    form->addRow(QStringLiteral("Text:"), textView);
    fields()->addLayout(form);
    // editingFinished comes on Enter or when the field loses focus, not on setText. Filling the
    // field in prepare therefore doesn't replace the stored name and town with those of the
    // contact.
    connect(kdNrField, &QLineEdit::editingFinished, this, [this] { changeKdNr(); });
}

// Returns false for an index outside the store, before a member or widget is touched. Otherwise
// the dialog is ready to run and edit_pos names the record that ok will overwrite.
bool ClEditPexo::prepare(qint64 index, qint64 dispPos, bool isNew)
{
    ClPexo &s = *ClPexo::adr4c();
    if (index < 0 || index >= s.count())
        return false;
    edit_pos = index;
    // A copy by value: ok changes `last` first, and the store's record stays as it is until the
    // final assignment there.
    last = s.rec(index);
    crc = pexoDigest(last);
    exitButton = ExitOk;
    const Dict d = s.pexoDic(index);
    // The member's association number and status as the contact has them now.
    const Dict member = pexoContact(dicString(d, QStringLiteral("PexoKundNr")));
    if (member)
        setDicStr(d, QStringLiteral("PexoZelm"), dicString(member, pexokey::kVerbandNr));
    // -2 stands for a customer number without a contact; the list shows an empty status for it.
    setDicLong(d, QStringLiteral("PexoZahlStatus"), member ? PersonView(member).rechStatus() : -2);
    // Copied after the refresh above, so a cancel brings back the booking with the member's
    // present number and status, not the older ones.
    const Dict copy = deepCopyDictionary(d);
    bindRecord(d, dispPos, isNew, false);
    orgDic = copy;
    nameField->setText(dicString(d, QStringLiteral("PexoName")));
    ortField->setText(dicString(d, QStringLiteral("PexoOrt")));
    kdNrField->setText(dicString(d, QStringLiteral("PexoKundNr")));
    liefNrField->setText(dicString(d, QStringLiteral("PexoLiefNr")));
    herstRechNrField->setText(dicString(d, QStringLiteral("PexoHerstRechNr")));
    bemerkField->setText(dicString(d, QStringLiteral("PexoBemerk")));
    zelmField->setText(dicString(d, QStringLiteral("PexoZelm")));
    // The free text keeps its formatting; older bookings hold it as plain text.
    if (const Value text = d.value(QStringLiteral("PexoText")); text.kind() == Value::Kind::AttrString)
        fillTextDocument(*textView->document(), darkModeText(text.toAttrString()));
    else
        textView->setPlainText(text.toString());
    // Read back from the document instead of taken from the dictionary, because plain text and
    // dark mode colours change the form on the way in. ok reads the document the same way, so an
    // untouched text compares equal.
    textAtOpen_ = Value(attrStringOfDocument(*textView->document()));
    kundeBezahltCheck->setChecked(last.kunde_bezahlt());
    liefBezahltCheck->setChecked(last.lief_bezahlt());
    gebuchtCheck->setChecked(last.gebucht());
    nichtEinziehenCheck->setChecked(dicBool(d, QStringLiteral("PexoNichtEinziehen")));
    euroCheck->setChecked(last.euro());
    setFieldAmount(bruttoField, last.brutto());
    setFieldQuantity(skontoField, last.skonto());
    setFieldQuantity(mwstField, last.mwst());
    createDate->setDayNumber(last.create_date());
    rechDate->setDayNumber(last.rech_date());
    // Signals are blocked while the box is set, or changeDateBox would run and put today into a
    // picker whose date is 0. As the slot doesn't run, the picker's visibility is set here by
    // hand.
    const auto showDated = [](QCheckBox *box, ClMyDatePicker *picker, bool on, DayNumber day) {
        const QSignalBlocker quiet(box);
        box->setChecked(on);
        picker->setDayNumber(day);
        picker->setVisible(on);
    };
    showDated(valutaCheck, valutaDate, last.valuta(), last.valuta_date());
    showDated(druckCheck, druckDate, last.druck(), last.druck_date());
    showDated(dtausCheck, dtausDate, last.dtaus(), last.dtaus_date());
    showLong(rechNrField, last.rech_nr());
    showLong(herstKdNrField, last.herst_kd_nr());
    kdNrField->setFocus();
    return true;
}

// An index that prepare refuses ends as ExitCancel without showing the dialog, so a caller sees it
// as a cancelled edit.
int ClEditPexo::openPexo(qint64 index, qint64 dispPos, bool isNew)
{
    if (!prepare(index, dispPos, isNew))
        return ExitCancel;
    return openDialog(true);
}

// Takes name and town from the contact with the entered number and overwrites what the fields
// hold. An unknown number leaves both as they are, so a booking can keep hand-typed values. Only
// the widgets change here; the dictionary follows in ok.
void ClEditPexo::changeKdNr()
{
    const Dict member = pexoContact(kdNrField->text());
    if (!member)
        return;
    nameField->setText(getPersName1(member, 0));
    ortField->setText(getPersPlzOrt(member, 0));
}

void ClEditPexo::changeDateBox(QCheckBox *box, ClMyDatePicker *picker)
{
    // Day 0 means no date, so switching the box on offers today. Switching it off just hides the
    // picker, and its day comes back if the box is switched on again; ok stores 0 for a box that
    // is off.
    if (box->isChecked() && picker->dayNumber() == 0)
        picker->setDayNumber(g.date);
    picker->setVisible(box->isChecked());
}

// Moves the widgets into aktDic and `last`, then replaces the store's record if the digest or the
// dictionary differs from the state at opening. Without a difference the store is neither
// re-sorted nor flagged as changed.
void ClEditPexo::ok()
{
    // Checked before the first write, so a refused amount leaves booking and dialog as they were,
    // still open for correction.
    if (qAbs(fieldAmount(bruttoField)) > kPexoMaxAmount) {
        errorBox(QStringLiteral("|Der Rechnungsbetrag ist zu groß."));
        return;
    }
    const Dict d = aktDic;
    last.setHerst_kd_nr(fieldInt(herstKdNrField));
    last.setRech_nr(fieldInt(rechNrField));
    setDicText(d, QStringLiteral("PexoName"), nameField->text(), true);
    setDicText(d, QStringLiteral("PexoOrt"), ortField->text(), true);
    setDicText(d, QStringLiteral("PexoKundNr"), kdNrField->text().trimmed(), true);
    setDicText(d, QStringLiteral("PexoHerstRechNr"), herstRechNrField->text(), true);
    setDicText(d, QStringLiteral("PexoLiefNr"), liefNrField->text().trimmed(), true);
    last.setFlag(kPexoKundeBezahlt, kundeBezahltCheck->isChecked());
    last.setFlag(kPexoLiefBezahlt, liefBezahltCheck->isChecked());
    last.setFlag(kPexoGebucht, gebuchtCheck->isChecked());
    last.setFlag(kPexoEuro, euroCheck->isChecked());
    last.setCreate_date(createDate->dayNumber());
    last.setRech_date(rechDate->dayNumber());
    last.setFlag(kPexoValuta, valutaCheck->isChecked());
    // The hidden picker may still hold a day, so the check box decides: off means 0, whatever the
    // picker contains.
    last.setValuta_date(valutaCheck->isChecked() ? valutaDate->dayNumber() : 0);
    last.setFlag(kPexoDruck, druckCheck->isChecked());
    last.setDruck_date(druckCheck->isChecked() ? druckDate->dayNumber() : 0);
    last.setFlag(kPexoDtaus, dtausCheck->isChecked());
    last.setDtaus_date(dtausCheck->isChecked() ? dtausDate->dayNumber() : 0);
    last.setMwst(fieldQuantity(mwstField));
    // The record holds the discount as a 16-bit number in hundredths of a percent. 2 % is 200; 400
    // % would be 40000 and is held at 32767 instead of wrapping to a negative value.
    last.setSkonto(qint16(qBound(Quantity(-32768), fieldQuantity(skontoField), Quantity(32767))));
    last.setBrutto(fieldAmount(bruttoField));
    setDicText(d, QStringLiteral("PexoBemerk"), bemerkField->text(), true);
    // Written only when edited, so that opening a booking changes nothing.
    if (const AttrString text = attrStringOfDocument(*textView->document()); !Value(text).deepEquals(textAtOpen_)) {
        if (text.text.isEmpty())
            d.remove(QStringLiteral("PexoText"));
        else
            d.insert(QStringLiteral("PexoText"), Value(text));
    }
    setDicText(d, QStringLiteral("PexoZelm"), zelmField->text().trimmed(), true);
    setDicBool(d, QStringLiteral("PexoNichtEinziehen"), nichtEinziehenCheck->isChecked());
    if (pexoDigest(last) != crc || recordChanged()) {
        ClPexo &s = *ClPexo::adr4c();
        setDicBool(d, QStringLiteral("Changed"), true);
        // `last` still carries the dictionary index, display value and mark from the time of
        // opening. The store's present values are read first and put back after the assignment, so
        // the record stays tied to its dictionary and keeps its mark.
        PexoStruct &stored = s.rec(edit_pos);
        const qint32 dicIdx = stored.vDicIdx(), disp = stored.disp();
        const bool mark = stored.mark();
        stored = last;
        stored.setVDicIdx(dicIdx);
        stored.setDisp(disp);
        stored.setMark(mark);
        // Sorting comes after the record is complete, since the edited fields can decide its
        // place. Afterwards `stored` and edit_pos may point at a different booking, so neither may
        // be used below this line.
        s.sortPexoStore(s.desc().sortKey);
        s.setListChanged(true);
    }
    ClDialog::ok();
}

// The dictionary gets back the content copied in prepare. The fixed record needs no undo, because
// edits reach it through `last` and only in ok.
void ClEditPexo::cancel()
{
    if (aktDic && orgDic)
        editorfields::restoreInPlace(aktDic, orgDic);
    ClDialog::cancel();
}

} // namespace orv
