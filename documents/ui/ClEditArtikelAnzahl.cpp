/*
 * Edits one line of a document in a modal dialog: texts, quantity, prices, discount, period and,
 * for reminders, interest. open() sends calculation lines to a hook and otherwise has prepare()
 * load line and article, setFields() fill the widgets and the dialog run. The unit price lives in
 * brutto_, from which the net and discounted fields are derived; the change handlers update it and
 * lock it once a price is typed or picked. collectData() checks and then writes the line, while
 * cancel() removes a new line or restores the copy in orgDic. editDocumentLine() repeats this for
 * neighbouring lines, and installLineEditor() connects it to the store and the form hooks.
 */
#include "documents/ui/ClEditArtikelAnzahl.h"

#include "articles/ArtikelRecord.h"
#include "articles/PriceLookup.h"
#include "articles/ui/EditArtikelOpen.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/money/AmountText.h"
#include "core/money/InputLimits.h"
#include "core/money/TypedHundredths.h"
#include "core/money/VatTable.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/Utilities.h"
#include "core/text/DecimalText.h"
#include "core/text/Format.h"
#include "core/time/DateText.h"
#include "core/ui/MoneyFields.h"
#include "documents/ClFaktur.h"
#include "documents/FakturContacts.h"
#include "documents/FakturKinds.h"
#include "documents/FormArtklDic.h"
#include "documents/LineOperations.h"
#include "documents/LinePrices.h"
#include "documents/LineStock.h"
#include "documents/ui/ClFormular.h"
#include "documents/ui/NamedLabel.h"
#include "framework/ui/ClBase.h"
#include "framework/ui/ClMyDatePicker.h"
#include "framework/ui/EditorFields.h"
#include "framework/ui/MarkedActions.h"
#include "framework/ui/TypedNumberField.h"
#include "output/RichTextDocument.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

namespace orv {

namespace {

QString pieces(Quantity q) { return quantityText(q); }

// Right-aligned and without a guard on the typed text. The two discounted price fields use this
// form directly, as they are read-only.
QLineEdit *numberField(const QString &name, QWidget *parent)
{
    auto *f = new QLineEdit(parent);
    f->setObjectName(name);
    f->setAlignment(Qt::AlignRight);
    return f;
}

// Adds a guard to the plain field, so that what is typed matches the kind of number: quantity, two
// decimals or percent.
QLineEdit *numberField(const QString &name, QWidget *parent, TypedNumberKind kind)
{
    QLineEdit *f = numberField(name, parent);
    new TypedNumberGuard(f, kind);
    return f;
}

} // namespace

// Builds the widgets and nothing more. The handlers work on the line and the article, so prepare()
// or open() has to load these before a handler runs.
ClEditArtikelAnzahl::ClEditArtikelAnzahl(ClFaktur *store, QWidget *parent)
    : ClDialog(QStringLiteral("EditArtikelAnzahl"), parent), store_(store)
{
    buildFields();
}

// Creates the widgets and connects them to their handlers; values come later from setFields().
// Buttons lose their auto-default so that Return in a field does not press one of them.
void ClEditArtikelAnzahl::buildFields()
{
    auto *top = new QGridLayout;
    ArtikelNrTxt = namedLabel(QStringLiteral("ArtikelNrTxt"), this);
    bezeichnungField = new QLineEdit(this);
    bezeichnungField->setObjectName(QStringLiteral("bezeichnungField"));
    infotextPopup = new QComboBox(this);
    infotextPopup->setObjectName(QStringLiteral("infotextPopup"));
    newPageCheck = new QCheckBox(QStringLiteral("Neue Seite davor"), this);
    newPageCheck->setObjectName(QStringLiteral("newPageCheck"));
    imageView = namedLabel(QStringLiteral("imageView"), this);
    top->addWidget(ArtikelNrTxt, 0, 0);
    top->addWidget(newPageCheck, 0, 1);
    top->addWidget(imageView, 0, 2, 3, 1);
    top->addWidget(bezeichnungField, 1, 0, 1, 2);
    top->addWidget(infotextPopup, 2, 0, 1, 2);
    fields()->addLayout(top);
    textView = new QTextEdit(this);
    textView->setObjectName(QStringLiteral("textView"));
    textView->setMinimumHeight(80);
    fields()->addWidget(textView);
    // activated is sent for a choice by the user and not when the index is set in code, so
    // refilling the popup in showArticleFields() does not overwrite the text of the line.
    connect(infotextPopup, &QComboBox::activated, this, [this](int index) { changeInfotext(index); });

    preisAnzahlBox = new QGroupBox(QStringLiteral("Preis und Menge"), this);
    preisAnzahlBox->setObjectName(QStringLiteral("preisAnzahlBox"));
    auto *grid = new QGridLayout(preisAnzahlBox);
    // The running grid row: the last widget placed in a row advances it with row++, so a widget
    // added to a row belongs before that one.
    int row = 0;
    // Stock figures of the article.
    bestandTxt = namedLabel(QStringLiteral("bestandTxt"), this);
    sollTxt = namedLabel(QStringLiteral("sollTxt"), this);
    bestelltTxt = namedLabel(QStringLiteral("bestelltTxt"), this);
    auftragTxt = namedLabel(QStringLiteral("auftragTxt"), this);
    auto *stock = new QHBoxLayout;
    for (QLabel *l : {bestandTxt, sollTxt, bestelltTxt, auftragTxt})
        stock->addWidget(l);
    grid->addLayout(stock, row++, 0, 1, 4);
    // Quantity, with the quick buttons that take a quantity and close.
    anzahlField = numberField(QStringLiteral("anzahlField"), this, TypedNumberKind::Quantities);
    // The label names the field where a refused quantity is reported.
    auto *anzahlLabel = new QLabel(QStringLiteral("Anzahl"), this);
    anzahlLabel->setBuddy(anzahlField);
    grid->addWidget(anzahlLabel, row, 0);
    grid->addWidget(anzahlField, row, 1);
    auto *quick = new QHBoxLayout;
    // n counts from 0 while the button shows n + 1; setAnzahl() adds the same 1 again.
    for (int n = 0; n < 6; ++n) {
        auto *b = new QPushButton(QString::number(n + 1), this);
        b->setObjectName(QStringLiteral("setAnzahl%1").arg(n));
        b->setAutoDefault(false);
        b->setMaximumWidth(32);
        connect(b, &QPushButton::clicked, this, [this, n] { setAnzahl(n); });
        quick->addWidget(b);
    }
    grid->addLayout(quick, row++, 2, 1, 2);
    // Sent on Return and on leaving the field, even when nothing was altered. changeAnzahl()
    // therefore compares with the last shown values before it prices anew.
    connect(anzahlField, &QLineEdit::editingFinished, this, [this] { changeAnzahl(); });
    // Sale prices of the article.
    vkBox = new QGroupBox(QStringLiteral("Verkaufspreise"), this);
    vkBox->setObjectName(QStringLiteral("vkBox"));
    auto *vk = new QGridLayout(vkBox);
    for (int n = 0; n < 5; ++n) {
        vkButtons[n] = new QPushButton(this);
        vkButtons[n]->setObjectName(QStringLiteral("vk%1Button").arg(n + 1));
        vkButtons[n]->setAutoDefault(false);
        connect(vkButtons[n], &QPushButton::clicked, this, [this, n] { setVK(n); });
        vk->addWidget(vkButtons[n], 0, n);
        // The first price has no label for a minimum quantity, so showArticleFigures() tests the
        // pointer before it sets the text.
        if (n > 0) {
            anzahlTxts[n] = namedLabel(QStringLiteral("anzahl%1Txt").arg(n + 1), this);
            vk->addWidget(anzahlTxts[n], 1, n);
        }
    }
    grid->addWidget(vkBox, row++, 0, 1, 4);
    // Purchase price and its supplier.
    ekPopup = new QComboBox(this);
    ekPopup->setObjectName(QStringLiteral("ekPopup"));
    ekField = numberField(QStringLiteral("ekField"), this, TypedNumberKind::TwoDecimals);
    grid->addWidget(new QLabel(QStringLiteral("EK"), this), row, 0);
    grid->addWidget(ekField, row, 1);
    grid->addWidget(ekPopup, row++, 2, 1, 2);
    // The item data is the row in the article's supplier list, which is what setEK() expects.
    connect(ekPopup, &QComboBox::activated, this, [this](int index) { setEK(ekPopup->itemData(index).toInt()); });
    onTypedChange(ekField, [this] { changeEk(); });
    // Price net and gross, VAT, discount, commission.
    nettoField = numberField(QStringLiteral("nettoField"), this, TypedNumberKind::TwoDecimals);
    bruttoField = numberField(QStringLiteral("bruttoField"), this, TypedNumberKind::TwoDecimals);
    mwstPopup = new QComboBox(this);
    mwstPopup->setObjectName(QStringLiteral("mwstPopup"));
    fillVatPopup(mwstPopup);
    grid->addWidget(new QLabel(QStringLiteral("Netto"), this), row, 0);
    grid->addWidget(nettoField, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("Brutto"), this), row, 2);
    grid->addWidget(bruttoField, row++, 3);
    preiseinheitField = namedLabel(QStringLiteral("preiseinheitField"), this);
    grid->addWidget(mwstPopup, row, 1);
    grid->addWidget(preiseinheitField, row++, 3);
    rabattField = numberField(QStringLiteral("rabattField"), this, TypedNumberKind::Percent);
    noRabattCheck = new QCheckBox(QStringLiteral("Kein Formular-Rabatt"), this);
    noRabattCheck->setObjectName(QStringLiteral("noRabattCheck"));
    grid->addWidget(new QLabel(QStringLiteral("Rabatt %"), this), row, 0);
    grid->addWidget(rabattField, row, 1);
    grid->addWidget(noRabattCheck, row++, 2, 1, 2);
    provisionField = numberField(QStringLiteral("provisionField"), this, TypedNumberKind::Percent);
    manuellCheck = new QCheckBox(QStringLiteral("Preis fest"), this);
    manuellCheck->setObjectName(QStringLiteral("manuellCheck"));
    grid->addWidget(new QLabel(QStringLiteral("Provision %"), this), row, 0);
    grid->addWidget(provisionField, row, 1);
    grid->addWidget(manuellCheck, row++, 2, 1, 2);
    nettoRabattField = numberField(QStringLiteral("nettoRabattField"), this);
    bruttoRabattField = numberField(QStringLiteral("bruttoRabattField"), this);
    nettoRabattField->setReadOnly(true);
    bruttoRabattField->setReadOnly(true);
    grid->addWidget(new QLabel(QStringLiteral("Rabattiert"), this), row, 0);
    grid->addWidget(nettoRabattField, row, 1);
    grid->addWidget(bruttoRabattField, row++, 3);
    onTypedChange(nettoField, [this] { changeNetto(); });
    onTypedChange(bruttoField, [this] { changeBrutto(); });
    connect(mwstPopup, &QComboBox::activated, this, [this] { changeMwst(); });
    connect(rabattField, &QLineEdit::editingFinished, this, [this] { changeRabatt(); });
    connect(provisionField, &QLineEdit::editingFinished, this, [this] { changeProvision(); });
    connect(manuellCheck, &QCheckBox::clicked, this, [this] { changeManuell(); });
    // The interest of a reminder.
    zinsenButton = new QPushButton(QStringLiteral("Verzugszinsen"), this);
    zinsenButton->setObjectName(QStringLiteral("zinsenButton"));
    zinsenButton->setAutoDefault(false);
    zinsenTxt = new QLabel(QStringLiteral("auf Betrag"), this);
    zinsenTxt->setObjectName(QStringLiteral("zinsenTxt"));
    zinsenField = numberField(QStringLiteral("zinsenField"), this, TypedNumberKind::TwoDecimals);
    grid->addWidget(zinsenButton, row, 0);
    grid->addWidget(zinsenTxt, row, 1);
    grid->addWidget(zinsenField, row++, 2);
    connect(zinsenButton, &QPushButton::clicked, this, [this] { calcZinsen(); });
    fields()->addWidget(preisAnzahlBox);

    // The period of a time-based line.
    zeitraumBox = new QGroupBox(QStringLiteral("Zeitraum"), this);
    zeitraumBox->setObjectName(QStringLiteral("zeitraumBox"));
    auto *period = new QHBoxLayout(zeitraumBox);
    beginDate = new ClMyDatePicker(this);
    beginDate->setObjectName(QStringLiteral("beginDate"));
    endeDate = new ClMyDatePicker(this);
    endeDate->setObjectName(QStringLiteral("endeDate"));
    tageField = numberField(QStringLiteral("tageField"), this, TypedNumberKind::Quantities);
    period->addWidget(beginDate);
    period->addWidget(endeDate);
    period->addWidget(new QLabel(QStringLiteral("Tage"), this));
    period->addWidget(tageField);
    connect(beginDate, &QDateEdit::editingFinished, this, [this] { changeBegin(); });
    // Days and quantity share one handler because the stored quantity is worked out from both.
    connect(tageField, &QLineEdit::editingFinished, this, [this] { changeAnzahl(); });
    fields()->addWidget(zeitraumBox);

    auto *bottom = new QHBoxLayout;
    bemerkField = new QLineEdit(this);
    bemerkField->setObjectName(QStringLiteral("bemerkField"));
    bemerkField->setPlaceholderText(QStringLiteral("Bemerkung"));
    auto *articleButton = new QPushButton(QStringLiteral("Stammdaten …"), this);
    articleButton->setObjectName(QStringLiteral("stammdatenButton"));
    articleButton->setAutoDefault(false);
    connect(articleButton, &QPushButton::clicked, this, [this] { stammdaten(); });
    editVostekBut = new QPushButton(QStringLiteral("Reisedaten …"), this);
    editVostekBut->setObjectName(QStringLiteral("editVostekBut"));
    editVostekBut->setAutoDefault(false);
    connect(editVostekBut, &QPushButton::clicked, this, [this] { editVostek(); });
    bottom->addWidget(bemerkField, 1);
    bottom->addWidget(editVostekBut);
    bottom->addWidget(articleButton);
    fields()->addLayout(bottom);
}

// ---------------------------------------------------------------- opening

bool ClEditArtikelAnzahl::prepare(qint64 fPos, qint64 index, qint64 dispPos, bool isNew, bool hasNext)
{
    // Loads line and article into the editor. The checks that return false come before the first
    // member is set, so a refused call leaves the editor as it was.
    if (fPos < 0 || fPos >= store_->count())
        return false;
    const Array lines = dicArray(store_->faktDic(fPos), line::kLines);
    const Dict l = lines.at(index).toDict();
    if (!l)
        return false;
    // A line whose article is gone cannot be edited.
    const Dict article = store_->articles.article(dicLong(l, line::kArtklLink), dicString(l, line::kBezeich));
    if (!article)
        return false;
    const FaktStruct &f = store_->fakt(fPos);
    f_pos = fPos;
    artklDicIdx = index;
    artklDic = article;
    kind_ = f.fStatus();
    euro = f.flag(kEuro);
    netDocument = f.flag(kNetto);
    isEinkauf = kind_ == kBestellung;
    // Tells whether the line keeps its purchase price gross. showEk(), changeEk() and
    // collectData() go by it in purchase orders.
    ekGross_ = dicBool(l, line::kSaveEkBrutto);
    mwstproz = dicLong(l, line::kMwst);
    rabattproz1 = dicLong(l, line::kRabatt);
    provisionProz = dicDouble(l, line::kProvProz);
    tage100l = dicLongLong(l, line::kTage);
    manuell_ = dicBool(l, line::kManuell);
    anzahl100 = dicLongLong(l, line::kAnzahl);
    exitButton = ExitOk;
    // The line is no record of its own: it is not bound as one (nothing
    // of the editor is written into it).
    aktDic = l;
    disp_pos = dispPos;
    newEntry = isNew;
    showNextButton = hasNext;
    setWindowTitle(QStringLiteral(" %1 %2 ").arg(dicObject(l, line::kBundle).toArray().count() > 0
                                                     ? QStringLiteral("Artikel-Bundle")
                                                     : QStringLiteral("Artikel"),
                                                 isNew ? QStringLiteral("übernehmen") : QStringLiteral("ändern")));
    // Has to leave the line itself untouched: orgDic is copied from it afterwards, and a value
    // written here would survive Cancel.
    setFields();
    // The copy to compare and to restore is taken when the dialog opens;
    // a dialog driven without its modal run takes it here.
    orgDic = deepCopyDictionary(l);
    dialogIsOpen = true;
    return true;
}

int ClEditArtikelAnzahl::open(qint64 fPos, qint64 index, qint64 dispPos, bool isNew, bool hasNext)
{
    // A line that belongs to the calculation never reaches this dialog. The hook's answer becomes
    // ExitOk or ExitCancel, and as neither is Next or Previous, the walk in editDocumentLine()
    // ends with such a line.
    if (fPos >= 0 && fPos < store_->count()) {
        const Array lines = dicArray(store_->faktDic(fPos), line::kLines);
        const Dict l = index >= 0 && index < lines.count() ? lines.at(index).toDict() : Dict();
        if (l && opensKalkulation(l)) {
            if (formularHooks().openKalkulation(fPos, index))
                return ExitOk;
            // A new print job cancelled in its calculation leaves no line behind.
            if (isNew && index < lines.count()) {
                lines.removeAt(index);
                store_->redrawFaktur(store_->faktDic(fPos));
            }
            return ExitCancel;
        }
    }
    if (!prepare(fPos, index, dispPos, isNew, hasNext))
        return ExitCancel;
    // prepare() has set the flag for use without a modal run; it is taken back here before
    // openDialog() starts the real one.
    dialogIsOpen = false;
    return openDialog(true);
}

void ClEditArtikelAnzahl::setFields()
{
    // While this is set, changeEk(), changeRabatt(), changeProvision() and changeAnzahl() return
    // at once, so that filling the fields neither prices the line anew nor locks it.
    filling_ = true;
    const Dict l = aktDic;
    bezeichnungField->setText(dicString(l, line::kBezeich));
    newPageCheck->setChecked(dicBool(l, line::kNewPage));
    const qint64 lineKind = dicLong(l, line::kType);
    // Text rows and subtotals have no price or quantity to edit, so the whole group is hidden for
    // them.
    preisAnzahlBox->setVisible(lineKind != line::kTextRow && lineKind != line::kSubTotal);
    fillTextDocument(*textView->document(), dicAttrString(l, line::kText));
    showArticleFields();
    // Starts from the price stored in the line, not from the article, so a line opened and closed
    // without a change keeps what it had.
    brutto_ = isEinkauf ? lineEkBrutto(l, euro, line::kWholeUnit) : lineVkBrutto(l, euro, line::kWholeUnit);
    vkBox->setVisible(!isEinkauf);
    setFieldAmount(rabattField, rabattproz1);
    // No commission shows as an empty field. changeProvision() reads an empty text as 0, so
    // leaving it empty does not count as a change.
    provisionField->setText(provisionProz != 0.0 ? QLocale().toString(provisionProz) : QString());
    manuellCheck->setChecked(manuell_);
    noRabattCheck->setChecked(dicBool(l, line::kNoRabatt));
    // A rate the firm no longer has shows no slot (and no error box).
    mwstPopup->setCurrentIndex(-1);
    // Uses the slot number as popup index, so the popup has to list the slots in order from 0.
    // Where two slots hold the same rate, the first one is shown.
    for (int slot = 0; slot < kVatSlots; ++slot)
        if (vatRateOfSlot(slot) == mwstproz) {
            mwstPopup->setCurrentIndex(slot);
            break;
        }
    setFieldQuantity(anzahlField, shownLineQuantity(anzahl100, tage100l));
    // A line without a begin date starts today, and one without an end date ends on the day it
    // begins.
    const Date begin = dicHas(l, line::kBeginDate) ? dicDate(l, line::kBeginDate) : nowDate();
    beginDate->setDateValue(begin);
    endeDate->setDateValue(dicHas(l, line::kEndeDate) ? dicDate(l, line::kEndeDate) : begin);
    setFieldQuantity(tageField, tage100l);
    // Read back from the fields rather than taken from the members, so the later comparison in
    // changeAnzahl() sets field text against field text.
    shownAnzahl_ = fieldQuantity(anzahlField);
    shownTage_ = fieldQuantity(tageField);
    setFieldAmount(ekField, dicLongLong(l, line::kEkNetto));
    bemerkField->setText(dicString(l, line::kBemerk));
    // false shows the stored price without asking the article for a new one.
    showWerte(false);
    filling_ = false;
    anzahlField->setFocus();
    // With the quantity selected, the first digit typed replaces it.
    anzahlField->selectAll();
}

void ClEditArtikelAnzahl::showArticleFields()
{
    // Refreshes what comes from the article, its suppliers and the kind of document. It runs while
    // the dialog is filled and again after the article was edited, so it must not touch what the
    // user typed into the line.
    const qint64 contact = store_->fakt(f_pos).fPersLink();
    ArtikelNrTxt->setText(isEinkauf ? fmt("Bestellnr.: %@", getLiefBestellNr(artklDic, contact))
                                    : fmt("Artikelnr.: %@", dicString(artklDic, artkey::kNr)));
    // Info texts of the article; the text view holds the line's own.
    infotextPopup->clear();
    // The heading entry carries no item data. changeInfotext() turns that into -1 and leaves the
    // text alone.
    infotextPopup->addItem(QStringLiteral("Infotext übernehmen …"));
    const Array texts = dicObject(artklDic, artkey::kTextArray).toArray();
    for (qsizetype i = 0; i < texts.count(); ++i) {
        const QString text = dicAttrString(texts.at(i).toDict(), artkey::kTextText).text;
        // Shows the first line of the text, cut at 60 characters; the item data keeps the position
        // in the article's list.
        infotextPopup->addItem(text.section(QLatin1Char('\n'), 0, 0).left(60), qint64(i));
    }
    showArticleFigures();
    // The supplier rows.
    const bool wasFilling = filling_;
    // The former value is put back below instead of false: called from setFields() the flag must
    // stay set, called from stammdaten() it must end cleared.
    filling_ = true;
    ekPopup->clear();
    const Array rows = dicObject(artklDic, artkey::kLiefArray).toArray();
    for (qsizetype r = 0; r < rows.count(); ++r) {
        const Dict supplier = faktcontacts::persDicForLink(getLiefLong(artklDic, r, artkey::kLiefLink));
        // The name comes from the linked contact if there is one, otherwise from the supplier row.
        // If that gives an empty name, a fixed text stands in.
        QString name =
            supplier ? faktcontacts::getPersName1(supplier, 0) : getLiefString(artklDic, r, artkey::kLiefName);
        if (name.isEmpty())
            name = QStringLiteral("Kein Lieferant");
        ekPopup->addItem(QStringLiteral("%1 / %2").arg(amountText(getEkPreis(artklDic, r, 0)), name), int(r));
    }
    // A supplier position past the end falls back to the last row: position 4 with two rows
    // selects index 1. Without rows the result is -1, which selects nothing.
    ekPopup->setCurrentIndex(int(qMin<qsizetype>(liefPos(), ekPopup->count() - 1)));
    filling_ = wasFilling;
    // Interest on reminders, the period on time-based articles otherwise.
    const bool reminder = kind_ >= kErinnerung && kind_ <= kLetzteMahnung;
    // The test for reminders is a range, so it depends on the kinds from kErinnerung to
    // kLetzteMahnung being numbered without another kind between them.
    for (QWidget *w :
         {static_cast<QWidget *>(zinsenButton), static_cast<QWidget *>(zinsenTxt), static_cast<QWidget *>(zinsenField)})
        w->setVisible(reminder);
    zeitraumBox->setVisible(!reminder && dicLong(artklDic, artkey::kType) == kKindTime);
}

void ClEditArtikelAnzahl::showArticleFigures()
{
    bestandTxt->setText(QStringLiteral("Bestand: %1").arg(pieces(dicLongLong(artklDic, artkey::kBestand))));
    sollTxt->setText(QStringLiteral("Soll: %1").arg(pieces(getSollBestand(artklDic))));
    bestelltTxt->setText(QStringLiteral("Bestellt: %1").arg(pieces(dicLongLong(artklDic, artkey::kBestellt))));
    auftragTxt->setText(QStringLiteral("Auftrag: %1").arg(pieces(dicLongLong(artklDic, artkey::kAuftrag))));
    for (int n = 0; n < 5; ++n) {
        // The buttons show net prices in a net document and gross ones otherwise. setVK() does not
        // read this text; it fetches the price again from the article.
        const Amount price = netDocument ? getVkNetto(artklDic, n, euro) : getVkBrutto(artklDic, n, euro);
        vkButtons[n]->setText(QStringLiteral("VK%1: %2").arg(n + 1).arg(amountText(price)));
        if (anzahlTxts[n])
            anzahlTxts[n]->setText(QStringLiteral("ab %1").arg(pieces(getVkAnzahl(artklDic, n))));
    }
}

// A negative stored position counts as the first supplier row.
qsizetype ClEditArtikelAnzahl::liefPos() const { return qMax<qsizetype>(0, dicLong(aktDic, line::kLiefPos)); }

// ---------------------------------------------------------------- prices

void ClEditArtikelAnzahl::showWerte(bool recalc)
{
    // Only an unlocked line is priced from the article, and only on request. In the other cases
    // the method just shows brutto_ and what follows from it.
    if (recalc && !manuell_) {
        const qsizetype row = liefPos();
        qint64 pe = getLiefLong(artklDic, row, artkey::kLiefPE);
        // A price unit of 0 counts as 1 in the calculation.
        if (pe == 0)
            pe = 1;
        const Quantity typed = fieldQuantity(anzahlField);
        if (isEinkauf) {
            // The price now comes from the article, so an amount typed earlier must not be stored
            // in its place by collectData().
            typedEk_.reset();
            // Without VAT net and gross are the same, so the net price can stand in brutto_
            // directly.
            brutto_ = mwstproz == 0 ? calcEkNetto(artklDic, euro, row, typed, double(pe))
                                    : calcEkBrutto(artklDic, euro, row, typed, double(pe));
        } else {
            // Prices by the stored quantity in anzahl100, while the purchase price below uses the
            // quantity as typed. changeAnzahl() therefore has to set anzahl100 before it calls
            // this method.
            brutto_ = calcVkPreis(artklDic, anzahl100, euro, kNoQuantity, mwstproz, store_->fakt(f_pos).fPersLink(),
                                  mwstproz == 0);
            // The purchase price follows, net in a net document.
            const Amount ek = netDocument ? calcEkNetto(artklDic, euro, row, typed, double(pe))
                                          : calcEkBrutto(artklDic, euro, row, typed, double(pe));
            // Written into the line at once, not first on OK, so that the flag matches the
            // purchase price shown next. Cancel undoes it through orgDic.
            setDicBool(aktDic, line::kSaveEkBrutto, !netDocument);
            setFieldAmount(ekField, ek);
        }
    }
    // Both fields are derived from brutto_: at 19 % VAT a gross price of 119.00 shows 100.00 net.
    setFieldAmount(nettoField, netFromGross(brutto_, mwstproz));
    setFieldAmount(bruttoField, brutto_);
    // The purchase field is rewritten only after a new calculation. Otherwise it keeps the amount
    // loaded from the line or typed by the user.
    if (isEinkauf && recalc && !manuell_)
        showEk();
    showDiscounted();
    // The unit belonging to the price in use, purchase or sale; 0 leaves the label empty.
    const qint64 pe = dicLong(aktDic, isEinkauf ? line::kPEEk : line::kPEVk);
    preiseinheitField->setText(
        pe == 0 ? QString()
                : QStringLiteral("%1 = %2").arg(isEinkauf ? QStringLiteral("PE Ek") : QStringLiteral("PE Vk")).arg(pe));
}

void ClEditArtikelAnzahl::showDiscounted()
{
    // The unit price after discount and commission as the document computes
    // it: from the gross price in a gross document, from the net one in a
    // net document.
    const Dict terms = Dict::make();
    // A throwaway dictionary carries discount and commission as they stand in the editor, so the
    // shared line calculation can be used before anything is written to the line.
    setDicLong(terms, line::kRabatt, rabattproz1);
    setDicDouble(terms, line::kProvProz, provisionProz);
    setDicLong(terms, line::kType, dicLong(aktDic, line::kType));
    if (netDocument) {
        const Amount net = lineDiscountAndCommission(terms, netFromGross(brutto_, mwstproz));
        setFieldAmount(nettoRabattField, net);
        setFieldAmount(bruttoRabattField, grossFromNet(net, mwstproz));
    } else {
        const Amount gross = lineDiscountAndCommission(terms, brutto_);
        setFieldAmount(nettoRabattField, netFromGross(gross, mwstproz));
        setFieldAmount(bruttoRabattField, gross);
    }
}

// Keeps a typed or picked price from being replaced when quantity, discount or commission change
// later, since showWerte(true) skips locked lines. Setting the check box in code sends no clicked
// signal, so changeManuell() is not run.
void ClEditArtikelAnzahl::lockPrice()
{
    manuell_ = true;
    manuellCheck->setChecked(true);
}

// Shows brutto_ as the purchase price in the form the line keeps it, gross or net.
void ClEditArtikelAnzahl::showEk() { setFieldAmount(ekField, ekGross_ ? brutto_ : netFromGross(brutto_, mwstproz)); }

void ClEditArtikelAnzahl::changeEk()
{
    // In a sale document the purchase price does not affect the price of the line; collectData()
    // simply reads it from the field.
    if (filling_ || !isEinkauf)
        return;
    // A supplier's price is net, in either view of the document, unless the
    // line keeps it gross ("EK brutto speichern" of its supplier row).
    typedEk_ = fieldAmount(ekField);
    // Besides brutto_, the amount itself stays in typedEk_, and collectData() stores that instead
    // of one worked back from brutto_. The handlers that set a purchase order's price another way
    // clear it again.
    brutto_ = ekGross_ ? *typedEk_ : grossFromNet(*typedEk_, mwstproz);
    setFieldAmount(nettoField, netFromGross(brutto_, mwstproz));
    setFieldAmount(bruttoField, brutto_);
    showDiscounted();
    lockPrice();
}

void ClEditArtikelAnzahl::changeNetto()
{
    // The typed net price leads: gross, purchase and discounted prices follow from it, and the net
    // field itself is not rewritten while the user works in it.
    typedEk_.reset();
    brutto_ = grossFromNet(fieldAmount(nettoField), mwstproz);
    setFieldAmount(bruttoField, brutto_);
    if (isEinkauf)
        showEk();
    showDiscounted();
    lockPrice();
}

void ClEditArtikelAnzahl::changeBrutto()
{
    typedEk_.reset();
    // Taken straight from the field, as a way through the net price can lose a cent: 1.03 at 19 %
    // is 0.87 net, and 0.87 net is 1.04 gross.
    brutto_ = fieldAmount(bruttoField);
    setFieldAmount(nettoField, netFromGross(brutto_, mwstproz));
    if (isEinkauf)
        showEk();
    showDiscounted();
    lockPrice();
}

void ClEditArtikelAnzahl::changeMwst()
{
    // The net price has to be read before the rate changes, because showWerte() rewrites the
    // field. Going from 19 % to 7 %, an article kept net at 100.00 moves from 119.00 to 107.00
    // gross; any other stays at 119.00 gross and its net price becomes 111.21.
    const Amount net = fieldAmount(nettoField);
    mwstproz = vatRateOfSlot(mwstPopup->currentData().toLongLong());
    // An article kept net keeps its net price; any other its gross price.
    if (dicBool(artklDic, artkey::kNetto))
        brutto_ = grossFromNet(net, mwstproz);
    // false, because a new rate converts the present price and does not fetch another one from the
    // article. The line is not locked by it either.
    showWerte(false);
}

// The discount, the commission and the quantity re-price an unlocked line
// only when their value changes: leaving such a field as it was (Tab,
// Return, OK) keeps the line's own price, which may differ from what the
// article would give today.

void ClEditArtikelAnzahl::changeRabatt()
{
    if (filling_)
        return;
    const qint64 typed = fieldAmount(rabattField);
    if (typed == rabattproz1)
        return;
    // Set before showWerte(), which passes it on to the discounted prices. On a locked line those
    // are what changes; the unit price stays.
    rabattproz1 = typed;
    showWerte(true);
}

void ClEditArtikelAnzahl::changeProvision()
{
    if (filling_)
        return;
    // An empty or unreadable text gives 0 and so removes the commission. A stored 2.3456789 is
    // shown as 2.34568, which is why the second comparison below is needed.
    const double typed = QLocale().toDouble(provisionField->text().trimmed());
    // Against the value as the field shows it (with its few decimals).
    if (typed == provisionProz || typed == QLocale().toDouble(QLocale().toString(provisionProz)))
        return;
    provisionProz = typed;
    showWerte(true);
}

// Clearing the box does not price the line by itself; the next change of quantity, discount or
// commission does.
void ClEditArtikelAnzahl::changeManuell() { manuell_ = manuellCheck->isChecked(); }

void ClEditArtikelAnzahl::changeAnzahl()
{
    if (filling_)
        return;
    // Compared as shown: a day-based quantity shown truncated would not
    // come back as stored.
    const Quantity typed = fieldQuantity(anzahlField);
    const Quantity days = fieldQuantity(tageField);
    if (typed == shownAnzahl_ && days == shownTage_)
        return;
    // The new values become the base of the next comparison, so a second editingFinished for the
    // same text does nothing.
    shownAnzahl_ = typed;
    shownTage_ = days;
    tage100l = days;
    // Quantity and days are combined into the stored quantity before pricing, as the sale price is
    // looked up by it.
    anzahl100 = storedLineQuantity(typed, days);
    showWerte(true);
}

void ClEditArtikelAnzahl::setAnzahl(int n)
{
    // Quantities are held in hundredths: the third button has n = 2 and sets 300, which is 3
    // pieces. Text set in code sends no editingFinished, hence the direct call of changeAnzahl().
    // If collectData() then refuses the line, the dialog stays open.
    setFieldQuantity(anzahlField, Quantity(n + 1) * 100);
    changeAnzahl();
    ok();
}

void ClEditArtikelAnzahl::setVK(int row)
{
    // At a rate of 0 the article's net price is taken as it is, otherwise its gross price, since
    // brutto_ holds the gross amount.
    brutto_ = mwstproz == 0 ? getVkNetto(artklDic, row, euro) : getVkBrutto(artklDic, row, euro);
    lockPrice();
    // Goes into the line before showWerte(), which reads the price unit from there for its label.
    setDicLong(aktDic, line::kPEVk, dicLong(artklDic, artkey::kPreiseinheit));
    showWerte(false);
}

void ClEditArtikelAnzahl::setEK(int row)
{
    const qint64 rowPe = getLiefLong(artklDic, row, artkey::kLiefPE);
    // The calculation counts a unit of 0 as 1, but the line below receives the row's own value, so
    // the label stays empty for 0.
    const double pe = rowPe == 0 ? 1.0 : double(rowPe);
    const Quantity typed = fieldQuantity(anzahlField);
    brutto_ =
        mwstproz == 0 ? calcEkNetto(artklDic, euro, row, typed, pe) : calcEkBrutto(artklDic, euro, row, typed, pe);
    lockPrice();
    // Remembers the supplier row in the line. liefPos() reads it, so later calculations use the
    // same supplier.
    setDicLong(aktDic, line::kLiefPos, row);
    setDicLong(aktDic, isEinkauf ? line::kPEEk : line::kPEVk, rowPe);
    showWerte(false);
    if (isEinkauf) {
        // The chosen supplier's price, in the form its row keeps it.
        typedEk_.reset();
        ekGross_ = getLiefLong(artklDic, row, artkey::kSaveEkBrutto) != 0;
        showEk();
    }
}

void ClEditArtikelAnzahl::changeBegin()
{
    // Moves the end along when the begin passes it: with an end on 5 March, a begin on 10 March
    // sets the end to 10 March. An end typed too early is not corrected here but refused in
    // collectData().
    if (endeDate->dayNumber() < beginDate->dayNumber())
        endeDate->setDayNumber(beginDate->dayNumber());
}

void ClEditArtikelAnzahl::changeInfotext(int index)
{
    const qint64 textIndex =
        infotextPopup->itemData(index).isValid() ? infotextPopup->itemData(index).toLongLong() : -1;
    const Array texts = dicObject(artklDic, artkey::kTextArray).toArray();
    if (textIndex < 0 || textIndex >= texts.count())
        return;
    // Replaces the whole text in the view. The line itself receives it in collectData().
    fillTextDocument(*textView->document(), dicAttrString(texts.at(textIndex).toDict(), artkey::kTextText));
}

void ClEditArtikelAnzahl::calcZinsen()
{
    // From the due day of the invoice to today; without an invoice or value
    // date, or before the due day, there is nothing to compute.
    const std::optional<DayNumber> from = store_->interestStartDay(store_->faktDic(f_pos), store_->fakt(f_pos));
    if (!from) {
        errorBox(QStringLiteral("Ohne Rechnungsdatum oder Valutadatum lassen sich keine Verzugszinsen berechnen."));
        return;
    }
    // A due day of today is refused as well, since no day of interest has passed yet.
    if (*from >= g.date) {
        errorBox(fmt("Die Rechnung ist erst am %@ fällig: noch keine Verzugszinsen.", dayNumberText(*from, 1)));
        return;
    }
    const DayNumber start = *from;
    // The rate is kept in hundredths of a percent, so 850 reads as 8.5 % in the text below.
    // Without the preference it is 0.
    const VatRate rate = prefLong(QStringLiteral("VerzugsZins"), 0);
    bezeichnungField->setText(fmt("%@%% Verzugszinsen vom %@ bis %@", decimalText(double(rate) / 100.0),
                                  dayNumberText(start, 1), dayNumberText(g.date, 1)));
    // Counts the days from the due day to today: due on 1 March and computed on 31 March gives 30
    // days. The interest becomes the unit price of the line.
    brutto_ = interestAmount(qint64(g.date) - qint64(start), rate, fieldAmount(zinsenField));
    // Without the lock the next change of quantity would replace the interest with the article's
    // price.
    lockPrice();
    showWerte(false);
}

void ClEditArtikelAnzahl::stammdaten()
{
    openEditArtikel(nullptr, artklDic, -1, false, true);
    // The editor may have changed the article or the store may hold another.
    const Dict again = store_->articles.article(dicLong(aktDic, line::kArtklLink));
    // If the lookup finds nothing, the article loaded before stays in use, so the editor still has
    // one to work with.
    if (again)
        artklDic = again;
    // Everything the editor shows of the article; the line's own values
    // and what was typed stay.
    showArticleFields();
    // Keeps the line's price even if the article's prices were just changed; the new ones count
    // from the next calculation on.
    showWerte(false);
}

void ClEditArtikelAnzahl::editVostek()
{
    // The fields go straight into the line; Cancel of this editor puts
    // them back with the rest of the line.
    if (formularHooks().editVostek)
        formularHooks().editVostek(aktDic);
}

// ---------------------------------------------------------------- storing

int ClEditArtikelAnzahl::collectData()
{
    // Writes the editor into the line and returns 0, or reports why not and returns 1. Both checks
    // stand before the first write, so a refused line gets none of these values.
    const Dict l = aktDic;
    const bool timeBased = dicLong(artklDic, artkey::kType) == kKindTime;
    if (timeBased && endeDate->dayNumber() < beginDate->dayNumber()) {
        errorBox(QStringLiteral("Ende-Datum/Zeit ist kleiner als Anfangs-Datum/Zeit"));
        return 1;
    }
    // Quantity and price each within their limits may still come to a line
    // no amount can hold; it is refused as the imports refuse it.
    if (!lineAmountFits(storedLineQuantity(fieldQuantity(anzahlField), fieldQuantity(tageField)), brutto_)) {
        errorBox(QStringLiteral("Menge mal Preis dieser Zeile liegt außerhalb von %1 und wurde nicht übernommen.|"
                                "Bitte Menge oder Preis kleiner eingeben.")
                     .arg(hundredthsRangeText(HundredthsKind::MoneyAmount)));
        return 1;
    }
    setDicBool(l, line::kNewPage, newPageCheck->isChecked());
    // Line breaks in the description are stored as "|".
    QString text = bezeichnungField->text();
    text.replace(QLatin1Char('\n'), QLatin1Char('|'));
    setDicStr(l, line::kBezeich, text);
    const AttrString info = attrStringOfDocument(*textView->document());
    // An empty text is stored as an empty value, not as rich text without characters.
    setDicObject(l, line::kText, info.text.isEmpty() ? Value() : Value(info));
    const Quantity shown = fieldQuantity(anzahlField);
    if (isEinkauf) {
        // Despite its key, this amount is gross when ekGross_ is set; the flag stored with it
        // tells a reader which form it has. A typed amount goes before one derived from brutto_.
        // The line's sale price is left alone in a purchase order.
        setDicLong(l, line::kEkNetto, typedEk_ ? *typedEk_ : ekGross_ ? brutto_ : netFromGross(brutto_, mwstproz));
        setDicBool(l, line::kSaveEkBrutto, ekGross_);
    } else {
        // A sale line stores its own price and, beside it, the purchase price as the field shows
        // it.
        setDicLong(l, line::kBrutto, brutto_);
        setDicLong(l, line::kEkNetto, fieldAmount(ekField));
    }
    setDicLong(l, line::kCurrency, euro ? 0 : 1);
    setDicLong(l, line::kMwst, mwstproz);
    setDicLong(l, line::kRabatt, rabattproz1);
    setDicStr(l, line::kBemerk, bemerkField->text());
    setDicDouble(l, line::kProvProz, provisionProz);
    const Dict d = store_->faktDic(f_pos);
    if (timeBased) {
        setDicDate(l, line::kBeginDate, beginDate->dateValue());
        setDicDate(l, line::kEndeDate, endeDate->dateValue());
        // Has to follow the two dates, because the document's period is worked out from its lines.
        ClFaktur::calcFakturPeriod(d);
    }
    const Quantity days = fieldQuantity(tageField);
    setDicLong(l, line::kTage, days);
    // The field shows the quantity without the days, so it is combined with them again before it
    // is stored.
    setDicLong(l, line::kAnzahl, storedLineQuantity(shown, days));
    setDicBool(l, line::kManuell, manuell_);
    setDicBool(l, line::kNoRabatt, noRabattCheck->isChecked());
    // Runs after quantity and days are in the line, so the stock update is handed the new values.
    // Other kinds of document do not reach it from here.
    if (kind_ == kLieferschein || kind_ == kRechnung)
        store_->updateLineStock(f_pos, l, 100, kStockCheckAfterEdit, 0);
    // A line confirmed without a change neither marks the document as changed nor redraws it.
    if (recordChanged()) {
        store_->markFakturChanged(d);
        store_->redrawFaktur(d);
    }
    return 0;
}

// Stores first and closes only if that succeeded; next() and previous() do the same. A refused
// line therefore stays open with everything typed, and the exit code reaches editDocumentLine()
// only for a stored line.
void ClEditArtikelAnzahl::ok()
{
    if (collectData() == 0)
        ClDialog::ok();
}

void ClEditArtikelAnzahl::next()
{
    if (collectData() == 0)
        ClDialog::next();
}

void ClEditArtikelAnzahl::previous()
{
    if (collectData() == 0)
        ClDialog::previous();
}

void ClEditArtikelAnzahl::cancel()
{
    // Acts on the line now open. Lines left by Next or Previous were already stored and are not
    // taken back.
    const Dict d = store_->faktDic(f_pos);
    if (newEntry) {
        // The new line goes again, and nothing of it is left.
        const Array lines = dicArray(d, line::kLines);
        // Removed by identity, not by content, so another line with equal values stays in the
        // document.
        lines.removeIdentical(Value(aktDic));
        store_->redrawFaktur(d);
    } else if (orgDic) {
        // The same record, as it was: lists and indexes that hold it stay right.
        editorfields::restoreInPlace(aktDic, orgDic);
        store_->redrawFaktur(d);
    }
    // Nor is the period left as the line's dates made it.
    if (dicHas(aktDic, line::kBeginDate) || dicHas(aktDic, line::kEndeDate))
        ClFaktur::calcFakturPeriod(d);
    ClDialog::cancel();
}

// ---------------------------------------------------------------- walking

namespace {

// The document's window, when one shows it.
ClFormular *windowOf(ClFaktur *store, qint64 fPos)
{
    // Gives null when no window is entered or the object is of another class; the caller then
    // works with plain line indexes.
    return qobject_cast<ClFormular *>(dicObject(store->faktDic(fPos), QStringLiteral("OpenDialog")).toObject());
}

} // namespace

// Runs the editor for a line and goes on to its neighbours as long as the user leaves with Next or
// Previous. The result tells whether the first line was stored; a Cancel on a later one does not
// alter it.
bool editDocumentLine(ClFaktur *store, qint64 fPos, qint64 index, bool isNew, QWidget *parent)
{
    bool firstStored = false;
    bool first = true;
    // The document keeps its index while the editor is open.
    const bool wasOpen = store->dialogIsOpen;
    store->dialogIsOpen = true;
    for (;;) {
        // Looked up in each round and again after the modal run, because the window may have been
        // closed or opened in the meantime.
        ClFormular *window = windowOf(store, fPos);
        const qint64 count = dicArray(store->faktDic(fPos), line::kLines).count();
        const qint64 dispPos = window ? window->firstRowOfLine(index) : index;
        // With three lines, index 1 still has a next line and index 2 has none.
        const bool hasNext = index + 1 < count;
        // A fresh editor for each line, so that a typed price, a lock or the copy for Cancel
        // cannot carry over to the next one.
        ClEditArtikelAnzahl editor(store, parent ? parent : window);
        // Only the line the walk began with can be new. The neighbours were there before, so
        // Cancel on them must restore and not remove.
        const int exit = editor.open(fPos, index, dispPos, isNew && first, hasNext);
        if (first)
            firstStored = exit == ClDialog::ExitOk || exit == ClDialog::ExitNext || exit == ClDialog::ExitPrevious;
        first = false;
        if (exit != ClDialog::ExitNext && exit != ClDialog::ExitPrevious)
            break;
        const bool forward = exit == ClDialog::ExitNext;
        window = windowOf(store, fPos);
        // The window decides which line is next. Without one it is the index before or after, and
        // stepping back from 0 gives -1, which ends the walk below.
        const qint64 neighbour = window ? window->neighbourLine(index, forward) : (forward ? index + 1 : index - 1);
        if (neighbour < 0 || neighbour >= dicArray(store->faktDic(fPos), line::kLines).count())
            break;
        if (window)
            window->markLine(neighbour);
        index = neighbour;
    }
    // Puts back the former value rather than false, so a call made while another dialog is open
    // does not clear that dialog's flag.
    store->dialogIsOpen = wasOpen;
    return firstStored;
}

// Sets the hooks through which other code reaches this editor, replacing earlier ones. They keep
// the plain store pointer, so the store has to outlive them.
void installLineEditor(ClFaktur *store, ClBase *articleList)
{
    // The guarded pointer turns null when the list is destroyed; the hook then answers with an
    // empty dictionary, as it does when nothing is marked.
    formularHooks().markedArticle = [list = QPointer<ClBase>(articleList)]() -> Dict {
        const QList<Dict> marked = list ? markedRecords(*list) : QList<Dict>();
        return marked.isEmpty() ? Dict() : marked.first();
    };
    // Opens the line as new, so Cancel removes it, and reports whether it was stored. The editLine
    // hook below opens an existing line, which Cancel restores, and drops the result.
    store->openLineEditor = [store](qint64 fPos, qint64 index) {
        return editDocumentLine(store, fPos, index, true, nullptr);
    };
    formularHooks().editLine = [store](qint64 fPos, qint64 index) {
        editDocumentLine(store, fPos, index, false, nullptr);
    };
}

} // namespace orv
