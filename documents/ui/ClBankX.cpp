/*
 * Asks for the settings of a bank hand-over: debit type, own account, creditor identifier,
 * purposes, and a common due date and discount where the documents allow one. edit() must run
 * first, since it fills the widgets from the preferences and the documents and keeps the debit
 * count that ok() checks. ok() validates and stores the lasting entries, and settings() gives the
 * caller the same widget values as a struct. Date and discount are worked out anew on each opening
 * and not stored.
 */
#include "documents/ui/ClBankX.h"

#include "contacts/ZahlartView.h"
#include "core/boxes/Boxes.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/text/CountText.h"
#include "core/text/DecimalText.h"
#include "documents/BankHandoverChecks.h"
#include "documents/ClFaktur.h"
#include "documents/FakturContacts.h"
#include "framework/ui/ClMyDatePicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace orv {

namespace {

QString bankxPrefText(const char *key) { return prefObject(QString::fromLatin1(key), Value()).toString(); }

QLineEdit *bankxField(QWidget *parent, const char *name)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    return field;
}

} // namespace

ClBankX::ClBankX(ClFaktur *store, QList<qint64> documents, QWidget *parent)
    : ClDialog(QStringLiteral("BankXBox"), parent), store_(store), documents_(std::move(documents))
{
    setWindowTitle(QStringLiteral("Zahlungen an die Bank übergeben"));
    anzahlTxt = new QLabel(this);
    anzahlTxt->setObjectName(QStringLiteral("anzahlTxt"));
    fields()->addWidget(anzahlTxt);
    auto *form = new QFormLayout();
    fields()->addLayout(form);
    subTypePopup = new QComboBox(this);
    subTypePopup->setObjectName(QStringLiteral("subTypePopup"));
    // The tag travels as item data, so that settings() and the preference deal in tags and not in
    // list positions; tag 38, for instance, sits at index 4.
    for (int tag = 34; tag <= 43; ++tag)
        subTypePopup->addItem(bankSubTypeTitle(tag), tag);
    form->addRow(QStringLiteral("Lastschrift-Art:"), subTypePopup);
    kontoField = bankxField(this, "kontoField");
    form->addRow(QStringLiteral("Eigenes Konto (IBAN):"), kontoField);
    glaeubigerField = bankxField(this, "glaeubigerField");
    form->addRow(QStringLiteral("Gläubiger-ID:"), glaeubigerField);
    zweckField = bankxField(this, "zweckField");
    form->addRow(QStringLiteral("Verwendungszweck Lastschrift:"), zweckField);
    zweckGutField = bankxField(this, "zweckGutField");
    form->addRow(QStringLiteral("Verwendungszweck Gutschrift:"), zweckGutField);
    zweckEinkaufField = bankxField(this, "zweckEinkaufField");
    form->addRow(QStringLiteral("Verwendungszweck Bestellung:"), zweckEinkaufField);
    datePicker = new ClMyDatePicker(this);
    datePicker->setObjectName(QStringLiteral("datePicker"));
    dateLabel = new QLabel(QStringLiteral("Fälligkeit:"), this);
    form->addRow(dateLabel, datePicker);
    skontoCheck = new QCheckBox(QStringLiteral("Skonto abziehen (%)"), this);
    skontoCheck->setObjectName(QStringLiteral("skontoCheck"));
    skontoField = bankxField(this, "skontoField");
    form->addRow(skontoCheck, skontoField);
}

void ClBankX::prepareDateAndDiscount()
{
    // A date and a discount for all only where all marked documents agree.
    DayNumber common = 0;
    // Minus one means that no document has been looked at yet, since 0 is a real discount. The day
    // uses 0 for the same purpose.
    qint64 percent = -1;
    bool sameDay = true, samePercent = true;
    for (const qint64 i : documents_) {
        const DayNumber due = bankDueDay(*store_, i, true);
        const qint64 p = ZahlartView(faktcontacts::getZahlartForLink(store_->fakt(i).fZahlartLink())).skontoProz();
        // Comparing each document with the one before is enough, because a flag once false stays
        // false: days 10, 12, 12 fail at the second and the third cannot repair it.
        sameDay = sameDay && (common == 0 || common == due);
        samePercent = samePercent && (percent < 0 || percent == p);
        common = due;
        percent = p;
    }
    const bool skontoModus = prefBool(QStringLiteral("BankXSkontoModus"), false);
    // In discount mode the date and the discount are offered together or not at all, so differing
    // percentages hide the date too. Without that mode only the days count.
    showDatePicker = sameDay && (!skontoModus || samePercent);
    // When the days differ the picker holds the last document's day, but it is then hidden.
    datePicker->setDayNumber(documents_.isEmpty() ? kOpenEndDay : common);
    datePicker->setVisible(showDatePicker);
    dateLabel->setVisible(showDatePicker);
    skontoCheck->setVisible(showDatePicker && skontoModus);
    skontoField->setVisible(showDatePicker && skontoModus);
    skontoCheck->setChecked(percent > 0);
    // The percentage is kept in hundredths: 250 is shown as 2.5 percent. The lower bound turns the
    // -1 of an empty list into 0.
    skontoField->setText(decimalText(double(qMax<qint64>(percent, 0)) / 100.0));
}

int ClBankX::edit(qint64 lastAnz, qint64 gutAnz)
{
    // Kept for ok(), which runs while the dialog is open and has no other way to know whether
    // debits are among the documents.
    debits_ = lastAnz;
    prepareDateAndDiscount();
    const qint64 subType = prefLong(QStringLiteral("BankXSubTyp"), 38);
    // A stored tag outside 34 to 43 is not found and gives -1; the bound then selects the first
    // entry instead of leaving the box without a selection.
    subTypePopup->setCurrentIndex(qMax(0, subTypePopup->findData(int(subType))));
    // The firm's account from its settings until another one was used here.
    const QString konto = bankxPrefText("BankXKonto").trimmed();
    kontoField->setText(konto.isEmpty() ? bankxPrefText("XRechKtoIBAN") : konto);
    glaeubigerField->setText(bankxPrefText("GlaeubigerId"));
    zweckField->setText(bankxPrefText("BankXZweck"));
    zweckGutField->setText(bankxPrefText("BankXZweckGut"));
    zweckEinkaufField->setText(bankxPrefText("BankXZweckEinkauf"));
    anzahlTxt->setText(QStringLiteral("%1 und %2 übergeben?")
                           .arg(countText(lastAnz, QStringLiteral("Lastschrift"), QStringLiteral("Lastschriften")),
                                countText(gutAnz, QStringLiteral("Überweisung"), QStringLiteral("Überweisungen"))));
    return openDialog(true);
}

BankHandoverSettings ClBankX::settings() const
{
    BankHandoverSettings s;
    s.subType = subTypePopup->currentData().toInt();
    // Upper case and no blanks, so "de12 3456" is passed on and stored as "DE123456" however it
    // was typed.
    s.ownAccount = kontoField->text().toUpper().remove(QLatin1Char(' '));
    s.creditorId = glaeubigerField->text().toUpper().remove(QLatin1Char(' '));
    s.purposeDebit = zweckField->text();
    s.purposeCredit = zweckGutField->text();
    s.purposePurchase = zweckEinkaufField->text();
    // The remembered flag is used instead of the widget's visibility, which Qt reports as false
    // once the dialog is closed, and the caller reads the settings only then.
    s.pickerShown = showDatePicker;
    s.pickedDay = datePicker->dayNumber();
    // The discount box and field keep their values even while hidden, so the mode is handed over
    // beside them.
    s.skontoModus = prefBool(QStringLiteral("BankXSkontoModus"), false);
    s.skontoChecked = skontoCheck->isChecked();
    s.skontoPercent = skontoField->text().trimmed();
    return s;
}

void ClBankX::ok()
{
    // The file is useless to the bank without the firm's account, and
    // debits without the creditor identifier.
    if (!ibanValid(kontoField->text())) {
        errorBox(QStringLiteral("|Die IBAN des eigenen Kontos fehlt oder ist ungültig."));
        return;
    }
    // Transfers alone pass without a creditor identifier. A failed check returns without calling
    // the base, which leaves the dialog open for correction.
    if (debits_ > 0 && !creditorIdValid(glaeubigerField->text())) {
        errorBox(QStringLiteral("|Die Gläubiger-ID fehlt oder ist ungültig."));
        return;
    }
    // Stored only after both checks, so a rejected account or identifier never becomes the next
    // opening's default. The normalised texts from settings() are saved, not the raw fields.
    const BankHandoverSettings s = settings();
    setPrefLong(QStringLiteral("BankXSubTyp"), s.subType);
    setPrefObjectOrRemove(QStringLiteral("BankXKonto"), Value(s.ownAccount));
    setPrefObjectOrRemove(QStringLiteral("GlaeubigerId"), Value(s.creditorId));
    setPrefObjectOrRemove(QStringLiteral("BankXZweck"), Value(s.purposeDebit));
    setPrefObjectOrRemove(QStringLiteral("BankXZweckGut"), Value(s.purposeCredit));
    setPrefObjectOrRemove(QStringLiteral("BankXZweckEinkauf"), Value(s.purposePurchase));
    ClDialog::ok();
}

} // namespace orv
