/*
 * Builds the contact editor's window with its four tabs and fills it from a record. The
 * constructor creates the widgets once, and each openPerson binds a record, settles which address
 * entry is shown, fills the fields and only then runs the dialog. The methods share aktDic, the
 * record being edited, and adrIdx, the index of the shown entry in its address array. Most fields
 * here only display values, but the popups for print format and additional text write their choice
 * into aktDic immediately.
 */
#include "contacts/ui/ClEditPerson.h"
#include "core/text/CountText.h"

#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "contacts/PersonSecretText.h"
#include "contacts/ui/PersonMenus.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/locale/Localizable.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/text/DarkModeText.h"
#include "core/text/Format.h"
#include "core/time/ClDate.h"
#include "core/time/DateText.h"
#include "core/ui/RecordMenus.h"
#include "documents/ClFaktur.h"
#include "framework/AttachmentFiles.h"
#include "framework/GroupFunctions.h"
#include "framework/ui/ClAnhangBox.h"
#include "framework/ui/ClMyDatePicker.h"
#include "framework/ui/ClMyImageView.h"
#include "framework/ui/ClMyTextView.h"
#include "framework/ui/EditorFields.h"
#include "framework/ui/TypedNumberField.h"
#include "framework/ui/EditorRegistry.h"
#include "output/RichTextDocument.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTextDocument>

namespace orv {

using namespace editorfields;

// One shared object for all callers, created at the first call. It is returned by reference, so
// whatever is set in it stays for the rest of the run.
EditPersonServices &editPersonServices()
{
    static EditPersonServices services;
    return services;
}

ClEditPerson::ClEditPerson(QWidget *parent) : ClRecordEditor(QStringLiteral("EditPerson"), parent) { buildWindow(); }

ClEditPerson::~ClEditPerson() = default;

void ClEditPerson::buildWindow()
{
    setWindowTitle(QStringLiteral("Personendaten"));
    auto *top = new QHBoxLayout;
    ansprechpartnerPopup = named<QComboBox>(this, "ansprechpartnerPopup");
    // The fixed items at the end: a separator, a new contact person, the list.
    ansprechpartnerPopup->addItem(QStringLiteral("------------------------"), kSeparatorItem);
    ansprechpartnerPopup->addItem(QStringLiteral("Neuer Ansprechpartner"), kNewEntryItem);
    ansprechpartnerPopup->addItem(QStringLiteral("Ansprechpartner bearbeiten …"), kEntryListItem);
    ansprechpartnerPopup->addItem(QStringLiteral("------------------------"), kSeparatorItem);
    top->addWidget(new QLabel(QStringLiteral("Adresse:"), this));
    top->addWidget(ansprechpartnerPopup, 1);
    kundenNr = lineField(this, "kundenNr");
    top->addWidget(new QLabel(QStringLiteral("Kundennummer:"), this));
    top->addWidget(kundenNr);
    inaktivCheck = checkField(this, "inaktivCheck", QStringLiteral("Inaktiv"));
    top->addWidget(inaktivCheck);
    fields()->addLayout(top);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("tabs"));
    // A page taller than a small screen leaves scrolls instead of squeezing its fields.
    tabs_->addTab(scrolledPage(buildAddressPage()), QStringLiteral("Adresse"));
    tabs_->addTab(scrolledPage(buildTermsPage()), QStringLiteral("Konditionen"));
    tabs_->addTab(scrolledPage(buildBankPage()), QStringLiteral("Bank und E-Rechnung"));
    tabs_->addTab(scrolledPage(buildInfoPage()), QStringLiteral("Info"));
    fields()->addWidget(tabs_, 1);

    addRecordFooter();

    // The activated signal comes only from a choice by the user, so filling the menu from code
    // does not switch the entry.
    connect(ansprechpartnerPopup, &QComboBox::activated, this, [this](int index) {
        // An address entry carries its index, zero or higher, as item data, and the two commands
        // are recognised by their own tags first. Any other item ends in the last branch, which
        // sets the menu anew, because the popup has already jumped to the item that was clicked.
        const qint64 tag = ansprechpartnerPopup->itemData(index).toLongLong();
        if (tag == kNewEntryItem)
            newAnsprechpartner();
        else if (tag == kEntryListItem)
            ansprechpartnerAnpassen();
        else if (tag >= 0)
            changeAdrIdx(tag);
        else
            setAnsperchpartnerMenu();
    });
    resize(860, 640);
}

QWidget *ClEditPerson::buildAddressPage()
{
    auto *page = new QWidget(this);
    auto *form = new QGridLayout(page);
    // The helper lambdas below share this counter by reference. The label takes row and the field
    // beside it takes row++, so both land in the same line, and the order of the calls is the
    // order on the page.
    int row = 0;
    titelComboBox = named<QComboBox>(page, "titelComboBox");
    titelComboBox->setEditable(true);
    // A title typed by hand stays in the edit line and is not added to the menu when Enter is
    // pressed.
    titelComboBox->setInsertPolicy(QComboBox::NoInsert);
    titelComboBox->addItem(QStringLiteral("------------------------"));
    titelComboBox->addItem(QStringLiteral("Anpassen..."));
    firmaCheck = checkField(page, "firmaCheck", QStringLiteral("Firma"));
    syncAbCheck = checkField(page, "syncAbCheck", QStringLiteral("Adressbuch"));
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(titelComboBox, 1);
    titleRow->addWidget(firmaCheck);
    titleRow->addWidget(syncAbCheck);
    form->addWidget(new QLabel(QStringLiteral("Anrede/Titel:"), page), row, 0);
    form->addLayout(titleRow, row++, 1);

    const auto nameLine = [&](int line, QWidget **box, QWidget **twoBox, QLineEdit **one, QLineEdit **first,
                              QLineEdit **last) {
        auto *holder = new QWidget(page);
        auto *h = new QHBoxLayout(holder);
        h->setContentsMargins(0, 0, 0, 0);
        *box = new QWidget(holder);
        (*box)->setObjectName(fmt("nameBox%ld", line));
        auto *b1 = new QHBoxLayout(*box);
        b1->setContentsMargins(0, 0, 0, 0);
        *one = lineField(*box, line == 1 ? "firmenname" : "zusatz2");
        b1->addWidget(*one);
        *twoBox = new QWidget(holder);
        (*twoBox)->setObjectName(fmt("vorNachBox%ld", line));
        auto *b2 = new QHBoxLayout(*twoBox);
        b2->setContentsMargins(0, 0, 0, 0);
        *first = lineField(*twoBox, line == 1 ? "vorname1" : "vorname2");
        (*first)->setPlaceholderText(QStringLiteral("Vorname"));
        *last = lineField(*twoBox, line == 1 ? "nachname1" : "nachname2");
        (*last)->setPlaceholderText(QStringLiteral("Nachname"));
        b2->addWidget(*first);
        b2->addWidget(*last);
        h->addWidget(*box, 1);
        h->addWidget(*twoBox, 1);
        auto *sw = buttonField(holder, line == 1 ? "switchFields1" : "switchFields2", QStringLiteral("⇄"));
        sw->setToolTip(QStringLiteral("Zwischen einem Feld und Vor-/Nachname umschalten"));
        h->addWidget(sw);
        // The line number is captured by value, because the click comes long after this helper and
        // its parameters are gone.
        connect(sw, &QPushButton::clicked, this, [this, line] { line == 1 ? switchFields1() : switchFields2(); });
        form->addWidget(new QLabel(fmt("Name %ld:", line), page), row, 0);
        form->addWidget(holder, row++, 1);
    };
    nameLine(1, &nameBox1, &vorNachBox1, &firmenname, &vorname1, &nachname1);
    nameLine(2, &nameBox2, &vorNachBox2, &zusatz2, &vorname2, &nachname2);

    // Labels are read as UTF-8 because they contain umlauts and ß, as in "Straße:".
    const auto add = [&](const char *label, QWidget *w) {
        form->addWidget(new QLabel(QString::fromUtf8(label), page), row, 0);
        form->addWidget(w, row++, 1);
    };
    positionField = lineField(page, "positionField");
    abteilungField = lineField(page, "abteilungField");
    auto *posRow = new QWidget(page);
    auto *posLayout = new QHBoxLayout(posRow);
    posLayout->setContentsMargins(0, 0, 0, 0);
    posLayout->addWidget(positionField);
    posLayout->addWidget(new QLabel(QStringLiteral("Abteilung:"), posRow));
    posLayout->addWidget(abteilungField);
    add("Position:", posRow);
    strasse = lineField(page, "strasse");
    add("Straße:", strasse);
    plz = lineField(page, "plz");
    ort = lineField(page, "ort");
    land = lineField(page, "land");
    auto *ortRow = new QWidget(page);
    auto *ortLayout = new QHBoxLayout(ortRow);
    ortLayout->setContentsMargins(0, 0, 0, 0);
    plz->setMaximumWidth(90);
    ortLayout->addWidget(plz);
    ortLayout->addWidget(ort, 1);
    ortLayout->addWidget(land);
    auto *mapButton = buttonField(ortRow, "callGoogleMaps", QStringLiteral("Karte"));
    ortLayout->addWidget(mapButton);
    add("PLZ/Ort/Land:", ortRow);

    // Adds a line whose field has a button at its right. The action is a pointer to a method
    // without parameters, so the checked flag of the clicked signal is simply dropped.
    const auto withButton = [&](const char *label, QLineEdit *field, const char *button, const QString &title,
                                void (ClEditPerson::*action)()) {
        auto *w = new QWidget(page);
        auto *l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        // The field was created as a child of the page, and adding it to this layout moves it into
        // the holder widget, so field and button can be placed as one.
        l->addWidget(field, 1);
        auto *b = buttonField(w, button, title);
        l->addWidget(b);
        connect(b, &QPushButton::clicked, this, action);
        add(label, w);
    };
    tel = lineField(page, "tel");
    withButton("Telefon:", tel, "dialTel", QStringLiteral("Wählen"), &ClEditPerson::dialTel);
    fax = lineField(page, "fax");
    add("Fax:", fax);
    mobil = lineField(page, "mobil");
    withButton("Mobil:", mobil, "dialMobil", QStringLiteral("Wählen"), &ClEditPerson::dialMobil);
    privat = lineField(page, "privat");
    withButton("Privat:", privat, "dialPrivat", QStringLiteral("Wählen"), &ClEditPerson::dialPrivat);
    email = lineField(page, "email");
    withButton("E-Mail:", email, "sendEmail", QStringLiteral("Mail"), &ClEditPerson::sendEmail);
    rechEmail = lineField(page, "rechEmail");
    add("Rechnungs-E-Mail:", rechEmail);
    website = lineField(page, "website");
    withButton("Website:", website, "callWebsite", QStringLiteral("Öffnen"), &ClEditPerson::callWebsite);
    ihrZeichen = lineField(page, "ihrZeichen");
    add("Ihr Zeichen:", ihrZeichen);
    anrede = lineField(page, "anrede");
    auto *anredeRow = new QWidget(page);
    auto *anredeLayout = new QHBoxLayout(anredeRow);
    anredeLayout->setContentsMargins(0, 0, 0, 0);
    anredeLayout->addWidget(anrede, 1);
    auto *createButton = buttonField(anredeRow, "createAnrede", QStringLiteral("Erzeugen"));
    anredeLayout->addWidget(createButton);
    add("Briefanrede:", anredeRow);
    birthDate = dateField(page, "birthDate");
    add("Geburtstag:", birthDate);
    lieferKdNrTxt = new QLabel(QStringLiteral("Adresse von Kunden-Nr.:"), page);
    lieferKdNrTxt->setObjectName(QStringLiteral("lieferKdNrTxt"));
    lieferKdNrField = lineField(page, "lieferKdNrField");
    // Placed by hand and not through add, which creates its label itself and keeps no pointer to
    // it. This label is a member and has to stay reachable.
    form->addWidget(lieferKdNrTxt, row, 0);
    form->addWidget(lieferKdNrField, row++, 1);

    imageView = new ClMyImageView(page);
    imageView->setObjectName(QStringLiteral("imageView"));
    imageView->setMinimumSize(128, 128);
    // The picture has a column of its own and spans the first six rows, so its height is shared
    // among them instead of stretching one row. The stretch in the next line gives spare width to
    // the fields.
    form->addWidget(imageView, 0, 2, 6, 1, Qt::AlignTop);
    form->setColumnStretch(1, 1);

    connect(titelComboBox, &QComboBox::activated, this, [this] { changeTitel(); });
    // The clicked signal is used because it does not fire when code sets the check mark, so
    // showing a record does not run setFirma. The option key is read at the moment of the click.
    connect(firmaCheck, &QCheckBox::clicked, this, [this] { setFirma(optionKeyDown()); });
    connect(syncAbCheck, &QCheckBox::clicked, this, [this] { syncAb(); });
    connect(mapButton, &QPushButton::clicked, this, [this] { callGoogleMaps(); });
    connect(createButton, &QPushButton::clicked, this, [this] { createAnrede(); });
    // Fires on Enter or when the field loses the focus, so the customer number is looked at when
    // it is complete and not after each keystroke.
    connect(lieferKdNrField, &QLineEdit::editingFinished, this, [this] { changeLieferKdNr(); });
    return page;
}

QWidget *ClEditPerson::buildTermsPage()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    zahlartPopup = named<QComboBox>(page, "zahlartPopup");
    zahlartPopup->addItem(QStringLiteral("------------------------"), qint64(kSeparatorItem));
    zahlartPopup->addItem(QStringLiteral("Zahlarten bearbeiten …"), qint64(kEntryListItem));
    form->addRow(QStringLiteral("Zahlart:"), zahlartPopup);
    preisPopup = named<QComboBox>(page, "preisPopup");
    // The position in this popup is itself the value of Fixpreis: 0 is no fixed price and 3 is "VK
    // 3". Items must not be reordered, nor others put in between.
    preisPopup->addItem(QStringLiteral("Kein Festpreis"));
    for (int i = 1; i <= 5; ++i)
        preisPopup->addItem(fmt("VK %ld", i));
    form->addRow(QStringLiteral("Preisstufe:"), preisPopup);
    rabatt = typedNumberField(page, "rabatt", TypedNumberKind::Percent);
    form->addRow(QStringLiteral("Rabatt %:"), rabatt);
    provisionTxt = new QLabel(QStringLiteral("Provision %:"), page);
    provisionTxt->setObjectName(QStringLiteral("provisionTxt"));
    provisionField = typedNumberField(page, "provisionField", TypedNumberKind::Percent);
    // The label names the field where a refused commission is reported.
    provisionTxt->setBuddy(provisionField);
    form->addRow(provisionTxt, provisionField);
    noMwstCheck = checkField(page, "noMwstCheck", QStringLiteral("Ohne Mehrwertsteuer"));
    form->addRow(QString(), noMwstCheck);
    rechPerMailCheck = checkField(page, "rechPerMailCheck", QStringLiteral("Rechnung per E-Mail"));
    form->addRow(QString(), rechPerMailCheck);
    formatPopup = named<QComboBox>(page, "formatPopup");
    form->addRow(QStringLiteral("Druckformat:"), formatPopup);
    zusatztextPopup = named<QComboBox>(page, "zusatztextPopup");
    form->addRow(QStringLiteral("Zusatztext:"), zusatztextPopup);
    statusPopup = named<QComboBox>(page, "statusPopup");
    // The position here is RechStatus plus 2, so "Kein Status" stands for -2, "Interessent" for -1
    // and "Angebot" for 0. A new status can only go to the end without shifting the meaning of
    // stored records.
    for (const char *s : {"Kein Status", "Interessent", "Angebot", "Auftrag", "Bestätigung", "Lieferschein", "Rechnung",
                          "Erinnerung", "Mahnung", "Letzte Mahnung", "Gesperrt"})
        statusPopup->addItem(QString::fromUtf8(s));
    form->addRow(QStringLiteral("Status:"), statusPopup);
    rechnungDate = dateField(page, "rechnungDate");
    form->addRow(QStringLiteral("Letzte Rechnung:"), rechnungDate);
    auto *remindRow = new QWidget(page);
    auto *remindLayout = new QHBoxLayout(remindRow);
    remindLayout->setContentsMargins(0, 0, 0, 0);
    remindCheck = checkField(remindRow, "remindCheck", QStringLiteral("Erinnern am"));
    remindDate = dateField(remindRow, "remindDate");
    weekdayTxt = new QLabel(remindRow);
    weekdayTxt->setObjectName(QStringLiteral("weekdayTxt"));
    remindDate->weekdayTxt = weekdayTxt;
    remindLayout->addWidget(remindCheck);
    remindLayout->addWidget(remindDate);
    remindLayout->addWidget(weekdayTxt);
    remindLayout->addStretch();
    form->addRow(QStringLiteral("Wiedervorlage:"), remindRow);
    gruppeButton = buttonField(page, "gruppeButton", QString());
    form->addRow(QStringLiteral("Gruppen:"), gruppeButton);
    eigeneKdNr = lineField(page, "eigeneKdNr");
    form->addRow(QStringLiteral("Eigene Kunden-Nr. dort:"), eigeneKdNr);
    shopKdNr = lineField(page, "shopKdNr");
    form->addRow(QStringLiteral("Shop-Kunden-Nr.:"), shopKdNr);
    bemerk1 = lineField(page, "bemerk1");
    form->addRow(QStringLiteral("Bemerkung 1:"), bemerk1);
    bemerk2 = lineField(page, "bemerk2");
    form->addRow(QStringLiteral("Bemerkung 2:"), bemerk2);
    // The sections bring their own boxes, which are added as full-width rows in the order of the
    // list. They are all created here, and fillRecordFields decides for each record which of them
    // are visible.
    sections_ = makeEditPersonSections(page);
    for (const auto &section : sections_)
        form->addRow(section->box());

    connect(zahlartPopup, &QComboBox::activated, this, [this] {
        // Only the item for editing the list is told apart here. All others, the separator
        // included, go to changeZahlart.
        if (zahlartPopup->currentData().toLongLong() == kEntryListItem)
            zahlartAnpassen();
        else
            changeZahlart();
    });
    connect(remindCheck, &QCheckBox::clicked, this, [this](bool on) { setReminder(on); });
    // Unlike clicked or activated, dateChanged also fires when code sets the date. The check keeps
    // a date that changes while the reminder is off from reaching changeRemindDate.
    connect(remindDate, &QDateEdit::dateChanged, this, [this] {
        if (remindCheck->isChecked())
            changeRemindDate();
    });
    connect(gruppeButton, &QPushButton::clicked, this, [this] { setGroup(); });
    // The print format and the additional text are taken as they are chosen.
    connect(formatPopup, &QComboBox::activated, this,
            [this] { setDicLong(aktDic, QStringLiteral("FormatLink"), formatPopup->currentData().toLongLong()); });
    connect(zusatztextPopup, &QComboBox::activated, this, [this] {
        setDicLong(aktDic, QStringLiteral("ZZusatztextLink"), zusatztextPopup->currentData().toLongLong());
    });
    return page;
}

QWidget *ClEditPerson::buildBankPage()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    ktoInhaber = lineField(page, "ktoInhaber");
    form->addRow(QStringLiteral("Kontoinhaber:"), ktoInhaber);
    bankname = lineField(page, "bankname");
    form->addRow(QStringLiteral("Bank:"), bankname);
    blz = lineField(page, "blz");
    form->addRow(QStringLiteral("BIC/BLZ:"), blz);
    ktoNrField = lineField(page, "ktoNrField");
    form->addRow(QStringLiteral("IBAN/Konto:"), ktoNrField);
    mandatIdField = lineField(page, "mandatIdField");
    form->addRow(QStringLiteral("Mandatsreferenz:"), mandatIdField);
    mandatDate = dateField(page, "mandatDate");
    form->addRow(QStringLiteral("Mandatsdatum:"), mandatDate);
    lastschriftPopup = named<QComboBox>(page, "lastschriftPopup");
    // The number beside each title is compared with Einzugsart in the record. The item is found by
    // this number and not by its position, so the titles may be reordered as long as the numbers
    // stay. The e-invoice popup below works the same way with XRechnung.
    lastschriftPopup->addItem(QStringLiteral("Keine Lastschrift"), 0);
    lastschriftPopup->addItem(QStringLiteral("SEPA-Basislastschrift"), 1);
    lastschriftPopup->addItem(QStringLiteral("SEPA-Firmenlastschrift"), 2);
    form->addRow(QStringLiteral("Lastschrift:"), lastschriftPopup);
    umstId = lineField(page, "umstId");
    form->addRow(QStringLiteral("USt-IdNr.:"), umstId);
    xrechPopup = named<QComboBox>(page, "xrechPopup");
    xrechPopup->addItem(QStringLiteral("Wie in den Einstellungen"), 0);
    xrechPopup->addItem(QStringLiteral("Keine E-Rechnung"), 1);
    xrechPopup->addItem(QStringLiteral("XRechnung"), 2);
    xrechPopup->addItem(QStringLiteral("ZUGFeRD"), 3);
    form->addRow(QStringLiteral("E-Rechnung:"), xrechPopup);
    leitwegIdField = lineField(page, "leitwegIdField");
    form->addRow(QStringLiteral("Leitweg-ID:"), leitwegIdField);
    secretTextButton = buttonField(page, "secretTextButton", QStringLiteral("Geschützter Text"));
    form->addRow(QString(), secretTextButton);
    connect(secretTextButton, &QPushButton::clicked, this, [this] { openSecretText(); });
    return page;
}

QWidget *ClEditPerson::buildInfoPage()
{
    auto *split = new QSplitter(Qt::Vertical, this);
    textView = new ClMyTextView(split);
    textView->setObjectName(QStringLiteral("textView"));
    split->addWidget(textView);
    return split;
}

// Opens the editor on a record and shows the address entry ansprech, or the first one when that
// index is negative or too high. A modal call returns true when the dialog ended with anything but
// OK. A call that is not modal returns false, because no result exists yet.
bool ClEditPerson::openPerson(const Dict &record, qint64 dispPos, bool isNew, qint64 ansprech, qint64 faktLink,
                              bool runModal)
{
    // There is one window with one bound record, so a second call must not bind another while the
    // first is being edited. The caller gets true, the same answer as for a cancelled dialog.
    if (dialogIsOpen) {
        raise();
        activateWindow();
        errorBox(localized("Please, close the open dialoque first"));
        return true;
    }
    faktLink2 = faktLink;
    const qint64 shown = personList ? qint64(personList->disp().count()) : 0;
    // The last argument is true when the contact has a successor in the shown list, and otherwise
    // follows isNew. With 10 rows shown, position 3 gives true, while position 9, the last one,
    // and position -1 give isNew. Without a list shown is 0, so no position qualifies.
    bindRecord(record, dispPos, isNew, dispPos >= 0 && dispPos < shown - 1 ? true : isNew);
    const qint64 entries = persAdrArray(record).count();
    // Has to be settled before shownEntry is used below, which reads the address array at this
    // index. With three entries, 2 is kept and 3 becomes 0.
    adrIdx = ansprech >= 0 && ansprech < entries ? ansprech : 0;
    setAnsperchpartnerMenu();
    setTitleMenu();
    lieferKdNrField->setText(dicString(shownEntry(), QStringLiteral("PersAltKdNr")));
    // Called explicitly, because setText does not emit editingFinished and the handler would
    // otherwise not run for the number just shown.
    changeLieferKdNr();
    setWindowTitle(fmt("Personendaten (%@)", getPersName1(record, adrIdx)));
    fillRecordFields();
    (isVorNachname1 ? vorname1 : firmenname)->setFocus();
    primeAttachments(QStringLiteral("P"));
    // The fields are filled first: a picture scaled while it was loaded is
    // already in the copy the base takes now, so it never counts as a change.
    const int code = openDialog(runModal);
    return runModal ? code != ExitOk : false;
}

// Shows the values that belong to the contact as a whole. Fields of a single address entry, such
// as street or telephone, are not touched here. It runs at each opening, so each field has to be
// set even when the record lacks the value, or the previous contact's value would remain.
void ClEditPerson::fillRecordFields()
{
    const Dict p = aktDic;
    kundenNr->setText(dicString(p, QStringLiteral("Nr")));
    inaktivCheck->setChecked(dicBool(p, QStringLiteral("Inaktiv")));
    website->setText(dicString(p, QStringLiteral("Url")));
    bemerk1->setText(dicString(p, QStringLiteral("Bemerk1")));
    bemerk2->setText(dicString(p, QStringLiteral("Bemerk2")));
    fillTextDocument(*textView->document(), darkModeText(dicAttrString(p, QStringLiteral("Info"))));
    // Filling the document may mark it as modified, so the mark is cleared and from here on only
    // stands for the user's typing.
    textView->document()->setModified(false);
    ktoInhaber->setText(dicString(p, QStringLiteral("Inhaber")));
    bankname->setText(dicString(p, QStringLiteral("Bank")));
    blz->setText(dicString(p, QStringLiteral("BLZ")));
    ktoNrField->setText(dicString(p, QStringLiteral("Konto")));
    mandatIdField->setText(dicString(p, QStringLiteral("MandatId")));
    showDate(mandatDate, p, QStringLiteral("MandatDatum"));
    selectByData(lastschriftPopup, dicLong(p, QStringLiteral("Einzugsart")));
    selectByData(xrechPopup, dicLong(p, QStringLiteral("XRechnung")));
    leitwegIdField->setText(dicString(p, QStringLiteral("LeitwegID")));
    umstId->setText(dicString(p, QStringLiteral("UmstId")));
    eigeneKdNr->setText(dicString(p, QStringLiteral("EigKdNr")));
    shopKdNr->setText(dicString(p, QStringLiteral("ShopKdNr")));
    // Bounded to the six positions of the popup: a stored 7 shows "VK 5" and a negative value
    // shows "Kein Festpreis".
    preisPopup->setCurrentIndex(
        int(qBound<qint64>(0, dicLong(p, QStringLiteral("Fixpreis")), qint64(preisPopup->count() - 1))));
    // The discount is kept as a whole number of hundredths and the commission as a floating-point
    // number, hence the two different text functions.
    rabatt->setText(hundredthsText(dicLong(p, QStringLiteral("RabattProz"))));
    provisionField->setText(doubleText(dicDouble(p, QStringLiteral("ProvisionProz"))));
    noMwstCheck->setChecked(dicBool(p, QStringLiteral("NoMwst")));
    rechPerMailCheck->setChecked(dicBool(p, QStringLiteral("RechPerMail")));
    fillZahlartMenu(zahlartPopup, dicLong(p, QStringLiteral("ZahlartLink")));
    fillFormatPopup();
    fillZusatztextPopup();
    // Shifts the stored status by 2 to the popup position and bounds it: 4 becomes 6, "Rechnung",
    // while 12 becomes 14 and is cut to 10, "Gesperrt".
    statusPopup->setCurrentIndex(
        int(qBound<qint64>(0, dicLong(p, QStringLiteral("RechStatus")) + 2, qint64(statusPopup->count() - 1))));
    rechnungDate->setDayNumber(DayNumber(dicLong(p, QStringLiteral("LastBuy"))));
    // The presence of RemindTime is itself the switch for the reminder, with no separate flag.
    // Without the key the date is set to 0 and hidden together with the weekday.
    const bool remind = dicHas(p, QStringLiteral("RemindTime"));
    remindCheck->setChecked(remind);
    {
        // The check box is already set at this point, so the guard in the dateChanged handler
        // would let the signal through, and merely opening a contact would run changeRemindDate.
        const QSignalBlocker block(remindDate);
        remindDate->setDayNumber(remind ? dayNumberOfDate(dicDate(p, QStringLiteral("RemindTime"))) : 0);
    }
    weekdayTxt->setText(remind ? ClDate(dicDate(p, QStringLiteral("RemindTime"))).weekdayShort() : QString());
    remindDate->setVisible(remind);
    weekdayTxt->setVisible(remind);
    // Each section is filled first and then hidden or shown for this record. The visibility is set
    // both ways, because the same boxes serve the next contact too.
    for (const auto &section : sections_) {
        section->show(p);
        section->box()->setHidden(!section->shownFor(p));
    }
    showGroupTitle();
    showAnhangTitle();
    showSecretTextTitle();
    createTimeTxt->setText(fmt("Erstellt: %@ Geändert: %@", dateText(optionalDate(p, QStringLiteral("CreateTime")), 1),
                               dateText(optionalDate(p, QStringLiteral("ChangeTime")), 1)));
}

// Rebuilds the menu of print formats from the document file, so formats changed since the last
// opening appear. While there is no document file, an empty record takes its place.
void ClEditPerson::fillFormatPopup()
{
    formatPopup->clear();
    const Dict root = ClFaktur::adr4c() ? ClFaktur::adr4c()->baseDic() : Dict();
    fillRecordCombo(formatPopup, 0, 0, dicObject(root, QStringLiteral("FormularFormatArray")).toArray(),
                    QStringLiteral("Name"), false, 0);
    // Inserted after the records, because the list is filled from position 0. Its data 0 stands
    // for no format of its own. The selection comes last, since clearing and inserting move the
    // current item.
    formatPopup->insertItem(0, QStringLiteral("Standard"), qint64(0));
    selectByData(formatPopup, dicLong(aktDic, QStringLiteral("FormatLink")));
}

void ClEditPerson::fillZusatztextPopup()
{
    zusatztextPopup->clear();
    zusatztextPopup->addItem(QStringLiteral("Kein Zusatztext"), qint64(0));
    zusatztextPopup->insertSeparator(1);
    const Dict root = ClFaktur::adr4c() ? ClFaktur::adr4c()->baseDic() : Dict();
    // The records start at position 2, because the entry for no text and the separator each take
    // up one position.
    fillRecordCombo(zusatztextPopup, 2, 0, dicObject(root, QStringLiteral("ZusatztextArray")).toArray(),
                    QStringLiteral("Name"), false, 0);
    selectByData(zusatztextPopup, dicLong(aktDic, QStringLiteral("ZZusatztextLink")));
}

void ClEditPerson::showGroupTitle()
{
    const IndexSet set = dicIndexSet(aktDic, QStringLiteral("GroupIdxSet"));
    const qint64 count = qint64(set.count());
    // The more groups there are, the smaller the length passed on for the names: one group gives
    // 32 / 1 - 2 = 30, three give 10 - 2 = 8 by integer division. An empty set takes 32 directly,
    // which also avoids dividing by zero.
    const AttrString names = groupNamesText(ClPerson::adr4c()->groupArray(), set, count > 0 ? 32 / count - 2 : 32, 0);
    gruppeButton->setText(names.text.isEmpty() ? QStringLiteral("Keine Gruppe") : names.text);
    // A contact without groups carries no key at all instead of an empty set. Showing the title
    // can therefore change the record.
    if (set.count() == 0)
        aktDic.remove(QStringLiteral("GroupIdxSet"));
}

void ClEditPerson::showAnhangTitle()
{
    // The count is taken from the record each time, so this has to be called again after the
    // attachments change.
    anhangButton->setText(countText(qint64(dicObject(aktDic, QStringLiteral("AnhangArray")).toArray().count()),
                                    QStringLiteral("Anhang"), QStringLiteral("Anhänge")));
}

void ClEditPerson::showSecretTextTitle()
{
    // The button tells only whether there is protected text, and nothing of its content.
    secretTextButton->setText(hasSecretText(aktDic) ? QStringLiteral("Geschützter Text ✔")
                                                    : QStringLiteral("Geschützter Text"));
}

// Looks the entry up anew at each call, so it follows a change of adrIdx. The index must lie
// within the address array, which openPerson ensures when it binds a record with at least one
// entry.
Dict ClEditPerson::shownEntry() const { return persAdrArray(aktDic).at(adrIdx).toDict(); }

} // namespace orv
