/*
 * Builds the article editor and keeps its widgets in step with one bound record, aktDic.
 * buildWindow() makes the widgets once; openArtikelStd() binds a record, sets the shown positions
 * and lets fillFields() copy the record into the widgets. Some handlers write a change to aktDic
 * at once, such as the kind or the net-price flag, while others only refresh what is shown. Three
 * members say which part of the record is on view: aktInfotextLink the infotext, akt_vk the
 * sale-price row and aktLiefPos the supplier row. After a sub-dialog has changed the record, the
 * menus, texts and count titles that depend on it are built anew from the record.
 */
#include "articles/ui/ClEditArtikel.h"
#include "core/text/CountText.h"

#include "articles/ArtikelRecord.h"
#include "articles/ClArtikel.h"
#include "articles/ui/ClArtikelGroupBox.h"
#include "articles/ui/ClArtikelSmallLists.h"
#include "articles/ui/ClPreisListbox.h"
#include "articles/ui/EkPriceTableModel.h"
#include "core/boxes/Boxes.h"
#include "core/files/Pictures.h"
#include "core/locale/Localizable.h"
#include "core/money/Currency.h"
#include "core/record/Accessors.h"
#include "core/record/ListLink.h"
#include "core/record/PrefAccessors.h"
#include "core/text/DarkModeText.h"
#include "core/text/Format.h"
#include "core/text/OpenWebsite.h"
#include "core/time/DateText.h"
#include "core/ui/MoneyFields.h"
#include "core/ui/RecordMenus.h"
#include "core/ui/TradeModules.h"
#include "framework/GroupFunctions.h"
#include "framework/ui/ClAnhangBox.h"
#include "framework/ui/ClMyDatePicker.h"
#include "framework/ui/ClMyImageView.h"
#include "framework/ui/ClMyTextView.h"
#include "framework/ui/EditorFields.h"
#include "framework/ui/TypedNumberField.h"
#include "output/RichTextDocument.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>

#include <iterator>

namespace orv {

using namespace editorfields;

namespace {

// changeEinheit() recognises these two entries by their text, as they carry no item data. Filling
// and comparing must therefore use the same constants, and a unit must not bear either of the two
// names.
const QString kSeparator = QStringLiteral("---------");
const QString kAnpassen = QStringLiteral("Anpassen...");

// Makes an empty container for a block of fields; the caller gives it a layout. Because the fields
// are children of the container, setHidden() can show or hide a whole block with one call.
QWidget *box(QWidget *parent, const char *name)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

// Makes the widgets only. They hold no article until openArtikelStd() binds a record.
ClEditArtikel::ClEditArtikel(QWidget *parent) : ClRecordEditor(QStringLiteral("EditArtikel"), parent) { buildWindow(); }

ClEditArtikel::~ClEditArtikel() = default;

// Lays out the header row, then a splitter with the tab pages above and the large text below. It
// runs once, from the constructor, so nothing in it may read aktDic; whatever depends on the
// record belongs in fillFields().
void ClEditArtikel::buildWindow()
{
    setWindowTitle(QStringLiteral("Artikeldaten"));
    auto *top = new QGridLayout;
    posField = numberField(this, "posField");
    artklNrField = lineField(this, "artklNrField");
    bezeichnungField = lineField(this, "bezeichnungField");
    typePopup = named<QComboBox>(this, "typePopup");
    // No record is bound yet, so the list is built for kind 0. fillFields() builds it again for
    // the kind of the record, which can add a print-job kind.
    fillTypePopup(0);
    inaktivCheck = checkField(this, "inaktivCheck", QStringLiteral("Inaktiv"));
    top->addWidget(new QLabel(QStringLiteral("Pos.:"), this), 0, 0);
    top->addWidget(posField, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Artikelnummer:"), this), 0, 2);
    top->addWidget(artklNrField, 0, 3);
    top->addWidget(typePopup, 0, 4);
    top->addWidget(inaktivCheck, 0, 5);
    top->addWidget(new QLabel(QStringLiteral("Bezeichnung:"), this), 1, 0);
    top->addWidget(bezeichnungField, 1, 1, 1, 5);
    fields()->addLayout(top);

    splitView = new QSplitter(Qt::Vertical, this);
    splitView->setObjectName(QStringLiteral("splitView"));
    auto *tabs = new QTabWidget(splitView);
    // A page taller than a small screen leaves scrolls instead of squeezing its fields.
    tabs->addTab(scrolledPage(buildMainPage()), QStringLiteral("Artikel"));
    tabs->addTab(scrolledPage(buildPricePage()), QStringLiteral("Preise und Lieferanten"));
    tabs->addTab(scrolledPage(buildMorePage()), QStringLiteral("Weitere Angaben"));
    tabs->setMinimumHeight(420);
    splitView->addWidget(tabs);
    bigTxtView = new ClMyTextView(splitView);
    bigTxtView->setObjectName(QStringLiteral("bigTxtView"));
    bigTxtView->setMinimumHeight(60);
    splitView->addWidget(bigTxtView);
    // With this and the minimum heights of 420 and 60, neither the tabs nor the text below them
    // can be dragged away completely.
    splitView->setChildrenCollapsible(false);
    fields()->addWidget(splitView, 1);

    addRecordFooter();

    // activated comes only from a choice by the user. Selecting the kind in code, as fillFields()
    // does, therefore does not run changeType() and writes nothing to the record.
    connect(typePopup, &QComboBox::activated, this, [this] { changeType(); });
    setMinimumHeight(560);
    resize(900, 680);
}

// Builds the first tab as a grid of two columns: the infotext menu and its text on the left;
// picture, units, stock and buttons on the right. The text spans rows 1 to 4 so that it stands
// beside the right-hand blocks, and the reminder takes row 5 across both columns.
QWidget *ClEditArtikel::buildMainPage()
{
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);
    infotextPopup = named<QComboBox>(page, "infotextPopup");
    textView = new ClMyTextView(page);
    textView->setObjectName(QStringLiteral("textView"));
    grid->addWidget(infotextPopup, 0, 0);
    grid->addWidget(textView, 1, 0, 4, 1);
    imageView = new ClMyImageView(page);
    imageView->setObjectName(QStringLiteral("imageView"));
    imageView->setMinimumSize(128, 128);
    grid->addWidget(imageView, 0, 1, 2, 1, Qt::AlignTop);

    auto *units = new QFormLayout;
    einheitTxt = new QLabel(QStringLiteral("Einheit:"), page);
    einheitComboBox = named<QComboBox>(page, "einheitComboBox");
    liefEinheitComboBox = named<QComboBox>(page, "liefEinheitComboBox");
    // Both unit boxes take free text. NoInsert keeps a typed unit from being added to the
    // drop-down list when Return is pressed; the list itself is edited through the second fixed
    // entry.
    for (QComboBox *c : {einheitComboBox, liefEinheitComboBox}) {
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->addItem(kSeparator);
        c->addItem(kAnpassen);
        // The box is captured by value: c is the loop variable and no longer exists when the
        // signal arrives. changeEinheit() needs it to tell the two units apart.
        connect(c, &QComboBox::activated, this, [this, c] { changeEinheit(c); });
    }
    units->addRow(einheitTxt, einheitComboBox);
    units->addRow(QStringLiteral("Einkaufseinheit:"), liefEinheitComboBox);
    gewichtField = typedNumberField(page, "gewichtField", TypedNumberKind::AsTyped);
    units->addRow(QStringLiteral("Gewicht (g):"), gewichtField);
    EANField = lineField(page, "EANField");
    units->addRow(QStringLiteral("EAN:"), EANField);
    lagerortGebindeTxt = new QLabel(QStringLiteral("Lagerort:"), page);
    lagerortGebindeField = lineField(page, "lagerortGebindeField");
    units->addRow(lagerortGebindeTxt, lagerortGebindeField);
    grid->addLayout(units, 2, 1);

    lagerBox = box(page, "lagerBox");
    auto *stock = new QFormLayout(lagerBox);
    istField = typedNumberField(lagerBox, "istField", TypedNumberKind::Quantities);
    stock->addRow(QStringLiteral("Bestand ist:"), istField);
    sollField = typedNumberField(lagerBox, "sollField", TypedNumberKind::Quantities);
    stock->addRow(QStringLiteral("Bestand soll:"), sollField);
    auftragField = typedNumberField(lagerBox, "auftragField", TypedNumberKind::Quantities);
    auftragField->setReadOnly(true);
    stock->addRow(QStringLiteral("Aufträge:"), auftragField);
    bestelltField = typedNumberField(lagerBox, "bestelltField", TypedNumberKind::Quantities);
    bestelltField->setReadOnly(true);
    stock->addRow(QStringLiteral("Bestellt:"), bestelltField);
    verkauftField = typedNumberField(lagerBox, "verkauftField", TypedNumberKind::Quantities);
    stock->addRow(QStringLiteral("Verkauft:"), verkauftField);
    grid->addWidget(lagerBox, 3, 1);

    auto *side = new QHBoxLayout;
    gruppeButton = buttonField(page, "gruppeButton", QString());
    bundleButton = buttonField(page, "bundleButton", QString());
    websitePopup = named<QComboBox>(page, "websitePopup");
    // These two entries stay at the end of the menu for good. setWebsiteMenu() removes entries
    // from the front until two are left, so a further fixed entry here needs a higher number
    // there.
    websitePopup->addItem(QStringLiteral("------------"), qint64(kSeparatorItem));
    websitePopup->addItem(QStringLiteral("Websites bearbeiten …"), qint64(kEntryListItem));
    side->addWidget(gruppeButton);
    side->addWidget(bundleButton);
    side->addWidget(websitePopup);
    grid->addLayout(side, 4, 1);
    remindCheck = checkField(page, "remindCheck", QStringLiteral("Erinnern am"));
    remindDate = dateField(page, "remindDate");
    auto *remind = new QHBoxLayout;
    remind->addWidget(remindCheck);
    remind->addWidget(remindDate);
    remind->addStretch();
    grid->addLayout(remind, 5, 0, 1, 2);

    // The item data tells commands from infotexts: an infotext carries its Link, zero or above,
    // and the commands have constants of their own that are tested first. The last branch catches
    // the separator rows and puts the menu back on the current infotext.
    connect(infotextPopup, &QComboBox::activated, this, [this] {
        const qint64 tag = infotextPopup->currentData().toLongLong();
        if (tag == kNewEntryItem)
            newInfotext();
        else if (tag == kEntryListItem) {
            // The shown text goes into the record before the list dialog opens, because
            // updateInfotextMenu() afterwards loads the text view from the record again. Without
            // this step, text typed just before would be lost.
            setArtklInfotext(aktDic, aktInfotextLink, attrStringOfDocument(*textView->document()));
            ClArtklTextListbox list(this);
            list.openArtklTextBox(dicArray(aktDic, artkey::kTextArray), false);
            updateInfotextMenu();
        } else if (tag >= 0)
            changeInfotext(tag);
        else
            updateInfotextMenu();
    });
    connect(gruppeButton, &QPushButton::clicked, this, [this] { changeArtikelgruppe(); });
    connect(bundleButton, &QPushButton::clicked, this, [this] { changeBundle(); });
    // Entries with data of zero or above are positions in WebsiteArray, and this is tested first,
    // so the command constants have to be negative to reach their own branch.
    connect(websitePopup, &QComboBox::activated, this, [this](int index) {
        const qint64 tag = websitePopup->itemData(index).toLongLong();
        if (tag >= 0) {
            callWebsite(tag);
        } else if (tag == kEntryListItem) {
            ClWebsites list(ClArtikel::adr4c(), this);
            list.openWebsiteBox(dicArray(aktDic, QStringLiteral("WebsiteArray")));
        }
        // Rebuilding after every choice picks up websites added or removed in the list dialog and
        // moves the box back to its first row, so it works like a menu and not like a setting.
        setWebsiteMenu();
    });
    connect(remindCheck, &QCheckBox::clicked, this, [this](bool on) { setReminder(on); });
    return page;
}

// Builds the second tab: the VAT and currency row on top, below it the sale prices on the left and
// the suppliers on the right. The handlers here keep the margin, the price table and the record in
// step.
QWidget *ClEditArtikel::buildPricePage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    mwstBox = box(page, "mwstBox");
    auto *mwst = new QHBoxLayout(mwstBox);
    mwstPopup = named<QComboBox>(mwstBox, "mwstPopup");
    fillVatPopup(mwstPopup);
    waehrungPopup = named<QComboBox>(mwstBox, "waehrungPopup");
    saveVKNettoCheck = checkField(mwstBox, "saveVKNettoCheck", QStringLiteral("Netto-Preise"));
    noRabattCheck = checkField(mwstBox, "noRabattCheck", QStringLiteral("Kein Rabatt"));
    preiseinheitField = numberField(mwstBox, "preiseinheitField");
    mwst->addWidget(new QLabel(QStringLiteral("MwSt.:"), mwstBox));
    mwst->addWidget(mwstPopup);
    mwst->addWidget(waehrungPopup);
    mwst->addWidget(saveVKNettoCheck);
    mwst->addWidget(noRabattCheck);
    mwst->addWidget(new QLabel(QStringLiteral("Preiseinheit:"), mwstBox));
    mwst->addWidget(preiseinheitField);
    layout->addWidget(mwstBox);
    // Prices and suppliers side by side: one above the other they need
    // more height than the editor has at its default size.
    auto *columns = new QHBoxLayout;
    layout->addLayout(columns, 1);

    preisBox = box(page, "preisBox");
    auto *grid = new QGridLayout(preisBox);
    grid->addWidget(new QLabel(QStringLiteral("Netto"), preisBox), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Brutto"), preisBox), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("ab Menge"), preisBox), 0, 3);
    // i counts from 0 while the names and labels count from 1: i = 2 makes vk3NettoField and
    // vk3BruttoField in grid row 3. Grid row 0 holds the headings.
    for (int i = 0; i < 5; ++i) {
        // The label of the fifth price is kept in vk5Txt because fillFields() renames it under the
        // GebindeStattLagerort preference.
        auto *label = new QLabel(fmt("VK %ld:", qint64(i + 1)), preisBox);
        if (i == 4)
            vk5Txt = label;
        grid->addWidget(label, i + 1, 0);
        nettotab[size_t(i)] =
            typedNumberField(preisBox, qPrintable(fmt("vk%ldNettoField", qint64(i + 1))), TypedNumberKind::TwoDecimals);
        bruttotab[size_t(i)] =
            typedNumberField(preisBox, qPrintable(fmt("vk%ldBruttoField", qint64(i + 1))), TypedNumberKind::TwoDecimals);
        grid->addWidget(nettotab[size_t(i)], i + 1, 1);
        grid->addWidget(bruttotab[size_t(i)], i + 1, 2);
        // The first price has no quantity from which it applies, so anz_but[0] is not set here. A
        // loop over the quantity fields has to start at 1.
        if (i > 0) {
            anz_but[size_t(i)] =
                typedNumberField(preisBox, qPrintable(fmt("vk%ldAnzField", qint64(i + 1))), TypedNumberKind::Quantities);
            grid->addWidget(anz_but[size_t(i)], i + 1, 3);
            connect(anz_but[size_t(i)], &QLineEdit::editingFinished, this, [this, i] {
                akt_vk = i;
                set_spanne();
            });
        }
        // Passing through a price shows its row's margin and changes no price.
        const auto showMargin = [this, i] {
            akt_vk = i;
            set_spanne();
        };
        const auto netTyped = [this, i] { changeNetto(i); };
        const auto grossTyped = [this, i] { changeBrutto(i); };
        // Each field gets two handlers, and i is the zero-based row. Typing a net price for VK 3
        // calls changeNetto(2); merely passing through the field sets akt_vk to 2 and calls
        // set_spanne(), which leaves the rounded display from being taken for a new price.
        onTypedChange(nettotab[size_t(i)], netTyped, showMargin);
        onTypedChange(bruttotab[size_t(i)], grossTyped, showMargin);
    }
    // There is one margin line for all five prices. It belongs to the row in akt_vk, so a handler
    // has to set akt_vk before it calls set_spanne().
    spanneTxt = new QLabel(preisBox);
    spanneTxt->setObjectName(QStringLiteral("spanneTxt"));
    spanneEuroField = typedNumberField(preisBox, "spanneEuroField", TypedNumberKind::TwoDecimals);
    spanneProzField = typedNumberField(preisBox, "spanneProzField", TypedNumberKind::AsTyped);
    grid->addWidget(spanneTxt, 6, 0);
    grid->addWidget(spanneEuroField, 6, 1);
    grid->addWidget(spanneProzField, 6, 2);
    grid->addWidget(new QLabel(QStringLiteral("%"), preisBox), 6, 3);
    kundenPreiseButton = buttonField(preisBox, "kundenPreiseButton", QString());
    grid->addWidget(kundenPreiseButton, 7, 0, 1, 2);
    // The empty row 8 takes the spare height, so the price rows stay close together at the top
    // when the window grows.
    grid->setRowStretch(8, 1);
    columns->addWidget(preisBox, 2);

    lieferantBox = box(page, "lieferantBox");
    auto *lief = new QFormLayout(lieferantBox);
    aktLieferantPopup = named<QComboBox>(lieferantBox, "aktLieferantPopup");
    lief->addRow(QStringLiteral("Lieferant:"), aktLieferantPopup);
    searchwordField = lineField(lieferantBox, "searchwordField");
    searchwordField->setPlaceholderText(QStringLiteral("Lieferanten suchen"));
    lief->addRow(QString(), searchwordField);
    lieferant1Popup = named<QComboBox>(lieferantBox, "lieferant1Popup");
    lief->addRow(QStringLiteral("Kontakt:"), lieferant1Popup);
    bestellNrTxt = new QLabel(QStringLiteral("Bestellnr.:"), lieferantBox);
    bestellNrField = lineField(lieferantBox, "bestellNrField");
    lief->addRow(bestellNrTxt, bestellNrField);
    helmbrachWebsiteButton = buttonField(lieferantBox, "helmbrachWebsiteButton", QStringLiteral("Im Shop zeigen"));
    lief->addRow(QString(), helmbrachWebsiteButton);
    ekSaveBruttoCheck = checkField(lieferantBox, "ekSaveBruttoCheck", QStringLiteral("EK brutto speichern"));
    lief->addRow(QStringLiteral("Einkaufspreise:"), ekSaveBruttoCheck);
    liefPreisTV = named<QTableView>(lieferantBox, "liefPreisTV");
    // The model is a child of the table view and is deleted with it; liefPreisModel is only a
    // pointer for use here.
    liefPreisModel = new EkPriceTableModel(liefPreisTV);
    liefPreisTV->setModel(liefPreisModel);
    liefPreisTV->setSelectionBehavior(QAbstractItemView::SelectRows);
    liefPreisTV->setMinimumHeight(70);
    lief->addRow(liefPreisTV);
    addPreisButton = buttonField(lieferantBox, "addPreisButton", QStringLiteral("+"));
    removePreisButton = buttonField(lieferantBox, "removePreisButton", QStringLiteral("−"));
    auto *scale = new QHBoxLayout;
    scale->addWidget(addPreisButton);
    scale->addWidget(removePreisButton);
    scale->addStretch();
    lief->addRow(scale);
    liefPEField = numberField(lieferantBox, "liefPEField");
    lief->addRow(QStringLiteral("Preiseinheit:"), liefPEField);
    liefMBMField = numberField(lieferantBox, "liefMBMField");
    lief->addRow(QStringLiteral("Mindestbestellmenge:"), liefMBMField);
    liefFaktorField = typedNumberField(lieferantBox, "liefFaktorField", TypedNumberKind::AsTyped);
    lief->addRow(QStringLiteral("Einheitenfaktor:"), liefFaktorField);
    columns->addWidget(lieferantBox, 3);

    // readFields() comes first so that the dialog, which works on the same aktDic, finds the
    // values just typed. Afterwards the price box and the count on the button are brought up to
    // date from the record. In this handler the name box means the dialog, not the helper function
    // above.
    connect(kundenPreiseButton, &QPushButton::clicked, this, [this] {
        readFields();
        ClPreisListbox box(this);
        box.openPreisBox(aktDic, -1);
        setPreisBox();
        showCountTitles();
    });
    connect(mwstPopup, &QComboBox::activated, this, [this] { changeMwstsatz(); });
    connect(saveVKNettoCheck, &QCheckBox::clicked, this, [this](bool on) { setDicBool(aktDic, artkey::kNetto, on); });
    connect(spanneEuroField, &QLineEdit::editingFinished, this, [this] { changeSpanneEuro(); });
    connect(spanneProzField, &QLineEdit::editingFinished, this, [this] { changeSpanneProz(); });
    // Works like the infotext menu: the two command constants are tested first, data of zero or
    // above chooses a supplier row, and anything else, such as a separator, only redraws the box
    // for the current row.
    connect(aktLieferantPopup, &QComboBox::activated, this, [this] {
        const qint64 tag = aktLieferantPopup->currentData().toLongLong();
        if (tag == kNewEntryItem)
            newLieferant();
        else if (tag == kEntryListItem)
            deleteLieferant();
        else if (tag >= 0)
            changeAktLieferant(tag);
        else
            setLieferantenBox();
    });
    // The contact is stored twice in the supplier row, as Link and as name, and both have to
    // change together. Link 0 means no contact; its name is then cleared, so the caption of that
    // menu entry is not kept as a supplier's name.
    connect(lieferant1Popup, &QComboBox::activated, this, [this] {
        const Dict row = currentLiefRow(aktDic);
        const qint64 link = lieferant1Popup->currentData().toLongLong();
        setDicLong(row, artkey::kLiefLink, link);
        setDicStr(row, artkey::kLiefName, link ? lieferant1Popup->currentText() : QString());
    });
    connect(searchwordField, &QLineEdit::editingFinished, this, [this] { redrawLiefPopup(); });
    keepReturnInField(searchwordField, [this] { redrawLiefPopup(); });
    connect(liefPEField, &QLineEdit::editingFinished, this, [this] { changeLiefPE(); });
    connect(liefFaktorField, &QLineEdit::editingFinished, this, [this] { changeLiefFaktor(); });
    connect(ekSaveBruttoCheck, &QCheckBox::clicked, this, [this](bool on) {
        setLiefSaveEkBrutto(aktDic, aktLiefPos, on);
        liefPreisModel->showRow(aktDic, aktLiefPos);
    });
    // An edit in the purchase-price table touches more than the table: the margin, the supplier
    // price menu and the changed mark of the record in the store have to follow, and this callback
    // does all three.
    liefPreisModel->edited = [this] {
        set_spanne();
        setLieferantenPreisMenu();
        ClArtikel::adr4c()->setChanged(aktDic);
    };
    connect(addPreisButton, &QPushButton::clicked, this, [this] { addPreis(); });
    connect(removePreisButton, &QPushButton::clicked, this, [this] { removePreis(); });
    connect(helmbrachWebsiteButton, &QPushButton::clicked, this, [this] { callHelmbrachWebsite(); });
    return page;
}

// Builds the third tab: publishing details, the sections from makeEditArtikelSections(),
// measurements and the remark.
QWidget *ClEditArtikel::buildMorePage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    quandeltBox = box(page, "quandeltBox");
    auto *pub = new QFormLayout(quandeltBox);
    autorField = lineField(quandeltBox, "autorField");
    pub->addRow(QStringLiteral("Autor:"), autorField);
    auflageField = lineField(quandeltBox, "auflageField");
    pub->addRow(QStringLiteral("Auflage:"), auflageField);
    VGBildField = lineField(quandeltBox, "VGBildField");
    pub->addRow(QStringLiteral("VG Bild:"), VGBildField);
    layout->addWidget(quandeltBox);
    // The VG Wort label and field sit directly on the page, outside quandeltBox. Hiding that box
    // does not cover them, so setHidden() hides them one by one.
    auto *vg = new QHBoxLayout;
    VGWortTxt = new QLabel(QStringLiteral("VG Wort:"), page);
    VGWortTxt->setObjectName(QStringLiteral("VGWortTxt"));
    VGWortField = lineField(page, "VGWortField");
    vg->addWidget(VGWortTxt);
    vg->addWidget(VGWortField);
    layout->addLayout(vg);

    // The sections have to exist before the first record is shown: fillFields() calls show() on
    // each of them, and setHidden() asks each for its box and whether its module is on.
    sections_ = makeEditArtikelSections(page);
    for (const auto &section : sections_)
        layout->addWidget(section->box());

    massBox = box(page, "massBox");
    auto *mass = new QHBoxLayout(massBox);
    hoeheField = typedNumberField(massBox, "hoeheField", TypedNumberKind::AsTyped);
    breiteField = typedNumberField(massBox, "breiteField", TypedNumberKind::AsTyped);
    tiefeField = typedNumberField(massBox, "tiefeField", TypedNumberKind::AsTyped);
    mass->addWidget(new QLabel(QStringLiteral("Höhe:"), massBox));
    mass->addWidget(hoeheField);
    mass->addWidget(new QLabel(QStringLiteral("Breite:"), massBox));
    mass->addWidget(breiteField);
    mass->addWidget(new QLabel(QStringLiteral("Tiefe:"), massBox));
    mass->addWidget(tiefeField);
    layout->addWidget(massBox);
    remarkField = lineField(page, "remarkField");
    auto *remark = new QHBoxLayout;
    remark->addWidget(new QLabel(QStringLiteral("Bemerkung:"), page));
    remark->addWidget(remarkField);
    layout->addLayout(remark);
    layout->addStretch();
    return page;
}

// Opens the editor for one record and returns true only when it ran modally and ended with
// something other than OK. False therefore has several meanings: closed with OK, opened without
// waiting, or not opened at all because the supplier row is missing.
bool ClEditArtikel::openArtikelStd(const Dict &record, qint64 dispPos, bool isNew, bool runModal)
{
    const qint64 shown = artikelList ? qint64(artikelList->disp().count()) : 0;
    const qint64 liefPos = dicLong(record, artkey::kAktLiefPos);
    const qint64 liefRows = dicObject(record, artkey::kLiefArray).toArray().count();
    // Valid rows run from 0 to the count minus 1: position 2 with two rows is refused with a
    // message, before anything is bound. Position 0 passes even when there are no rows, so an
    // article without suppliers can still be opened.
    if (liefPos > 0 && liefPos >= liefRows) {
        errorBox(QStringLiteral("Die gewählte Lieferantenzeile des Artikels fehlt."));
        return false;
    }
    // The last argument is true when dispPos is a row of the shown list, and otherwise follows
    // isNew. With 10 articles shown, position 9 gives true, while 10 or -1 gives isNew. Without a
    // list the count is 0, so isNew decides.
    bindRecord(record, dispPos, isNew, dispPos >= 0 && dispPos < shown ? true : isNew);
    // Both positions are set before fillFields(), so the boxes do not start on a price or supplier
    // row left from an article shown earlier.
    akt_vk = 0;
    aktLiefPos = liefPos;
    setWindowTitle(fmt("Artikeldaten (%@)", dicString(record, artkey::kBezeich)));
    fillFields();
    bezeichnungField->setFocus();
    primeAttachments(QStringLiteral("A"));
    return openDialog(runModal) != ExitOk && runModal;
}

// The print-job kinds belong to the print-shop module: offered only while it
// is on, or when the article already is of such a kind.
void ClEditArtikel::fillTypePopup(qint64 current)
{
    // The position in this table is the kind number stored in the record, and setHidden() tests
    // the same numbers. New kinds can only go at the end; moving an entry would change the meaning
    // of stored articles.
    static const char *const kinds[] = {"Artikel",        "Trennfeld",   "Kalk 250", "Inkjet Kalk",
                                        "Laser Kalk",     "Dienstleistung", "Zeitartikel", "Ausweis",
                                        "Teilsumme",      "Sonderart 1", "Sonderart 2"};
    const bool printShop = tradeModuleOn("PramselModul");
    const QSignalBlocker block(typePopup);
    typePopup->clear();
    for (qint64 i = 0; i < qint64(std::size(kinds)); ++i) {
        // Kinds 2 to 4 are the print jobs. Each entry carries its kind as data because the row
        // alone does not tell it: with the module off and current 0, "Dienstleistung" is kind 5
        // but stands in row 2. With current 3, only "Inkjet Kalk" of the three is offered.
        const bool printJob = i >= 2 && i <= 4;
        if (!printJob || printShop || i == current)
            typePopup->addItem(QString::fromUtf8(kinds[i]), i);
    }
}

// Copies the record into the widgets, replacing whatever they showed. Several steps depend on
// their order: the kind list is built before a kind is selected, the infotext Link is reset before
// its menu is drawn, and the unit lists are filled before the unit texts are set.
void ClEditArtikel::fillFields()
{
    const Dict a = aktDic;
    const Dict root = ClArtikel::adr4c()->baseDic();
    createTimeTxt->setText(fmt("Erstellt: %@ Geändert: %@", dateText(optionalDate(a, QStringLiteral("CreateTime")), 1),
                               dateText(optionalDate(a, QStringLiteral("ChangeTime")), 1)));
    fillTypePopup(dicLong(a, artkey::kType));
    selectByData(typePopup, dicLong(a, artkey::kType));
    setHidden();
    showGroupTitle(40);
    showNumber(posField, dicLong(a, QStringLiteral("Pos")));
    // The position can be typed only while the store is sorted by Pos; under another sort key the
    // number is shown but locked.
    posField->setEnabled(dicString(root, QStringLiteral("SortKey")) == QLatin1String("Pos"));
    artklNrField->setText(dicString(a, artkey::kNr));
    bezeichnungField->setText(dicString(a, artkey::kBezeich));
    // Link 0 stands for the article's text that is not in the list of further infotexts. Starting
    // there keeps a Link of the previous article from being looked up in this one.
    aktInfotextLink = 0;
    updateInfotextMenu();
    setPreisBox();
    // Under this preference one field serves another purpose: lagerortGebindeField then shows
    // ArtklGebinde as a quantity instead of the text ArtklLagerort. Code that reads the field back
    // must choose the key by the same preference, or it would put a quantity into the storage
    // place.
    const bool gebinde = prefBool(QStringLiteral("GebindeStattLagerort"), false);
    if (gebinde) {
        einheitTxt->setText(QStringLiteral("Gebinde:"));
        vk5Txt->setText(QStringLiteral("MVP:"));
        lagerortGebindeTxt->setText(QStringLiteral("Menge:"));
    }
    setEinheitMenu();
    // The texts come after setEinheitMenu(), since refilling an editable box can change its text.
    // setEditText() also shows a unit that is not in the list.
    einheitComboBox->setEditText(dicString(a, QStringLiteral("ArtkllEinheit")));
    liefEinheitComboBox->setEditText(dicString(a, QStringLiteral("ArtkllLiefEinheit")));
    setFieldQuantity(istField, dicLong(a, artkey::kBestand));
    setFieldQuantity(sollField, dicLong(a, artkey::kSollMan));
    setFieldQuantity(auftragField, dicLong(a, artkey::kAuftrag));
    setFieldQuantity(bestelltField, dicLong(a, artkey::kBestellt));
    setFieldQuantity(verkauftField, dicLong(a, artkey::kVerkauft));
    gewichtField->setText(doubleText(dicDouble(a, QStringLiteral("Gewicht"))));
    inaktivCheck->setChecked(dicBool(a, artkey::kInaktiv));
    EANField->setText(dicString(a, QStringLiteral("ArtklEAN")));
    if (gebinde)
        setFieldQuantity(lagerortGebindeField, dicLong(a, QStringLiteral("ArtklGebinde")));
    else
        lagerortGebindeField->setText(dicString(a, QStringLiteral("ArtklLagerort")));
    for (const auto &section : sections_)
        section->show(a);
    hoeheField->setText(doubleText(dicDouble(a, QStringLiteral("Hoehe"))));
    breiteField->setText(doubleText(dicDouble(a, QStringLiteral("Breite"))));
    tiefeField->setText(doubleText(dicDouble(a, QStringLiteral("Tiefe"))));
    autorField->setText(dicString(a, QStringLiteral("Autor")));
    auflageField->setText(dicString(a, QStringLiteral("AuflageTxt")));
    VGBildField->setText(dicString(a, QStringLiteral("VGBild")));
    VGWortField->setText(dicString(a, QStringLiteral("VGWort")));
    // The presence of RemindTime decides, not its value: an article without the key has no
    // reminder, and its date field is hidden.
    const bool remind = dicHas(a, artkey::kRemindTime);
    remindCheck->setChecked(remind);
    remindDate->setVisible(remind);
    showDate(remindDate, a, artkey::kRemindTime);
    showCountTitles();
    setLieferantenBox();
    remarkField->setText(dicString(a, QStringLiteral("Remark")));
    fillTextDocument(*bigTxtView->document(), darkModeText(dicAttrString(a, QStringLiteral("OrlenzTxt"))));
    // Filling the document counts as a change to it. Resetting the flag here makes it mean that
    // the user has typed something since the record was shown.
    bigTxtView->document()->setModified(false);
    const QImage picture = loadPicture(a, 2, dicLong(a, artkey::kLink), 0);
    {
        // The view's signals are held back so that showing the stored picture is not announced as
        // a change of picture.
        const QSignalBlocker block(imageView);
        imageView->setImage(picture);
    }
    orgImage = picture;
    setWebsiteMenu();
}

// Shows the blocks that suit the kind of the article, which it reads from aktDic and not from the
// popup. Kind 5, for example, keeps its prices and suppliers but has no stock box, kinds 2 to 4
// keep only the publishing fields of the blocks switched here, and kinds 1 and 8 lose every one of
// them. Kinds from 9 up are treated like an ordinary article.
void ClEditArtikel::setHidden()
{
    const qint64 kind = dicLong(aktDic, artkey::kType);
    const bool priced = kind == 0 || kind == 5 || kind == 6 || kind == 7 || kind >= 9;
    for (QWidget *w : {mwstBox, preisBox, lieferantBox, massBox})
        w->setHidden(!priced);
    // A section needs both: a kind with prices and its own module switched on.
    for (const auto &section : sections_)
        section->box()->setHidden(!priced || !section->moduleOn());
    const bool publisher = kind != 1 && kind != 8;
    quandeltBox->setHidden(!publisher);
    VGWortTxt->setHidden(!publisher);
    VGWortField->setHidden(!publisher);
    lagerBox->setHidden(!(kind == 0 || kind == 6 || kind == 7 || kind >= 9));
}

// The kind goes into the record first because setHidden() reads it from there. The blocks are only
// hidden: their fields keep their contents, so changing the kind back brings them into view again.
void ClEditArtikel::changeType()
{
    setDicLong(aktDic, artkey::kType, typePopup->currentData().toLongLong());
    setHidden();
}

// Rebuilds the infotext menu and loads the text of aktInfotextLink from the record. This replaces
// whatever stands in the text view, so a caller that wants to keep typed text has to store it
// first, as changeInfotext() does.
void ClEditArtikel::updateInfotextMenu()
{
    const QSignalBlocker block(infotextPopup);
    infotextPopup->clear();
    infotextPopup->addItem(QStringLiteral("Infotext"), qint64(kSeparatorItem));
    infotextPopup->addItem(QStringLiteral("------------"), qint64(kSeparatorItem));
    infotextPopup->addItem(QStringLiteral("Neuer Infotext"), qint64(kNewEntryItem));
    infotextPopup->addItem(QStringLiteral("Infotexte bearbeiten …"), qint64(kEntryListItem));
    infotextPopup->addItem(QStringLiteral("------------"), qint64(kSeparatorItem));
    fillRecordCombo(infotextPopup, 1, 4, dicObject(aktDic, artkey::kTextArray).toArray(), QStringLiteral("Name"), false,
                    0);
    // findData() gives -1 for a Link that is no longer in the menu. That case and Link 0 both
    // select row 0, the menu's title.
    int current = infotextPopup->findData(aktInfotextLink);
    infotextPopup->setCurrentIndex(aktInfotextLink != 0 && current > 0 ? current : 0);
    fillTextDocument(*textView->document(), darkModeText(getArtklInfotext(aktDic, aktInfotextLink)));
    // changeInfotext() and newInfotext() store the text only if this flag is set. Without the
    // reset, merely looking at an infotext would write its display version back to the record.
    textView->document()->setModified(false);
}

// Switches to another infotext. The typed text is stored under the old Link, so this has to happen
// before aktInfotextLink changes; otherwise it would land in the newly chosen entry.
void ClEditArtikel::changeInfotext(qint64 link)
{
    // Choosing the current entry again must not go on, because the redraw would load the text from
    // the record over what is being typed.
    if (link == aktInfotextLink)
        return;
    if (textView->document()->isModified())
        setArtklInfotext(aktDic, aktInfotextLink, attrStringOfDocument(*textView->document()));
    aktInfotextLink = link;
    updateInfotextMenu();
}

// Stores the typed text under its old Link, adds an empty entry and makes it the current one. The
// entry has to be in the array before updateInfotextMenu() runs, which looks up the new Link.
void ClEditArtikel::newInfotext()
{
    if (textView->document()->isModified())
        setArtklInfotext(aktDic, aktInfotextLink, attrStringOfDocument(*textView->document()));
    const Array texts = dicArray(aktDic, artkey::kTextArray);
    const qint64 link = calcNextListLink(texts, QStringLiteral("Artikel-Infotext"));
    const Dict entry = Dict::make();
    setDicLong(entry, artkey::kLink, link);
    // The number in the name is only the count plus one: two entries make the third "Infotext Name
    // 3". After a deletion a name can occur twice; the Link is what identifies an entry.
    setDicStr(entry, QStringLiteral("Name"), fmt("Infotext Name %ld", qint64(texts.count() + 1)));
    texts.append(Value(entry));
    aktInfotextLink = link;
    updateInfotextMenu();
}

// Sales unit and purchase unit are offered from the same list in the store, so an edit of that
// list has to refresh both boxes.
void ClEditArtikel::setEinheitMenu()
{
    for (QComboBox *c : {einheitComboBox, liefEinheitComboBox})
        fillNameCombo(c, ClArtikel::adr4c()->einheitArray());
}

// Handles only the two command entries. An ordinary unit simply stays in the box as its text and
// is not written to the record here.
void ClEditArtikel::changeEinheit(QComboBox *sender)
{
    const QString chosen = sender->currentText();
    if (chosen != kSeparator && chosen != kAnpassen)
        return;
    const QString key =
        sender == einheitComboBox ? QStringLiteral("ArtkllEinheit") : QStringLiteral("ArtkllLiefEinheit");
    // Choosing a command has put the command's own text into the box, so the unit is restored from
    // the record. This is done before the dialog opens, and once more after it, because
    // setEinheitMenu() refills the box.
    sender->setEditText(dicString(aktDic, key));
    if (chosen == kAnpassen) {
        ClArtikelEinheit list(ClArtikel::adr4c(), this);
        list.openListbox(ClArtikel::adr4c()->einheitArray());
        setEinheitMenu();
        sender->setEditText(dicString(aktDic, key));
    }
}

void ClEditArtikel::showGroupTitle(qint64 width)
{
    const IndexSet set = dicIndexSet(aktDic, QStringLiteral("GroupIdxSet"));
    const AttrString names = groupNamesText(ClArtikel::adr4c()->groupArray(), set, 0, width);
    gruppeButton->setText(names.text.isEmpty() ? QStringLiteral("Keine Gruppe") : names.text);
    // An empty set is not kept: an article without groups has no GroupIdxSet at all.
    // changeArtikelgruppe() follows the same rule.
    if (set.count() == 0)
        aktDic.remove(QStringLiteral("GroupIdxSet"));
}

// Puts the current counts on the three buttons. It has to run after each dialog that can add or
// remove bundle members, attachments or customer prices.
void ClEditArtikel::showCountTitles()
{
    bundleButton->setText(countText(qint64(dicObject(aktDic, artkey::kBundleArray).toArray().count()),
                                    QStringLiteral("Bundle-Mitglied"), QStringLiteral("Bundle-Mitglieder")));
    anhangButton->setText(countText(qint64(dicObject(aktDic, QStringLiteral("AnhangArray")).toArray().count()),
                                    QStringLiteral("Anhang"), QStringLiteral("Anhänge")));
    // The first five entries of the array are the general prices VK1 to VK5, so the rest are
    // customer prices: 6 entries make one, 8 make 3. With 5 or fewer the button shows a title
    // without a number.
    const qint64 n = dicObject(aktDic, artkey::kVkArray).toArray().count();
    kundenPreiseButton->setText(n == 6  ? QStringLiteral("1 individueller Kundenpreis")
                                : n < 6 ? QStringLiteral("Individuelle Kundenpreise")
                                        : fmt("%ld individuelle Kundenpreise", n - 5));
}

// Lets the user choose the article's groups. The marks are set on the group array of the store,
// which other articles use too, so old marks are cleared before those of this article are set.
// Unless the dialog ends with 0, the record stays as it was.
void ClEditArtikel::changeArtikelgruppe()
{
    ClArtikel &store = *ClArtikel::adr4c();
    ClArtikelGroupBox groups(&store, this);
    const Array array = store.groupArray();
    groups.clearAllActive(array);
    groups.setIndexSet(dicIndexSet(aktDic, QStringLiteral("GroupIdxSet")), false);
    groups.setWindowTitle(QStringLiteral("Artikelgruppen einstellen"));
    groups.useMixedState(false);
    if (groups.openArtklGroupBox(array, true) != 0)
        return;
    const IndexSet chosen = groups.getIndexSet(false);
    if (chosen.count() == 0)
        aktDic.remove(QStringLiteral("GroupIdxSet"));
    else
        setDicObject(aktDic, QStringLiteral("GroupIdxSet"), Value(chosen));
    // The stored GroupSortWords go with every new choice, so none that belong to the former groups
    // remain in the record.
    aktDic.remove(QStringLiteral("GroupSortWords"));
    showGroupTitle(32);
    // The member counts of the groups depend on all articles, so they are counted again over the
    // whole store once this record has its new set.
    calcGroupMemberAnz(store.data(), array, QStringLiteral("GroupIdxSet"), QStringLiteral("Artikel"));
}

void ClEditArtikel::setWebsiteMenu()
{
    const QSignalBlocker block(websitePopup);
    // Removes the websites from the front until the two fixed entries of buildMainPage() are left.
    // The new ones are then inserted before these, in the order of the array.
    while (websitePopup->count() > 2)
        websitePopup->removeItem(0);
    const Array sites = dicObject(aktDic, QStringLiteral("WebsiteArray")).toArray();
    for (qsizetype i = 0; i < sites.count(); ++i) {
        const QString name = dicString(sites.at(i).toDict(), QStringLiteral("Name"));
        // The data is the position in WebsiteArray, which callWebsite() uses directly. It holds
        // only as long as the array does not change, so the menu has to be rebuilt after each edit
        // of the list.
        websitePopup->insertItem(int(i), name.isEmpty() ? QStringLiteral("Website") : name, qint64(i));
    }
    // The first website is now the current row, yet it can still be opened: activated is sent even
    // when the user picks the row that is already current.
    websitePopup->setCurrentIndex(0);
}

// The index must be a valid position in WebsiteArray; it is not checked here. The menu supplies
// such positions, as it is built from the same array.
void ClEditArtikel::callWebsite(qsizetype index)
{
    const Array sites = dicObject(aktDic, QStringLiteral("WebsiteArray")).toArray();
    openWebsite(dicString(sites.at(index).toDict(), QStringLiteral("Website")));
}

// Opens the attachment dialog on the record's own array, if there is a dialog to open. The title
// is refreshed in either case, so the button shows the number now in the record.
void ClEditArtikel::openAnhang()
{
    if (ClAnhangBox *anhang = theAnhangBox())
        anhang->openAnhangBox(dicArray(aktDic, QStringLiteral("AnhangArray")), dicLong(aktDic, artkey::kLink),
                              attachmentFolder(), QStringLiteral("A"), QStringLiteral("Artikel-Anhänge verwalten"));
    showCountTitles();
}

// Switching the reminder on always proposes today, even if another date stood there before.
// Switching it off only hides the date field; RemindTime in the record is not touched here.
void ClEditArtikel::setReminder(bool on)
{
    if (on)
        remindDate->setDayNumber(todayDayNumber());
    remindDate->setVisible(on);
}

} // namespace orv
