/*
 * Builds and runs the modal editor for a document's header: the dates of its kinds, numbers,
 * discount, reminder, flags, remark and status e-mail dates. prepare takes a working copy of the
 * fixed record (last) but keeps the document's live dictionary (aktDic), and setFields shows both.
 * Storing runs through collectData, which reads the widgets back, checks for duplicate numbers and
 * writes the record to the store. Cancel drops the copy and restores the dictionary in place from
 * orgDic. editFakturHeader wraps this in a loop that opens a new editor for each row reached with
 * Next or Previous.
 */
#include "documents/ui/ClEditFaktur.h"
#include "core/text/CountText.h"
#include "documents/FakturDicView.h"

#include "core/Globals.h"
#include "core/archive/Archive.h"
#include "core/boxes/Boxes.h"
#include "core/crypto/Md5.h"
#include "core/log/Protocol.h"
#include "core/money/AmountText.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/Utilities.h"
#include "core/text/DarkModeText.h"
#include "core/text/DecimalText.h"
#include "core/text/Format.h"
#include "core/time/DateText.h"
#include "core/ui/CalendarMenu.h"
#include "documents/ClFaktur.h"
#include "documents/FakturContacts.h"
#include "documents/FakturHeader.h"
#include "documents/FakturKinds.h"
#include "documents/FakturTitle.h"
#include "documents/StatusMailTitles.h"
#include "documents/ui/ClFormular.h"
#include "documents/ui/FakturOutput.h"
#include "documents/ui/NamedLabel.h"
#include "framework/ui/ClAnhangBox.h"
#include "framework/ui/ClBase.h"
#include "framework/ui/ClMyDatePicker.h"
#include "framework/ui/EditorFields.h"
#include "framework/ui/TypedNumberField.h"
#include "output/RichTextDocument.h"
#include "platform/Workspace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv {

namespace {

// The reminder has no switch of its own: the presence of this key in the dictionary is what ticks
// the box, and unticking it removes the key on storing.
const QString kRemind = QStringLiteral("RemindTime");

// The outlet prefixes of the kinds 0-12, in kind order.
const char *const kKindPrefix[ClEditFaktur::kKinds] = {"angebot", "auftrag",    "confirm", "liefer",    "rechnung",
                                                       "mahn1",   "mahn2",      "mahn3",   "einkauf",   "gutschrift",
                                                       "brief",   "formart12", "formart13"};

// The dictionary keys of the status e-mails' own dates (templates 0 and 2
// stamp the dates of kinds 0 and 2) and their pickers' names.
const char *const kWetlinDateKeys[ClEditFaktur::kWetlinTemplates] = {
    nullptr, "AngebotRemindDate", nullptr, "ZahlungDate", "FreigabemusterDate", "ProduktionsfreigabeDate",
    "DateinutzungDate", "DateifreigabeDate"};

// The kinds stand in two columns of this many rows.
constexpr int kKindRows = (ClEditFaktur::kKinds + 1) / 2;

// Call it only for templates that have a key. Templates 0 and 2 hold a null pointer in the table,
// so the loops test the entry first.
QString wetlinDateKey(int index) { return QString::fromLatin1(kWetlinDateKeys[index]); }

// Covers the fixed record only. Changes in the dictionary do not show in the digest and have to be
// found separately, which is why collectData also asks recordChanged.
QByteArray digestOf(const FaktStruct &r) { return md5OfData(QByteArray(r.bytes(), faktfield::kSize)); }

QLineEdit *lineField(const QString &name, QWidget *parent)
{
    auto *f = new QLineEdit(parent);
    f->setObjectName(name);
    return f;
}

QCheckBox *checkBox(const QString &title, const QString &name, QWidget *parent)
{
    auto *c = new QCheckBox(title, parent);
    c->setObjectName(name);
    return c;
}

// The weekday label may be null. setFields uses the labels of valutaDate and remindDate without a
// test, so those two pickers must be given one.
ClMyDatePicker *datePicker(const QString &name, QLabel *weekday, QWidget *parent)
{
    auto *d = new ClMyDatePicker(parent);
    d->setObjectName(name);
    d->weekdayTxt = weekday;
    return d;
}

// The number typed into a field; 0 for an empty or unreadable one.
qint32 fieldNumber(const QLineEdit *field)
{
    bool ok = false;
    const qint64 n = field->text().trimmed().toLongLong(&ok);
    // Numbers outside 1 to 2147483647 count as none as well: "-5" and "3000000000" both give 0, so
    // the narrowing to 32 bits cannot wrap.
    return ok && n > 0 && n <= std::numeric_limits<qint32>::max() ? qint32(n) : 0;
}

// The day at midnight: a reminder set in the dialog starts the day.
Date midnightOf(DayNumber day)
{
    // Falls back to the plain date of the day number when the components do not make a valid date.
    return dateOfComponents(yearOfDayNumber(day), monthOfDayNumber(day), dayOfDayNumber(day), 0, 0, 0)
        .value_or(dateOfDayNumber(day));
}

} // namespace

// One set of hooks for the whole program, created at the first call. An unset hook is allowed; the
// callers test it before use.
EditFakturHooks &editFakturHooks()
{
    static EditFakturHooks hooks;
    return hooks;
}

// Only the widgets exist after this. The record, its dictionary and edit_pos come with prepare,
// which must run before an action or a store.
ClEditFaktur::ClEditFaktur(ClFaktur *store, QWidget *parent) : ClDialog(QStringLiteral("EditFaktur"), parent), store_(store)
{
    buildFields();
}

// Creates the widgets once, without values. The kinds come first because buildWetlinBox borrows
// two of their date pickers, so its call has to stay behind the loop that fills date_tab.
void ClEditFaktur::buildFields()
{
    setWindowTitle(QStringLiteral("Formular-Kopf bearbeiten"));
    auto *columns = new QHBoxLayout;
    // The kinds with their dates and PDFs.
    auto *kinds = new QGroupBox(QStringLiteral("Status"), this);
    auto *kindGrid = new QGridLayout(kinds);
    for (int k = 0; k < kKinds; ++k) {
        const QString prefix = QString::fromLatin1(kKindPrefix[k]);
        check_tab[k] = checkBox(defaultKindName(k), prefix + QStringLiteral("Check"), this);
        date_tab[k] = datePicker(prefix + QStringLiteral("Date"), nullptr, this);
        pdf_tab[k] = new QPushButton(QStringLiteral("PDF"), this);
        pdf_tab[k]->setObjectName(prefix + QStringLiteral("Pdf"));
        // Keeps Return in one of the fields from pressing a PDF button, as push buttons in a
        // dialog are auto-default otherwise.
        pdf_tab[k]->setAutoDefault(false);
        // Two columns of kinds keep the dialog low.
        const int kindRow = k % kKindRows, kindColumn = (k / kKindRows) * 3;
        kindGrid->addWidget(check_tab[k], kindRow, kindColumn);
        kindGrid->addWidget(date_tab[k], kindRow, kindColumn + 1);
        kindGrid->addWidget(pdf_tab[k], kindRow, kindColumn + 2);
        // Connected to clicked, not toggled: setChecked from showDates or stampWetlinDate must not
        // run changeFormArt, which would switch the date over again.
        connect(check_tab[k], &QCheckBox::clicked, this, [this, k] { changeFormArt(k); });
        connect(pdf_tab[k], &QPushButton::clicked, this, [this, k] { openPdf(k); });
    }
    auto *leftColumn = new QVBoxLayout;
    leftColumn->addWidget(kinds);
    columns->addLayout(leftColumn);

    auto *right = new QGridLayout;
    int row = 0;
    // Puts a title in column 0 and up to three widgets beside it, then moves to the next row. Rows
    // with a check box as their title are laid out by hand and share the same counter.
    const auto addRow = [&](const QString &title, QWidget *a, QWidget *b = nullptr, QWidget *c = nullptr) {
        right->addWidget(new QLabel(title, this), row, 0);
        right->addWidget(a, row, 1);
        if (b)
            right->addWidget(b, row, 2);
        if (c)
            right->addWidget(c, row, 3);
        ++row;
    };
    faktNrField = lineField(QStringLiteral("faktNrField"), this);
    rechNrField = lineField(QStringLiteral("rechNrField"), this);
    buchNrField = lineField(QStringLiteral("buchNrField"), this);
    kundNrField = lineField(QStringLiteral("kundNrField"), this);
    kundNrField->setReadOnly(true);
    kundeNameTxt = namedLabel(QStringLiteral("kundeNameTxt"), this);
    addRow(QStringLiteral("Faktur-Nr."), faktNrField);
    addRow(QStringLiteral("Rechnungs-Nr."), rechNrField);
    addRow(QStringLiteral("Buchungs-Nr."), buchNrField);
    addRow(QStringLiteral("Kunden-Nr."), kundNrField, kundeNameTxt);
    valutaCheck = checkBox(QStringLiteral("Fällig am"), QStringLiteral("valutaCheck"), this);
    valutaWeekdayTxt = namedLabel(QStringLiteral("valutaWeekdayTxt"), this);
    valutaDate = datePicker(QStringLiteral("valutaDate"), valutaWeekdayTxt, this);
    right->addWidget(valutaCheck, row, 0);
    right->addWidget(valutaDate, row, 1);
    // The row counter moves on in the last widget of a hand-made row. A further widget for this
    // row has to go before this line, or it lands one row lower.
    right->addWidget(valutaWeekdayTxt, row++, 2);
    remindCheck = checkBox(QStringLiteral("Erinnerung"), QStringLiteral("remindCheck"), this);
    remindWeekdayTxt = namedLabel(QStringLiteral("remindWeekdayTxt"), this);
    remindDate = datePicker(QStringLiteral("remindDate"), remindWeekdayTxt, this);
    calNamePopup = new QComboBox(this);
    calNamePopup->setObjectName(QStringLiteral("calNamePopup"));
    right->addWidget(remindCheck, row, 0);
    right->addWidget(remindDate, row, 1);
    right->addWidget(remindWeekdayTxt, row, 2);
    right->addWidget(calNamePopup, row++, 3);
    connect(valutaCheck, &QCheckBox::clicked, this, [this] { setValuta(); });
    connect(remindCheck, &QCheckBox::clicked, this, [this] { setReminder(); });
    rabattCheck = checkBox(QStringLiteral("Rabatt"), QStringLiteral("rabattCheck"), this);
    rabattField = lineField(QStringLiteral("rabattField"), this);
    new TypedNumberGuard(rabattField, TypedNumberKind::Percent);
    // Its check box beside it is its title; a refused discount is reported by it.
    rabattField->setAccessibleName(QStringLiteral("Rabatt %"));
    rabattTxt = namedLabel(QStringLiteral("rabattTxt"), this);
    rabattTxt->setText(QStringLiteral("%"));
    right->addWidget(rabattCheck, row, 0);
    right->addWidget(rabattField, row, 1);
    right->addWidget(rabattTxt, row++, 2);
    connect(rabattCheck, &QCheckBox::clicked, this, [this] { changeRabatt(); });
    intervalTxt = namedLabel(QStringLiteral("intervalTxt"), this);
    intervalTxt->setText(QStringLiteral("Wiederholen alle"));
    intervalField = lineField(QStringLiteral("intervalField"), this);
    intervalPopup = new QComboBox(this);
    intervalPopup->setObjectName(QStringLiteral("intervalPopup"));
    intervalPopup->addItems({QStringLiteral("Tage"), QStringLiteral("Wochen"), QStringLiteral("Monate"),
                             QStringLiteral("Jahre")});
    right->addWidget(intervalTxt, row, 0);
    right->addWidget(intervalField, row, 1);
    right->addWidget(intervalPopup, row++, 2);
    fertigTxt = namedLabel(QStringLiteral("fertigTxt"), this);
    fertigTxt->setText(QStringLiteral("Fertig bis"));
    fertigDate = datePicker(QStringLiteral("fertigDate"), nullptr, this);
    right->addWidget(fertigTxt, row, 0);
    right->addWidget(fertigDate, row++, 1);
    nettoSumTxt = namedLabel(QStringLiteral("nettoSumTxt"), this);
    bruttoSumTxt = namedLabel(QStringLiteral("bruttoSumTxt"), this);
    anzahlungTxt = namedLabel(QStringLiteral("anzahlungTxt"), this);
    addRow(QStringLiteral("Netto / Brutto"), nettoSumTxt, bruttoSumTxt);
    addRow(QStringLiteral("Anzahlungen"), anzahlungTxt);
    ihrZeichenField = lineField(QStringLiteral("ihrZeichenField"), this);
    unserZeichenField = lineField(QStringLiteral("unserZeichenField"), this);
    bemerkField = lineField(QStringLiteral("bemerkField"), this);
    shopIdField = lineField(QStringLiteral("shopIdField"), this);
    addRow(QStringLiteral("Ihr Zeichen"), ihrZeichenField);
    addRow(QStringLiteral("Unser Zeichen"), unserZeichenField);
    addRow(QStringLiteral("Bemerkung"), bemerkField);
    addRow(QStringLiteral("Shop-Bestell-Nr."), shopIdField);
    columns->addLayout(right, 1);

    auto *flags = new QGroupBox(QStringLiteral("Merkmale"), this);
    auto *flagGrid = new QGridLayout(flags);
    gebuchtCheck = checkBox(QStringLiteral("Gebucht"), QStringLiteral("gebuchtCheck"), this);
    lagerSubCheck = checkBox(QStringLiteral("Vom Lager abgebucht"), QStringLiteral("lagerSubCheck"), this);
    lagerAddCheck = checkBox(QStringLiteral("Zum Lager zugebucht"), QStringLiteral("lagerAddCheck"), this);
    erledigtCheck = checkBox(QStringLiteral("Erledigt"), QStringLiteral("erledigtCheck"), this);
    gedrucktCheck = checkBox(QStringLiteral("Gedruckt"), QStringLiteral("gedrucktCheck"), this);
    faxCheck = checkBox(QStringLiteral("Gefaxt"), QStringLiteral("faxCheck"), this);
    emailCheck = checkBox(QStringLiteral("E-Mail"), QStringLiteral("emailCheck"), this);
    autorBezahltCheck = checkBox(QStringLiteral("Autor bezahlt"), QStringLiteral("autorBezahltCheck"), this);
    vertreterBezahltCheck =
        checkBox(QStringLiteral("Vertreter bezahlt"), QStringLiteral("vertreterBezahltCheck"), this);
    int f = 0;
    for (QCheckBox *c : {gebuchtCheck, lagerSubCheck, lagerAddCheck, erledigtCheck, gedrucktCheck, faxCheck,
                         emailCheck, autorBezahltCheck, vertreterBezahltCheck}) {
        // Three flags to a row in the order of the list: the fifth, gedrucktCheck with f = 4, goes
        // to row 1, column 1.
        flagGrid->addWidget(c, f / 3, f % 3);
        ++f;
    }
    // The flags go under the kinds, beside the fields, so that the dialog
    // with its buttons fits a 1366×768 screen.
    leftColumn->addWidget(flags);
    leftColumn->addStretch(1);
    fields()->addLayout(columns);
    buildWetlinBox();
    textView = new QTextEdit(this);
    textView->setObjectName(QStringLiteral("textView"));
    textView->setMinimumHeight(80);
    fields()->addWidget(textView);
    auto *bottom = new QHBoxLayout;
    createTimeTxt = namedLabel(QStringLiteral("createTimeTxt"), this);
    anhangButton = new QPushButton(this);
    anhangButton->setObjectName(QStringLiteral("anhangButton"));
    anhangButton->setAutoDefault(false);
    connect(anhangButton, &QPushButton::clicked, this, [this] { openAnhang(); });
    bottom->addWidget(createTimeTxt, 1);
    bottom->addWidget(anhangButton);
    fields()->addLayout(bottom);
}

// ---------------------------------------------------------------- opening

bool ClEditFaktur::prepare(qint64 index, qint64 dispPos, bool isNew, bool hasNext)
{
    if (index < 0 || index >= store_->count())
        return false;
    // The position is needed before setFields, since the window title and the PDF paths are worked
    // out from edit_pos.
    edit_pos = index;
    disp_pos = dispPos;
    newEntry = isNew;
    showNextButton = isNew || hasNext;
    // A copy of the record, edited apart from the store until collectData writes it back. The
    // dictionary on the next line is the document's own, so changes to it are there at once and
    // Cancel has to undo them.
    last = store_->fakt(index);
    aktDic = store_->faktDic(index);
    // Taken before any field is read, so that collectData can tell whether the record differs from
    // the state at opening.
    crc = digestOf(last);
    exitButton = ExitOk;
    setFields();
    // The copy Cancel restores; a dialog driven without its modal run takes it here.
    orgDic = deepCopyDictionary(aktDic);
    dialogIsOpen = true;
    return true;
}

int ClEditFaktur::openEditFakt(qint64 index, qint64 dispPos, bool isNew, bool hasNext)
{
    if (!prepare(index, dispPos, isNew, hasNext))
        return ExitCancel;
    // prepare marks the dialog as open for use without a modal run. The mark is taken back here so
    // that openDialog begins with a closed dialog.
    dialogIsOpen = false;
    return openDialog(true);
}

void ClEditFaktur::setFields()
{
    // Marks that the widgets are being filled by the program and not by the user; it is cleared at
    // the end of the method.
    filling_ = true;
    const Dict d = aktDic;
    showDates();
    // The last kind's check box is not offered. Its tick still follows the stored date, so
    // readFields keeps that date.
    check_tab[kKinds - 1]->hide();
    createTimeTxt->setText(fmt("Erstellt: %@ %@ Geändert: %@ %@", dateText(dicDate(d, QStringLiteral("CreateTime")), 1),
                               timeText(dicDate(d, QStringLiteral("CreateTime")), 0),
                               dateText(dicDate(d, QStringLiteral("ChangeTime")), 1),
                               timeText(dicDate(d, QStringLiteral("ChangeTime")), 0)));
    valutaCheck->setChecked(dicHas(d, faktkey::kValutaDate));
    if (dicHas(d, faktkey::kValutaDate))
        valutaDate->setDateValue(dicDate(d, faktkey::kValutaDate));
    remindCheck->setChecked(dicHas(d, kRemind));
    if (dicHas(d, kRemind))
        remindDate->setDateValue(dicDate(d, kRemind));
    // Both pickers and their weekday labels are shown only while their box is ticked; setValuta
    // and setReminder keep to the same rule after a click.
    for (ClMyDatePicker *p : {valutaDate, remindDate}) {
        const bool on = p == valutaDate ? valutaCheck->isChecked() : remindCheck->isChecked();
        p->setVisible(on);
        p->weekdayTxt->setVisible(on);
    }
    // An interval of 0 is shown as an empty field, and fieldNumber turns the empty field back into
    // 0 on storing.
    intervalField->setText(dicLong(d, faktkey::kInterval) == 0 ? QString()
                                                               : QString::number(dicLong(d, faktkey::kInterval)));
    // Holds the row within the four entries from "Tage" (0) to "Jahre" (3), so the popup has a
    // valid selection whatever number is stored.
    intervalPopup->setCurrentIndex(int(qBound<qint64>(0, dicLong(d, faktkey::kIntervalUnit), qint64(3))));
    // A number of 0 means none and leaves the field empty, the counterpart of fieldNumber in
    // readFields.
    const auto number = [](qint64 n) { return n == 0 ? QString() : QString::number(n); };
    rechNrField->setText(number(last.fRech_nr()));
    faktNrField->setText(number(last.fFakt_nr()));
    buchNrField->setText(number(last.fBuch_nr()));
    // Number and name are shown only if the linked contact is found. Neither is read back, so this
    // editor cannot change the customer.
    const Dict person = faktcontacts::persDicForLink(last.fPersLink());
    kundNrField->setText(person ? FakturDicView(d).kundenNr() : QString());
    kundeNameTxt->setText(person ? dicString(d, faktkey::kName) : QStringLiteral("---- Kein Kunde/Lieferant ----"));
    gebuchtCheck->setChecked(last.flag(kGebucht));
    lagerSubCheck->setChecked(last.flag(kLagerSub));
    lagerAddCheck->setChecked(last.flag2(kLagerAdd));
    erledigtCheck->setChecked(last.flag(kErledigt));
    gedrucktCheck->setChecked(last.flag(kGedruckt));
    faxCheck->setChecked(last.flag(kGefaxt));
    emailCheck->setChecked(last.flag(kEMail));
    autorBezahltCheck->setChecked(last.flag(kAutorBez));
    vertreterBezahltCheck->setChecked(last.flag(kBagBezahlt));
    rabattCheck->setChecked(last.flag(kRabatt));
    rabattField->setText(decimalText(FakturDicView(d).rabProz()));
    rabattField->setVisible(last.flag(kRabatt));
    rabattTxt->setVisible(last.flag(kRabatt));
    nettoSumTxt->setText(amountText(last.fSum_netto(), QString(), true));
    bruttoSumTxt->setText(amountText(last.fSum_brutto(), QString(), true));
    anzahlungTxt->setText(amountText(ClFaktur::sumAnzahlung(d), QString(), true));
    ihrZeichenField->setText(FakturDicView(d).ihrZeichen());
    unserZeichenField->setText(FakturDicView(d).unsZeichen());
    bemerkField->setText(dicString(d, faktkey::kRemark));
    shopIdField->setText(FakturDicView(d).orderId());
    fillTextDocument(*textView->document(), darkModeText(dicAttrString(d, faktkey::kInfo)));
    showAnhangCount();
    calNamePopup->clear();
    // "Standard" must stay the first entry: readFields takes row 0 as no calendar of its own and
    // removes the stored name.
    calNamePopup->addItem(QStringLiteral("Standard"), 0);
    const QString calendar = dicString(d, faktkey::kCalendarName);
    fillCalendarMenu(calNamePopup, calendar.isEmpty() ? QStringLiteral("Standard") : calendar, true);
    if (dicHas(d, faktkey::kFertigBisDate))
        fertigDate->setDateValue(dicDate(d, faktkey::kFertigBisDate));
    else
        fertigDate->setDayNumber(0);
    // Templates 0 and 2 are left out, as their pickers belong to the kinds and were filled by
    // showDates. Day 0 stands for an empty picker and removes the key on storing.
    for (int i = 0; i < kWetlinTemplates; ++i)
        if (kWetlinDateKeys[i]) {
            if (dicHas(d, wetlinDateKey(i)))
                wetlinDates[size_t(i)]->setDateValue(dicDate(d, wetlinDateKey(i)));
            else
                wetlinDates[size_t(i)]->setDayNumber(0);
        }
    bemerkField->setFocus();
    setWindowTitle(fmt("%@ %@", kindName(store_->formArtArray(), last.fStatus()), store_->faktNrText(edit_pos)));
    filling_ = false;
}

// Builds the e-mail button with its menu and the pickers of the templates' dates. Afterwards
// wetlinDates has a picker for each template, either its own or one shared with a kind, so
// stampWetlinDate can use the index without a null test.
void ClEditFaktur::buildWetlinBox()
{
    wetlinBox = new QGroupBox(QStringLiteral("Status-E-Mails"), this);
    wetlinBox->setObjectName(QStringLiteral("wetlinBox"));
    auto *grid = new QGridLayout(wetlinBox);
    auto *button = new QToolButton(wetlinBox);
    button->setObjectName(QStringLiteral("wetlinButton"));
    button->setText(QStringLiteral("E-Mail senden"));
    button->setPopupMode(QToolButton::InstantPopup);
    wetlinMenu = new QMenu(button);
    wetlinMenu->setObjectName(QStringLiteral("wetlinMenu"));
    QMenu *editMenu = nullptr;
    // Tags 0 to 7 send a template, 100 to 107 edit its text: 103 gets the title of template 3 with
    // " …" added. 100 must come before the other edit tags, because it creates the submenu they
    // are added to.
    for (int tag : {0, 1, 2, 3, 4, 5, 6, 7, 100, 101, 102, 103, 104, 105, 106, 107}) {
        const QString title = statusMailTitle(tag % 100);
        if (tag == 100)
            editMenu = wetlinMenu->addMenu(QStringLiteral("E-Mail-Texte bearbeiten"));
        QAction *item = (tag < 100 ? wetlinMenu : editMenu)->addAction(tag < 100 ? title : title + QStringLiteral(" …"));
        item->setObjectName(QStringLiteral("wetlinEmail%1").arg(tag));
        connect(item, &QAction::triggered, this, [this, tag] { wetlinEmail(tag); });
    }
    button->setMenu(wetlinMenu);
    grid->addWidget(button, 0, 0);
    int cell = 0;
    for (int i = 0; i < kWetlinTemplates; ++i) {
        if (!kWetlinDateKeys[i]) {
            // The same widget as the kind's date and not a second one, so a date stamped by an
            // e-mail is the one readFields stores for that kind.
            wetlinDates[size_t(i)] = date_tab[size_t(i)];
            continue;
        }
        // The widget takes the key's name with a small first letter: "AngebotRemindDate" becomes
        // "angebotRemindDate".
        QString name = wetlinDateKey(i);
        name[0] = name[0].toLower();
        wetlinDates[size_t(i)] = datePicker(name, nullptr, wetlinBox);
        // Three label and picker pairs to a row, below the button in row 0. Template 5 is the
        // fourth with its own picker (cell 3) and so stands in row 2, column 0.
        const int row = 1 + cell / 3, column = (cell % 3) * 2;
        grid->addWidget(new QLabel(statusMailTitle(i), wetlinBox), row, column);
        grid->addWidget(wetlinDates[size_t(i)], row, column + 1);
        ++cell;
    }
    fields()->addWidget(wetlinBox);
}

// Passes the click on to the hook together with this editor; without a hook the menu entry does
// nothing.
void ClEditFaktur::wetlinEmail(int tag)
{
    if (editFakturHooks().wetlinEmail)
        editFakturHooks().wetlinEmail(*this, tag);
}

// Sets the date of a template to today, in the widgets only. It reaches the record or the
// dictionary when readFields runs, so Cancel still drops it.
void ClEditFaktur::stampWetlinDate(int index)
{
    if (index < 0 || index >= kWetlinTemplates)
        return;
    wetlinDates[size_t(index)]->setDayNumber(todayDayNumber());
    if (!kWetlinDateKeys[index]) {
        // For templates 0 and 2 the kind must be ticked too, since readFields stores 0 for the
        // date of an unticked kind, whatever its picker shows.
        check_tab[size_t(index)]->setChecked(true);
        wetlinDates[size_t(index)]->setVisible(true);
    }
}

// A kind is ticked when its date is not 0, and its picker is hidden otherwise. The PDF button goes
// by the file alone, so it can stand beside an unticked kind; an empty file does not count.
void ClEditFaktur::showDates()
{
    for (int k = 0; k < kKinds; ++k) {
        const DayNumber day = last.dateOld(k);
        check_tab[k]->setChecked(day != 0);
        date_tab[k]->setVisible(day != 0);
        if (day != 0)
            date_tab[k]->setDayNumber(day);
        const QFileInfo pdf(pdfPath(k));
        pdf_tab[k]->setVisible(pdf.isFile() && pdf.size() > 0);
    }
}

void ClEditFaktur::showAnhangCount()
{
    anhangButton->setText(countText(qint64(dicObject(aktDic, QStringLiteral("AnhangArray")).toArray().count()),
                                    QStringLiteral("Anhang"), QStringLiteral("Anhänge")));
}

// Looks for the PDF under the present title first, then under the earlier ones. If none exists it
// returns the present path, so callers must check for the file themselves; openPdf names that path
// in its message.
QString ClEditFaktur::pdfPath(int kind) const
{
    QString folder = firmState.pdfFolder;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QString path = folder + titleFileName(fakturTitle(*store_, edit_pos, kind), QStringLiteral("pdf"));
    if (QFileInfo::exists(path))
        return path;
    // A PDF filed under the name the title had before.
    for (const QString &title : fakturEarlierTitles(*store_, edit_pos, kind)) {
        const QString earlier = folder + titleFileName(title, QStringLiteral("pdf"));
        if (QFileInfo::exists(earlier))
            return earlier;
    }
    return path;
}

// ---------------------------------------------------------------- actions

void ClEditFaktur::changeFormArt(int kind)
{
    if (kind < 0 || kind >= kKinds)
        return;
    // Goes by the date in the record, not by the box, which the click has already switched. A date
    // that is set is cleared, otherwise today is entered, unless a credit note, invoice or
    // reminder lacks its invoice number.
    if (last.dateOld(kind) != 0) {
        last.setDateOld(kind, 0);
    } else if ((kind == kGutschrift || isInvoiceOrReminder(kind)) && last.fRech_nr() == 0) {
        // An invoice date needs the invoice number it was issued under.
        errorBox(QStringLiteral("||Bitte den Status im Formular-Fenster umstellen"));
    } else {
        last.setDateOld(kind, todayDayNumber());
    }
    // Sets the box from the record again. After a refusal the click has left it ticked although no
    // date was entered.
    check_tab[kind]->setChecked(last.dateOld(kind) != 0);
    date_tab[kind]->setVisible(last.dateOld(kind) != 0);
    if (last.dateOld(kind) != 0)
        date_tab[kind]->setDayNumber(last.dateOld(kind));
}

void ClEditFaktur::changeRabatt()
{
    // The flag is taken over at the click, and readFields does not read this box again. Ticking it
    // from code therefore needs a call of changeRabatt as well.
    last.setFlag(kRabatt, rabattCheck->isChecked());
    rabattField->setVisible(rabattCheck->isChecked());
    rabattTxt->setVisible(rabattCheck->isChecked());
}

void ClEditFaktur::setValuta()
{
    const bool on = valutaCheck->isChecked();
    if (on) {
        // Proposes the document's due date, or today if none can be worked out. The proposal
        // stands in the picker only and enters the dictionary with readFields.
        const std::optional<Date> due = store_->fakturDueDate(aktDic, last, false);
        valutaDate->setDateValue(due ? *due : nowDate());
    } else {
        aktDic.remove(faktkey::kValutaDate);
    }
    valutaDate->setVisible(on);
    valutaWeekdayTxt->setVisible(on);
}

void ClEditFaktur::setReminder()
{
    const bool on = remindCheck->isChecked();
    // Ticking the box starts at today. The dictionary is left alone here; readFields enters or
    // removes the key.
    if (on)
        remindDate->setDayNumber(todayDayNumber());
    remindDate->setVisible(on);
    remindWeekdayTxt->setVisible(on);
}

void ClEditFaktur::openPdf(int kind)
{
    const QString path = pdfPath(kind);
    // The button was shown when the dialog was filled, and the file may have been moved or deleted
    // since, so it is checked again before opening.
    if (!QFileInfo(path).isFile()) {
        errorBox(fmt("%@\nist nicht (mehr) vorhanden.", path));
        return;
    }
    platform::workspace().openFile(path);
}

void ClEditFaktur::openAnhang()
{
    if (ClAnhangBox *box = editorfields::theAnhangBox())
        box->openAnhangBox(dicArray(aktDic, QStringLiteral("AnhangArray")), dicLong(aktDic, reckey::kLink),
                           editorfields::attachmentFolder(), QStringLiteral("F"), QStringLiteral("Faktur-Anhänge verwalten"));
    // The attachment box works on the document's own array, so the count on the button is taken
    // anew once it returns.
    showAnhangCount();
}

// ---------------------------------------------------------------- storing

void ClEditFaktur::readFields()
{
    // A second handle to the same dictionary, not a copy: what is set here is in the document at
    // once, even if collectData then refuses to store. Cancel restores it from orgDic.
    const Dict d = aktDic;
    if (valutaCheck->isChecked())
        setDicDate(d, faktkey::kValutaDate, valutaDate->dateValue());
    else
        d.remove(faktkey::kValutaDate);
    if (remindCheck->isChecked()) {
        // The time of an unchanged reminder day stays.
        const DayNumber day = remindDate->dayNumber();
        // A reminder stored for 14:30 keeps that time while its day stays the same; a new day or a
        // first reminder gets midnight.
        if (!dicHas(d, kRemind) || dayNumberOfDate(dicDate(d, kRemind)) != day)
            setDicDate(d, kRemind, midnightOf(day));
    } else {
        d.remove(kRemind);
    }
    for (int k = 0; k < kKinds; ++k) {
        const DayNumber day = check_tab[k]->isChecked() ? date_tab[k]->dayNumber() : 0;
        last.setDateOld(k, day);
        // The status only ever rises here, to the highest kind with a date: from status 1 with
        // dates for kinds 2 and 4 it goes to 2 and then to 4. Taking a date away does not lower
        // it.
        if (day != 0 && k > last.fStatus())
            last.setFStatus(qint16(k));
    }
    last.setFFakt_nr(fieldNumber(faktNrField));
    last.setFRech_nr(fieldNumber(rechNrField));
    last.setFBuch_nr(fieldNumber(buchNrField));
    FakturDicView(d).setRabProz(parseDecimal(rabattField->text()));
    setDicLong(d, faktkey::kInterval, fieldNumber(intervalField));
    setDicLong(d, faktkey::kIntervalUnit, intervalPopup->currentIndex());
    setDicString(d, faktkey::kIhrZeichen, ihrZeichenField->text());
    setDicString(d, faktkey::kUnsZeichen, unserZeichenField->text());
    setDicString(d, faktkey::kRemark, bemerkField->text());
    setDicString(d, faktkey::kOrderId, shopIdField->text());
    const AttrString info = attrStringOfDocument(*textView->document());
    // A text without characters removes the key, so an empty note is not kept for its formatting
    // alone.
    if (info.text.isEmpty())
        d.remove(QStringLiteral("Info"));
    else
        d.insert(QStringLiteral("Info"), Value(info));
    last.setFlag(kGebucht, gebuchtCheck->isChecked());
    last.setFlag(kLagerSub, lagerSubCheck->isChecked());
    last.setFlag2(kLagerAdd, lagerAddCheck->isChecked());
    last.setFlag(kErledigt, erledigtCheck->isChecked());
    last.setFlag(kGedruckt, gedrucktCheck->isChecked());
    last.setFlag(kGefaxt, faxCheck->isChecked());
    last.setFlag(kEMail, emailCheck->isChecked());
    last.setFlag(kAutorBez, autorBezahltCheck->isChecked());
    last.setFlag(kBagBezahlt, vertreterBezahltCheck->isChecked());
    const QString calendar = calNamePopup->currentText();
    // The first row or an empty name means the standard calendar, which is stored as a missing
    // key.
    if (calNamePopup->currentIndex() <= 0 || calendar.isEmpty())
        d.remove(faktkey::kCalendarName);
    else
        setDicStr(d, faktkey::kCalendarName, calendar);
    if (fertigDate->dayNumber() != 0)
        setDicDate(d, faktkey::kFertigBisDate, fertigDate->dateValue());
    else
        d.remove(faktkey::kFertigBisDate);
    for (int i = 0; i < kWetlinTemplates; ++i)
        if (kWetlinDateKeys[i]) {
            // An unchanged day keeps its stored time, so that an untouched
            // editor saves nothing.
            const DayNumber day = wetlinDates[size_t(i)]->dayNumber();
            if (day == 0)
                d.remove(wetlinDateKey(i));
            else if (!dicHas(d, wetlinDateKey(i)) || dayNumberOfDate(dicDate(d, wetlinDateKey(i))) != day)
                setDicDate(d, wetlinDateKey(i), wetlinDates[size_t(i)]->dateValue());
        }
}

// Takes the fields over and stores the document. 0 means stored or nothing to store and lets the
// dialog close; 1 keeps it open so that the user can correct the entry.
int ClEditFaktur::collectData()
{
    const quint64 t0 = msTimer();
    readFields();
    // Needs the record as it was beside the edited one, so it has to run after readFields and
    // before the store's record is overwritten. The duplicate checks follow it and see its result.
    ClFaktur::keepFaktNumberYear(store_->fakt(edit_pos), last, aktDic);
    if (const auto message = duplicateFaktNrMessage(*store_, edit_pos, last, aktDic)) {
        errorBox(*message);
        return 1;
    }
    if (const auto message = duplicateRechNrMessage(*store_, edit_pos, last)) {
        errorBox(*message);
        return 1;
    }
    if (g.debug)
        protocolLog("EditFakt.collectData: %lld ms", qint64(msTimer() - t0));
    const Dict d = aktDic;
    // An untouched document is left as it is, without a new change mark. A deleted one is stored
    // even if nothing was edited, since saving is what brings it back.
    if (!last.deleted() && digestOf(last) == crc && !recordChanged())
        return 0;
    // The index of the dictionary belongs to the store. The working copy still has the one from
    // opening, so the store's present value is kept across the assignment.
    const qint32 dicIdx = store_->fakt(edit_pos).fDicIdx();
    store_->fakt(edit_pos) = last;
    store_->fakt(edit_pos).setFDicIdx(dicIdx);
    updateFakturReminder(*store_, d, edit_pos);
    ClFaktur::calcFakturPeriod(d);
    const qint64 size = archivedLength(Value(d));
    if (size > kMaxSyncSize &&
        askBox(fmt("Achtung!\nDer Datensatz ist größer als 2 MB (%ld Bytes). Er kann im Netzwerk nicht "
                   "synchronisiert werden.",
                   size),
               QStringLiteral("Zurück"), QString(), QStringLiteral("Macht nichts")) == 1)
        return 1;
    setDicLong(d, faktkey::kDataSize, size);
    store_->markFakturChanged(d);
    // Saving brings a deleted document back.
    store_->fakt(edit_pos).setDeleted(false);
    // The working copy has to lose the mark too. Otherwise a later collectData would find it
    // deleted, store again without need and write the mark back.
    last.setDeleted(false);
    d.remove(reckey::kDeleted);
    // The stored state becomes the new base of comparison; it is taken after the deleted mark is
    // cleared, so the digest fits the record as stored.
    crc = digestOf(last);
    if (fakturOutputHooks().redrawList)
        fakturOutputHooks().redrawList();
    // An open document window is given the position so that it goes by the stored record. The cast
    // gives null when no such window is open.
    if (auto *window = qobject_cast<ClFormular *>(dicObject(d, kFakturOpenDialogKey).toObject()))
        window->setF_pos(edit_pos);
    return 0;
}

// ok, next and previous all store first and leave the dialog only on 0. After a refusal the base
// method is not called and the user stays in the editor.
void ClEditFaktur::ok()
{
    if (collectData() == 0)
        ClDialog::ok();
}

void ClEditFaktur::next()
{
    if (collectData() == 0)
        ClDialog::next();
}

void ClEditFaktur::previous()
{
    if (collectData() == 0)
        ClDialog::previous();
}

void ClEditFaktur::cancel()
{
    // The very dictionary, as it was: the document window keeps holding it.
    if (aktDic && orgDic) {
        // Taken before the restore, because orgDic holds the window entry as it was at opening and
        // would bring back an outdated one or none.
        const Value window = aktDic.value(kFakturOpenDialogKey);
        editorfields::restoreInPlace(aktDic, orgDic);
        if (window.kind() != Value::Kind::Null)
            aktDic.insert(kFakturOpenDialogKey, window);
    }
    ClDialog::cancel();
}

// The entry is read before the base method runs and put back afterwards. If the document had no
// window there is nothing to put back.
void ClEditFaktur::closeWin()
{
    // "OpenDialog" of a document names its window, not this editor.
    const Value window = aktDic ? aktDic.value(kFakturOpenDialogKey) : Value();
    ClDialog::closeWin();
    if (aktDic && window.kind() != Value::Kind::Null)
        aktDic.insert(kFakturOpenDialogKey, window);
}

// ---------------------------------------------------------------- walking the list

int editFakturHeader(ClFaktur *store, ClBase *list, qint64 index, qint64 dispPos, bool isNew,
                     const std::function<void()> &newDocument)
{
    int firstExit = ClDialog::ExitCancel;
    bool first = true;
    // The record keeps its index while the editor is open.
    const bool wasOpen = store->dialogIsOpen;
    // The earlier value is put back on both ways out, so a caller that had already set the flag
    // finds it unchanged.
    store->dialogIsOpen = true;
    for (;;) {
        const qsizetype rows = list ? list->numberOfRows() : 0;
        auto *window = qobject_cast<QWidget *>(dicObject(store->faktDic(index), kFakturOpenDialogKey).toObject());
        ClEditFaktur editor(store, window);
        // Only the first pass can be for a new document; the rows reached afterwards already
        // exist. Next is offered while a row follows: with 5 rows, position 3 has one and position
        // 4 has none.
        const int exit = editor.openEditFakt(index, dispPos, isNew && first, list && dispPos + 1 < rows);
        // The caller learns how the first document was left. If it was stored with Next and the
        // second is cancelled, the result is still ExitNext.
        if (first)
            firstExit = exit;
        const bool wasNew = isNew && first;
        first = false;
        if (exit != ClDialog::ExitNext && exit != ClDialog::ExitPrevious)
            break;
        // Next on a new document asks for another new one instead of going to the neighbouring
        // row. The flag is put back first, so newDocument starts with the store as the caller had
        // it.
        if (exit == ClDialog::ExitNext && wasNew) {
            store->dialogIsOpen = wasOpen;
            if (newDocument)
                newDocument();
            return firstExit;
        }
        const qint64 to = exit == ClDialog::ExitNext ? dispPos + 1 : dispPos - 1;
        // Previous on the first row gives -1 and ends the walk, as does a missing list. The rows
        // are counted again because storing may have redrawn the list.
        if (!list || to < 0 || to >= list->numberOfRows())
            break;
        list->unmarkRow(dispPos);
        list->markRow(to, true);
        dispPos = to;
        // The display row and the record index are different things; a sorted or filtered list
        // need not have them in the same order, so the index is looked up for each new row.
        index = list->recordIndexOfRow(to);
    }
    store->dialogIsOpen = wasOpen;
    return firstExit;
}

} // namespace orv
