/*
 * Edits one print-job line of a document and shows its calculation while the user works. prepare()
 * picks the line, fills the widgets, keeps a deep copy and calculates once. After that a
 * recalculation goes the same way: collectFields() moves the widgets into line_, the calculation
 * rewrites the line, and showResult() displays the outcome. Since line_ is the document's own
 * line, edits land there at once; ok() marks the document as changed, while cancel() puts the copy
 * back. The flag filling_ keeps half-filled widgets from being written to the line.
 */
#include "modules/printjob/ui/ClKalkulation.h"

#include "articles/ArtikelRecord.h"
#include "articles/ArtikelStore.h"
#include "articles/ClArtikel.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/money/AmountText.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/Utilities.h"
#include "core/text/CountText.h"
#include "core/text/DecimalText.h"
#include "core/text/Format.h"
#include "core/ui/Fields.h"
#include "core/ui/RecordMenus.h"
#include "documents/ClFaktur.h"
#include "documents/FormArtklDic.h"
#include "framework/ui/TypedNumberField.h"
#include "modules/printjob/PrintJobArticles.h"
#include "modules/printjob/PrintJobKeys.h"
#include "modules/printjob/ui/ClEditSonderfarben.h"
#include "modules/printjob/ui/ClPramselDruckerBox.h"
#include "modules/printjob/ui/ClPramselEVBox.h"
#include "modules/printjob/ui/ClPramselPapierBox.h"
#include "modules/printjob/ui/ClPramselTintenBox.h"
#include "output/RichTextDocument.h"
#include "platform/Workspace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QUrl>

#include <algorithm>

namespace orv {

namespace {

// Names the cover paper's widgets in every mode. The key under which the line stores the choice
// can differ; coverPaperKey() supplies that one.
const QString kCoverPaper = QStringLiteral("PramselUPapiersorte");
const QString kInnerPaper = QStringLiteral("PramselIPapiersorte");
// Negative, so that it cannot be mistaken for a printer's index, which starts at 0.
constexpr qint64 kAdjustPrinters = -2;

// The whole-number fields of the line, then the decimal ones.
const char *const kIntKeys[] = {"PramselAuflage",     "PramselMehrdrucke", "PramselVersionen",    "PramselBroBogen",
                                "PramselUHoehe",      "PramselUBreite",    "PramselUUmfang",      "PramselUNutzen",
                                "PramselAbstand",     "PramselUMakulatur", "PramselUEinrichtung", "PramselIHoehe",
                                "PramselIBreite",     "PramselIUmfang",    "PramselINutzen",      "PramselIMakulatur",
                                "PramselIEinrichtung"};
// Besides driving setFields() and collectFields(), this list tells addField() which fields take a
// percentage; a decimal key left out here would get a whole-number guard.
const char *const kDoubleKeys[] = {"PramselRabatt", "FormArtklProvProz"};
const char *const kCheckKeys[] = {"PramselNurSchneiden", "PramselUSVeredeln", "PramselUWVeredeln", "PramselISVeredeln",
                                  "PramselIWVeredeln",   "PramselTrennen",    "PramselAufroll"};
// For these popups the line stores the tag of the chosen entry, not its position.
const char *const kTagPopupKeys[] = {"PramselOrientation", "PramselUSFarbe", "PramselUWFarbe", "PramselISFarbe",
                                     "PramselIWFarbe"};

QString key(const char *k) { return QString::fromLatin1(k); }

} // namespace

ClKalkulation::ClKalkulation(ClFaktur *documents, QWidget *parent)
    : ClDialog(QStringLiteral("DruckKalkulation"), parent), documents_(documents)
{
    build();
}

// The line key doubles as object name and as lookup key in fields_. A field whose key is missing
// from kIntKeys and kDoubleKeys would be neither filled by setFields() nor stored by
// collectFields().
QLineEdit *ClKalkulation::addField(const QString &k)
{
    auto *f = new QLineEdit(this);
    f->setObjectName(k);
    // A typo is refused in the field, not read as 0 by the calculation.
    const bool percent = std::any_of(std::begin(kDoubleKeys), std::end(kDoubleKeys),
                                     [&k](const char *decimal) { return key(decimal) == k; });
    new TypedNumberGuard(f, percent ? TypedNumberKind::Percent : TypedNumberKind::WholeNumbers);
    f->setMaximumWidth(90);
    fields_.insert(k, f);
    return f;
}

QCheckBox *ClKalkulation::addCheck(const QString &k, const QString &title)
{
    auto *c = new QCheckBox(title, this);
    c->setObjectName(k);
    checks_.insert(k, c);
    return c;
}

QComboBox *ClKalkulation::addPopup(const QString &k)
{
    auto *p = new QComboBox(this);
    p->setObjectName(k);
    popups_.insert(k, p);
    return p;
}

// The tags are the values the calculation tests for: 1 books black-and-white clicks, 2 colour
// clicks and 3 the passes of the special-colour slots. The activated signal comes from a user's
// choice only, so filling the popup from the line does not open the special-colour dialog.
void ClKalkulation::fillColourPopup(QComboBox *p)
{
    p->addItem(QStringLiteral("Keine Farbe"), qint64(0));
    p->addItem(QStringLiteral("Schwarz-Weiß"), qint64(1));
    p->addItem(QStringLiteral("Farbe"), qint64(2));
    p->addItem(QStringLiteral("Sonderfarben …"), qint64(3));
    connect(p, &QComboBox::activated, this, [this, p] { changeFarbe(p); });
}

void ClKalkulation::build()
{
    // Keeps the label under the same key as its widget, so that setHidden() can hide both
    // together.
    auto labelled = [this](QFormLayout *form, const QString &title, QWidget *w, const QString &k) {
        auto *l = new QLabel(title, this);
        form->addRow(l, w);
        if (!k.isEmpty())
            labels.insert(k, l);
    };
    auto *top = new QFormLayout;
    jobTypePopup = new QComboBox(this);
    jobTypePopup->setObjectName(QStringLiteral("jobTypePopup"));
    top->addRow(QStringLiteral("Art:"), jobTypePopup);
    druckerPopup = new QComboBox(this);
    druckerPopup->setObjectName(QStringLiteral("druckerPopup"));
    labelled(top, QStringLiteral("Drucker:"), druckerPopup, QStringLiteral("drucker"));
    druckerLabel = labels.value(QStringLiteral("drucker"));
    tintenButton = new QPushButton(QStringLiteral("Farben …"), this);
    tintenButton->setObjectName(QStringLiteral("tintenButton"));
    top->addRow(addCheck(pj::kNurSchneiden, QStringLiteral("nur Schneiden")), tintenButton);
    labelled(top, QStringLiteral("Versionen:"), addField(pj::kVersionen), pj::kVersionen);
    versionenLabel = labels.value(pj::kVersionen);
    top->addRow(QStringLiteral("Auflage:"), addField(pj::kAuflage));
    top->addRow(QStringLiteral("Mehrdrucke:"), addField(pj::kMehrdrucke));
    labelled(top, QStringLiteral("Exemplare pro Bogen:"), addField(pj::kBroBogen), pj::kBroBogen);
    broBogenLabel = labels.value(pj::kBroBogen);
    einheitPopup = new QComboBox(this);
    einheitPopup->setObjectName(QStringLiteral("einheitPopup"));
    einheitText = new QLabel(this);
    einheitText->setObjectName(QStringLiteral("einheitText"));
    top->addRow(QStringLiteral("Einheit:"), einheitPopup);
    beschreibungView = new QTextEdit(this);
    beschreibungView->setObjectName(QStringLiteral("beschreibungView"));
    beschreibungView->setMaximumHeight(70);
    top->addRow(QStringLiteral("Beschreibung:"), beschreibungView);

    umschlagBox = new QGroupBox(this);
    umschlagBox->setObjectName(QStringLiteral("umschlagBox"));
    auto *cover = new QFormLayout(umschlagBox);
    for (const auto &[k, title] :
         {std::pair{"PramselUHoehe", "Höhe (mm):"}, std::pair{"PramselUBreite", "Breite (mm):"},
          std::pair{"PramselUUmfang", "Seiten:"}, std::pair{"PramselUNutzen", "Nutzen:"},
          std::pair{"PramselAbstand", "Abstand (mm):"}})
        labelled(cover, QString::fromUtf8(title), addField(key(k)), key(k));
    QComboBox *orientation = addPopup(pj::kOrientation);
    orientation->addItem(QStringLiteral("wie eingegeben"), qint64(0));
    orientation->addItem(QStringLiteral("gedreht"), qint64(1));
    labelled(cover, QStringLiteral("Ausrichtung:"), orientation, pj::kOrientation);
    // Builds popup and "…" button as one row. paperRows_ keeps the whole row, because hiding the
    // popup alone would leave the button standing. The button is returned for callers that want to
    // keep it.
    auto paperRow = [this, labelled](QFormLayout *form, const QString &k, const QString &title) {
        auto *row = new QWidget(this);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        QComboBox *p = addPopup(k);
        auto *b = new QPushButton(QStringLiteral("…"), row);
        b->setObjectName(k + QStringLiteral("Button"));
        h->addWidget(p, 1);
        h->addWidget(b);
        labelled(form, title, row, k);
        paperRows_.insert(k, row);
        connect(p, &QComboBox::activated, this, [this, k] { changePaper(k); });
        connect(b, &QPushButton::clicked, this, [this, k] { openPaperBox(k); });
        return b;
    };
    paperRow(cover, kCoverPaper, QStringLiteral("Papier:"));
    paperRow(cover, pj::kSubMed, QStringLiteral("Medium:"));
    for (const auto &[k, title] :
         {std::pair{"PramselUSFarbe", "Vorderseite:"}, std::pair{"PramselUWFarbe", "Rückseite:"}}) {
        QComboBox *p = addPopup(key(k));
        fillColourPopup(p);
        labelled(cover, QString::fromUtf8(title), p, key(k));
    }
    cover->addRow(addCheck(key("PramselUSVeredeln"), QStringLiteral("Veredeln")),
                  addCheck(key("PramselUWVeredeln"), QStringLiteral("Veredeln")));
    labelled(cover, QStringLiteral("Makulatur:"), addField(key("PramselUMakulatur")), key("PramselUMakulatur"));
    labelled(cover, QStringLiteral("Einrichtung:"), addField(key("PramselUEinrichtung")), key("PramselUEinrichtung"));
    cover->addRow(addCheck(pj::kAufroll, QStringLiteral("Aufrollen")));
    restText = new QLabel(this);
    restText->setObjectName(QStringLiteral("restText"));
    qmText = new QLabel(this);
    qmText->setObjectName(QStringLiteral("qmText"));
    cover->addRow(restText, qmText);

    mittelBox = new QGroupBox(this);
    mittelBox->setObjectName(QStringLiteral("mittelBox"));
    auto *middle = new QFormLayout(mittelBox);
    middle->addRow(addCheck(pj::kTrennen, QStringLiteral("Trennblätter")));
    trennPapierButton = paperRow(middle, pj::kTPapiersorte, QStringLiteral("Trennpapier:"));

    innenBox = new QGroupBox(QStringLiteral("Inhalt"), this);
    innenBox->setObjectName(QStringLiteral("innenBox"));
    auto *inner = new QFormLayout(innenBox);
    for (const auto &[k, title] :
         {std::pair{"PramselIHoehe", "Höhe (mm):"}, std::pair{"PramselIBreite", "Breite (mm):"},
          std::pair{"PramselIUmfang", "Seiten:"}, std::pair{"PramselINutzen", "Nutzen:"}})
        labelled(inner, QString::fromUtf8(title), addField(key(k)), key(k));
    paperRow(inner, kInnerPaper, QStringLiteral("Papier:"));
    for (const auto &[k, title] :
         {std::pair{"PramselISFarbe", "Vorderseite:"}, std::pair{"PramselIWFarbe", "Rückseite:"}}) {
        QComboBox *p = addPopup(key(k));
        fillColourPopup(p);
        labelled(inner, QString::fromUtf8(title), p, key(k));
    }
    inner->addRow(addCheck(key("PramselISVeredeln"), QStringLiteral("Veredeln")),
                  addCheck(key("PramselIWVeredeln"), QStringLiteral("Veredeln")));
    labelled(inner, QStringLiteral("Makulatur:"), addField(key("PramselIMakulatur")), key("PramselIMakulatur"));
    labelled(inner, QStringLiteral("Einrichtung:"), addField(key("PramselIEinrichtung")), key("PramselIEinrichtung"));

    auto *actions = new QHBoxLayout;
    auto button = [this, actions](const char *name, const QString &title) {
        auto *b = new QPushButton(title, this);
        b->setObjectName(QString::fromLatin1(name));
        // Otherwise Enter in a number field could press one of these buttons.
        b->setAutoDefault(false);
        actions->addWidget(b);
        return b;
    };
    QPushButton *intEV = button("intEVButton", QStringLiteral("WTV Intern …"));
    QPushButton *extEV = button("extEVButton", QStringLiteral("WTV Extern …"));
    QPushButton *nutzen = button("calcNutzenButton", QStringLiteral("Nutzen berechnen"));
    QPushButton *calc = button("berechnenButton", QStringLiteral("Berechnen"));
    auto *priceForm = new QFormLayout;
    priceForm->addRow(QStringLiteral("Rabatt %:"), addField(pj::kRabatt));
    priceForm->addRow(QStringLiteral("Provision %:"), addField(line::kProvProz));
    displayTable = new QListWidget(this);
    displayTable->setObjectName(QStringLiteral("displayTable"));
    // Takes the member pointer by reference, since it creates the label and stores it there in one
    // step.
    auto result = [this, priceForm](QLabel *&label, const char *name, const QString &title) {
        label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        priceForm->addRow(title, label);
    };
    result(nettoTxt, "nettoTxt", QStringLiteral("Netto gesamt:"));
    result(bruttoTxt, "bruttoTxt", QStringLiteral("Brutto gesamt:"));
    result(einzelNettoTxt, "einzelNettoTxt", QStringLiteral("Netto pro Stück:"));
    result(einzelBruttoTxt, "einzelBruttoTxt", QStringLiteral("Brutto pro Stück:"));
    result(ekTxt, "ekTxt", QStringLiteral("Einkauf:"));
    result(gewinnTxt, "gewinnTxt", QStringLiteral("Gewinn:"));
    result(gewinnProzTxt, "gewinnProzTxt", QStringLiteral("Gewinn %:"));

    auto *columns = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addLayout(top);
    left->addWidget(umschlagBox);
    left->addWidget(mittelBox);
    left->addWidget(innenBox);
    auto *right = new QVBoxLayout;
    right->addWidget(displayTable, 1);
    right->addLayout(priceForm);
    columns->addLayout(left);
    columns->addLayout(right);
    fields()->addLayout(columns);
    fields()->addLayout(actions);

    connect(jobTypePopup, &QComboBox::activated, this, [this] { changeType(); });
    // The tag is the printer's index in the stored printer array. Positions in the popup do not
    // serve for this, as setDruckerMenu() leaves some printers out.
    connect(druckerPopup, &QComboBox::activated, this, [this](int i) {
        const qint64 tag = druckerPopup->itemData(i).toLongLong();
        if (tag == kAdjustPrinters)
            druckerAnpassen();
        else if (tag >= 0)
            changeDrucker(tag);
    });
    connect(einheitPopup, &QComboBox::activated, this, [this] { setEinheit(); });
    connect(tintenButton, &QPushButton::clicked, this, [this] { tintenListbox(); });
    connect(orientation, &QComboBox::activated, this, [this] { changeOrientation(); });
    connect(check(pj::kTrennen), &QCheckBox::toggled, this, [this] { changeTrennen(); });
    // toggled also fires when code sets the tick, unlike activated on the popups. That is why
    // setFields() blocks these signals and changeVeredeln() checks filling_.
    for (const char *k : {"PramselUSVeredeln", "PramselUWVeredeln", "PramselISVeredeln", "PramselIWVeredeln"})
        connect(check(key(k)), &QCheckBox::toggled, this, [this] { changeVeredeln(); });
    for (const char *k : {"PramselUUmfang", "PramselIUmfang"})
        connect(field(key(k)), &QLineEdit::editingFinished, this, [this] { changeUmfang(); });
    connect(intEV, &QPushButton::clicked, this, [this] { EVListbox(false); });
    connect(extEV, &QPushButton::clicked, this, [this] { EVListbox(true); });
    connect(nutzen, &QPushButton::clicked, this, [this] { calcNutzen(); });
    connect(calc, &QPushButton::clicked, this, [this] { berechnen(); });
}

// Gathers the document's settings anew for each calculation, so that a changed preference or flag
// takes effect the next time. A person link of 0 means no customer and is passed on as -1.
PrintJobDocument ClKalkulation::document() const
{
    const FaktStruct &f = documents_->fakt(fPos_);
    PrintJobDocument d;
    d.euro = f.flag(kEuro);
    d.netPrices = f.flag(kNetto);
    d.customerLink = f.fPersLink() != 0 ? f.fPersLink() : -1;
    d.profitOnPurchase = prefBool(QStringLiteral("GewinnProzAufEK"), false);
    return d;
}

// An inkjet job keeps its sheet paper apart from its roll paper, so switching between the two does
// not lose either choice. PrintJobCalc::inkjet() reads the same two keys and must agree with this
// rule.
QString ClKalkulation::coverPaperKey() const { return inkjet_ && sheet_ ? pj::kPapierBogen : kCoverPaper; }

// Loads a line without opening the dialog; false when the document or line index is out of range,
// with the members still unchanged. The order matters: inkjet_ and sheet_ must be known before
// setFields(), which chooses entries and papers by them, and setHidden() reads the widgets that
// setFields() has filled.
bool ClKalkulation::prepare(qint64 fPos, qint64 index)
{
    if (fPos < 0 || fPos >= documents_->count())
        return false;
    const Array lines = dicArray(documents_->faktDic(fPos), line::kLines);
    if (index < 0 || index >= lines.count())
        return false;
    fPos_ = fPos;
    index_ = index;
    faktDic_ = documents_->faktDic(fPos);
    line_ = lines.at(index).toDict();
    setDruckerMenu();
    inkjet_ = isInkjetJob(line_);
    sheet_ = dicLong(line_, pj::kRolleBogen) == 1;
    druckerPopup->setCurrentIndex(
        int(std::clamp<qint64>(dicLong(line_, pj::kDeviceTyp), 0, qMax(0, druckerPopup->count() - 1))));
    {
        const QSignalBlocker block(einheitPopup);
        einheitPopup->clear();
        fillRecordCombo(einheitPopup, 0, 0, ClArtikel::adr4c()->einheitArray(), QStringLiteral("Name"), false,
                        dicLong(line_, pj::kExemplEinheit));
        selectTag(einheitPopup, dicLong(line_, pj::kExemplEinheit));
        einheitText->setText(einheitPopup->currentText());
    }
    const qint64 kind = dicLong(line_, line::kType);
    setWindowTitle(inkjet_                        ? QStringLiteral("Inkjetdruck-Kalkulation")
                   : kind == line::kPrintJobOther ? QStringLiteral("Digital-Druck Kalkulation Xerox 770")
                                                  : QStringLiteral("Laserdruck-Kalkulation"));
    setFields();
    setHidden();
    // Taken after setFields(), which may already have put a default paper into the line, and
    // before the first calculation, so that cancel() brings back the former members and price. It
    // has to be deep, because the calculation changes the line in place.
    copy_ = deepCopyDictionary(line_);
    // Kept for ok(), which can put this gross price back.
    grossAtOpening_ = dicLong(line_, line::kBrutto);
    berechnen();
    return true;
}

// False covers both a position that does not exist and a dialog that was not closed with OK.
bool ClKalkulation::openKalkulation(qint64 fPos, qint64 index)
{
    if (!prepare(fPos, index))
        return false;
    return openDialog(true) == ExitOk;
}

// Fills the widgets from the line. While filling_ is set, collectFields() and changeVeredeln()
// return at once; without it, a signal halfway through would write the remaining old widget values
// over the line.
void ClKalkulation::setFields()
{
    filling_ = true;
    {
        const QSignalBlocker block(jobTypePopup);
        jobTypePopup->clear();
        if (inkjet_) {
            jobTypePopup->addItem(QStringLiteral("Rolle"), qint64(0));
            jobTypePopup->addItem(QStringLiteral("Bogen"), qint64(1));
        } else {
            jobTypePopup->addItem(QStringLiteral("Broschüre"), qint64(0));
            jobTypePopup->addItem(QStringLiteral("Einzelblatt"), qint64(1));
        }
        // The same popup serves two keys: roll or sheet for inkjet, brochure or single sheet
        // otherwise. The clamp turns a stored value outside 0 and 1 into a valid entry.
        jobTypePopup->setCurrentIndex(
            int(std::clamp<qint64>(dicLong(line_, inkjet_ ? pj::kRolleBogen : pj::kTyp), 0, 1)));
    }
    for (const char *k : kIntKeys)
        field(key(k))->setText(QString::number(dicLong(line_, key(k))));
    for (const char *k : kDoubleKeys)
        field(key(k))->setText(decimalText(dicDouble(line_, key(k))));
    for (const char *k : kCheckKeys) {
        const QSignalBlocker block(check(key(k)));
        check(key(k))->setChecked(dicBool(line_, key(k)));
    }
    for (const char *k : kTagPopupKeys)
        selectTag(popup(key(k)), dicLong(line_, key(k)));
    fillTextDocument(*beschreibungView->document(), dicAttrString(line_, line::kText));
    for (const QString &k : {kCoverPaper, kInnerPaper, pj::kTPapiersorte, pj::kSubMed})
        setPapierSubMedPopup(k);
    // Cleared before changeUmfang(), which skips setHidden() as long as the flag is set.
    filling_ = false;
    changeUmfang();
}

// Lists the articles that suit the job and selects the one named in the line. Each entry's tag is
// the article's index in the full article list, because the filter makes popup positions differ
// from it.
void ClKalkulation::setPapierSubMedPopup(const QString &k)
{
    QComboBox *p = popup(k);
    const bool medium = k == pj::kSubMed;
    const QString lineKey = k == kCoverPaper ? coverPaperKey() : k;
    const PaperMode mode = paperMode(medium, inkjet_, k == kCoverPaper && sheet_);
    const QSignalBlocker block(p);
    p->clear();
    if (medium)
        p->addItem(QStringLiteral("Kein Medium"), qint64(-1));
    const Array articles = ClArtikel::adr4c()->data();
    const QString current = dicString(line_, lineKey);
    int selected = 0;
    for (qsizetype i = 0; i < articles.count(); ++i) {
        const Dict a = articles.at(i).toDict();
        if (!articleShown(a) || !paperMatches(a, mode))
            continue;
        // An empty number in the line must not match an article that has no number either.
        if (dicString(a, artkey::kNr) == current && !current.isEmpty())
            selected = p->count();
        p->addItem(dicString(a, artkey::kBezeich) + (medium ? QString() : bestandText(a)), qint64(i));
    }
    if (p->count() == 0)
        return;
    p->setCurrentIndex(selected);
    // When a paper popup finds no match, its first entry is selected and written to the line, so
    // that the calculation uses the paper on display. The tag -1 of "Kein Medium" writes nothing.
    const qint64 tag = p->itemData(selected).toLongLong();
    if (tag >= 0)
        setDicStr(line_, lineKey, dicString(articles.at(tag).toDict(), artkey::kNr));
}

// Shows just what the job type uses. Roll or sheet is read from the popup, brochure or single
// sheet from the line, so a changed type has to be stored in the line before this call.
void ClKalkulation::setHidden()
{
    const bool roll = inkjet_ && selectedTag(jobTypePopup) != 1;
    const bool brochure = !inkjet_ && dicLong(line_, pj::kTyp) == 0;
    auto show = [this](const QString &k, bool on) {
        // A paper key is in both paperRows_ and popups_. The row is tried first so that its button
        // disappears with the popup.
        QWidget *w = fields_.value(k);
        if (!w)
            w = paperRows_.value(k);
        if (!w)
            w = popups_.value(k);
        if (w)
            w->setVisible(on);
        if (QLabel *l = labels.value(k))
            l->setVisible(on);
    };
    druckerLabel->setVisible(inkjet_);
    druckerPopup->setVisible(inkjet_);
    check(pj::kNurSchneiden)->setVisible(inkjet_);
    tintenButton->setVisible(inkjet_);
    show(pj::kVersionen, !inkjet_);
    show(pj::kBroBogen, brochure);
    for (const char *k : {"PramselUMakulatur", "PramselUEinrichtung", "PramselIEinrichtung"})
        show(key(k), !inkjet_);
    show(pj::kAbstand, roll);
    show(pj::kOrientation, roll);
    show(pj::kSubMed, inkjet_);
    restText->setVisible(inkjet_);
    qmText->setVisible(inkjet_);
    show(key("PramselUSFarbe"), !inkjet_);
    show(key("PramselUWFarbe"), !inkjet_);
    check(pj::kAufroll)->setVisible(roll);
    mittelBox->setVisible(!inkjet_);
    innenBox->setVisible(brochure);
    show(pj::kTPapiersorte, check(pj::kTrennen)->isChecked());
    QCheckBox *front = check(key("PramselUSVeredeln"));
    QCheckBox *back = check(key("PramselUWVeredeln"));
    front->setText(roll ? QStringLiteral("Veredeln -einseitig") : QStringLiteral("Veredeln"));
    back->setText(inkjet_ ? QStringLiteral("Veredeln -zweiseitig") : QStringLiteral("Veredeln"));
    umschlagBox->setTitle(brochure ? QStringLiteral("Umschlag") : QString());
    // insertPapier() counts finishing of the back only when the back is printed, so the tick is
    // offered along with a back colour. On a roll the tick itself doubles the finishing area and
    // needs no colour.
    back->setEnabled(roll || selectedTag(popup(key("PramselUWFarbe"))) != 0);
    check(key("PramselIWVeredeln"))->setEnabled(selectedTag(popup(key("PramselIWFarbe"))) != 0);
}

// Rebuilds the printer popup from the document file. Printers marked as deleted or not active are
// left out, so each entry carries its index in the full array as its tag. The entry for adjusting
// the list is there even when no printer is.
void ClKalkulation::setDruckerMenu()
{
    const QSignalBlocker block(druckerPopup);
    druckerPopup->clear();
    const Array printers = dicArray(documents_->baseDic(), pj::kDruckerArray);
    for (qsizetype i = 0; i < printers.count(); ++i) {
        const Dict p = printers.at(i).toDict();
        if (dicBool(p, QStringLiteral("Deleted")) || dicLong(p, QStringLiteral("Activ")) != 1)
            continue;
        druckerPopup->addItem(fmt("%@ / %@", dicString(p, QStringLiteral("Name")),
                                  countText(dicObject(p, pj::kTintenArray).toArray().count(), QStringLiteral("Farbe"),
                                            QStringLiteral("Farben"))),
                              qint64(i));
    }
    if (druckerPopup->count() > 0)
        druckerPopup->insertSeparator(druckerPopup->count());
    druckerPopup->addItem(QStringLiteral("Drucker anpassen …"), kAdjustPrinters);
}

void ClKalkulation::druckerAnpassen()
{
    ClPramselDruckerBox box(documents_, this);
    box.openDruckerBox();
    setDruckerMenu();
    druckerPopup->setCurrentIndex(
        int(std::clamp<qint64>(dicLong(line_, pj::kDeviceTyp), 0, qMax(0, druckerPopup->count() - 1))));
}

// Copies what the calculation needs from the printer into the line: inks, article number, name and
// time. A later change to the printer therefore reaches this job only when the printer is chosen
// again.
void ClKalkulation::changeDrucker(qint64 printerIndex)
{
    const Array printers = dicArray(documents_->baseDic(), pj::kDruckerArray);
    if (printerIndex < 0 || printerIndex >= printers.count())
        return;
    const Dict printer = printers.at(printerIndex).toDict();
    const Array inks = dicObject(printer, pj::kTintenArray).toArray();
    // The deep copy lets the inks of this job be edited without changing the printer's own list.
    setDicObject(line_, pj::kTintenArray, inks ? Value(deepCopyArray(inks)) : Value());
    for (const QString &k : {pj::kDruckerArtklNr, QStringLiteral("Name"), pj::kDruckerZeit})
        setDicStr(line_, k, dicString(printer, k));
    setDicLong(line_, pj::kDeviceTyp, printerIndex);
    berechnen();
}

// The fields are stored first, because the ink box works on the line and not on the widgets. A new
// calculation follows only if the box reports a change.
void ClKalkulation::tintenListbox()
{
    collectFields();
    ClPramselTintenBox box(this);
    if (box.openTintenBox(dicArray(line_, pj::kTintenArray), line_, check(pj::kNurSchneiden)->isChecked()))
        berechnen();
}

// Calculates first, so that the entries offered start from the current finishing area, which
// depends on size, run and the finishing ticks. Once accepted, the entries go into the line and a
// second calculation books them.
void ClKalkulation::EVListbox(bool external)
{
    berechnen();
    const Array entries = finishingEntries(line_, external, result_.finishingArea);
    ClPramselEVBox box(this);
    if (box.openPramselEVBox(entries, external ? QStringLiteral("WTV Extern") : QStringLiteral("WTV Intern")) != 0)
        return;
    takeFinishingEntries(line_, external, entries);
    berechnen();
}

// Chooses a paper in a box of its own instead of the popup. The number has to be in the line
// before setPapierSubMedPopup() runs, since that method takes its selection from there.
void ClKalkulation::openPaperBox(const QString &k)
{
    ClPramselPapierBox box(this);
    int exit = 1;
    if (k == kCoverPaper)
        exit = box.openUPapierBox(inkjet_, sheet_);
    else if (k == kInnerPaper)
        exit = box.openIPapierBox(inkjet_);
    else if (k == pj::kTPapiersorte)
        exit = box.openTPapierBox(inkjet_);
    else
        exit = box.openSubMedBox(inkjet_);
    if (exit != 0 || !box.artklDic())
        return;
    setDicStr(line_, k == kCoverPaper ? coverPaperKey() : k, dicString(box.artklDic(), artkey::kNr));
    setPapierSubMedPopup(k);
    // Another roll width can make the other orientation cheaper, so inkjet jobs look for the best
    // one again. Other jobs keep the displayed price until the next calculation.
    if (inkjet_)
        calcVLF();
}

void ClKalkulation::changePaper(const QString &k)
{
    const qint64 tag = selectedTag(popup(k));
    const Array articles = ClArtikel::adr4c()->data();
    const QString lineKey = k == kCoverPaper ? coverPaperKey() : k;
    // The tag -1 belongs to "Kein Medium", so for the medium the key is removed; for a paper the
    // line stays as it is.
    if (tag < 0 || tag >= articles.count()) {
        if (k == pj::kSubMed)
            line_.remove(pj::kSubMed);
        return;
    }
    setDicStr(line_, lineKey, dicString(articles.at(tag).toDict(), artkey::kNr));
    if (k == kCoverPaper && inkjet_)
        calcVLF();
}

// Stores the choice without calculating. It holds for berechnen(), but on a roll calcVLF()
// replaces it with the orientation that uses less.
void ClKalkulation::changeOrientation() { setDicLong(line_, pj::kOrientation, selectedTag(popup(pj::kOrientation))); }

void ClKalkulation::changeTrennen()
{
    setDicBool(line_, pj::kTrennen, check(pj::kTrennen)->isChecked());
    setHidden();
}

// A part with fewer than two pages has no back side: its colour popup is locked and set to "Keine
// Farbe". With 1 page the back is off, with 2 it can be chosen. Setting the index by code does not
// emit activated, so setHidden() is called to update the finishing ticks that depend on it.
void ClKalkulation::changeUmfang()
{
    for (const QChar part : {u'U', u'I'}) {
        QComboBox *back = popup(pj::partKey(part, "WFarbe"));
        const bool twoSided = field(pj::partKey(part, "Umfang"))->text().toLongLong() >= 2;
        back->setEnabled(twoSided);
        if (!twoSided)
            back->setCurrentIndex(0);
    }
    if (!filling_)
        setHidden();
}

// Switches the job type. The typed values are stored first, because setFields() refills every
// field from the line and would lose them. sheet_ follows the new type before that, since the
// paper lists and the paper key depend on it. No calculation is started here.
void ClKalkulation::changeType()
{
    const qint64 kind = dicLong(line_, line::kType);
    // With the option key held, a digital job changes its line kind and window title instead. The
    // popup then goes back to the stored type, as the entry picked was just the trigger.
    if (g.optionKey && (kind == line::kPrintJob || kind == line::kPrintJobOther)) {
        const bool toDC = kind == line::kPrintJobOther;
        setDicLong(line_, line::kType, toDC ? line::kPrintJob : line::kPrintJobOther);
        setWindowTitle(toDC ? QStringLiteral("Digital-Druck Kalkulation DC 250")
                            : QStringLiteral("Digital-Druck Kalkulation Xerox 770"));
        jobTypePopup->setCurrentIndex(int(std::clamp<qint64>(dicLong(line_, pj::kTyp), 0, 1)));
        return;
    }
    collectFields();
    setDicLong(line_, inkjet_ ? pj::kRolleBogen : pj::kTyp, jobTypePopup->currentIndex());
    sheet_ = dicLong(line_, pj::kRolleBogen) == 1;
    setHidden();
    setFields();
}

void ClKalkulation::changeFarbe(QComboBox *p)
{
    setHidden();
    if (selectedTag(p) != 3)
        return;
    // Characters 7 and 8 follow the seven letters of "Pramsel": U and S here, which leads to the
    // slots under "PramselUS_SFArray". The object names of the colour popups must keep this
    // pattern.
    const QString name = p->objectName(); // "PramselUSFarbe" and the like
    ClEditSonderfarben box(this);
    box.openSonderfarben(dicArray(line_, pj::sfArrayKey(name.at(7), name.at(8))));
}

// The new tick has to be in the line before the surface finishing is dropped and the job
// calculated again, because both work on the line. The new calculation also renews the finishing
// area.
void ClKalkulation::changeVeredeln()
{
    if (filling_)
        return;
    collectFields();
    dropSurfaceFinishing(line_);
    setHidden();
    berechnen();
}

void ClKalkulation::setEinheit()
{
    setDicLong(line_, pj::kExemplEinheit, selectedTag(einheitPopup));
    einheitText->setText(einheitPopup->currentText());
}

// Opens the address from the preferences only if it is an http or https address with a host. An
// empty text, a name without a scheme or a file path ends in the message.
void ClKalkulation::calcNutzen()
{
    const QString address = prefObject(QStringLiteral("NutzenRechnerURL"), Value()).toString().trimmed();
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (address.isEmpty() || !url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        errorBox(QStringLiteral("|Die Adresse des Nutzenrechners fehlt oder ist keine http- oder https-Adresse."));
        return;
    }
    platform::workspace().openUrl(url);
}

// Moves the widgets into the line, hidden ones included, so values that do not apply to the
// current type are kept. Text that is not a whole number, such as an empty field, is stored as 0.
void ClKalkulation::collectFields()
{
    if (filling_)
        return;
    for (const char *k : kIntKeys)
        setDicLong(line_, key(k), field(key(k))->text().trimmed().toLongLong());
    for (const char *k : kDoubleKeys)
        setDicDouble(line_, key(k), parseDecimal(field(key(k))->text()));
    for (const char *k : kCheckKeys)
        setDicBool(line_, key(k), check(key(k))->isChecked());
    for (const char *k : kTagPopupKeys)
        setDicLong(line_, key(k), selectedTag(popup(key(k))));
    const AttrString text = attrStringOfDocument(*beschreibungView->document());
    // An emptied description is stored as an empty Value, not as a text of length 0.
    setDicObject(line_, line::kText, text.text.isEmpty() ? Value() : Value(text));
}

void ClKalkulation::berechnen()
{
    collectFields();
    if (selectedTag(druckerPopup) >= 0)
        setDicLong(line_, pj::kDeviceTyp, druckerPopup->currentIndex());
    // The namespace is needed: inside the class the plain name would mean this method, not the
    // free function.
    result_ = orv::berechnen(line_, document());
    showResult();
}

void ClKalkulation::calcVLF()
{
    collectFields();
    result_ = orv::calcVLF(line_, document());
    // The calculation may have changed the orientation in the line. Without this the popup would
    // keep the old one, and the next collectFields() would write it back.
    selectTag(popup(pj::kOrientation), dicLong(line_, pj::kOrientation));
    showResult();
}

void ClKalkulation::showResult()
{
    displayTable->clear();
    for (const PrintJobRow &row : result_.rows) {
        auto *item = new QListWidgetItem(row.name, displayTable);
        if (row.look == PrintJobRow::Look::Heading)
            item->setForeground(QColor(Qt::blue));
    }
    if (inkjet_) {
        // The copies across a roll are calculated, so the field has to follow; otherwise the next
        // collectFields() would return the old count to the line.
        field(pj::partKey(u'U', "Nutzen"))->setText(QString::number(result_.copiesAcross));
        restText->setText(fmt("Rest: %ld mm", result_.rest));
        qmText->setText(
            fmt("%@ (%@) m²", decimalText(result_.area), decimalText(double(result_.paperQuantity) / 100.0)));
        qmText->setStyleSheet(result_.paperShort ? QStringLiteral("color: red")
                                                 : QStringLiteral("color: rgb(0,178,0)"));
    }
    // With a roll that is too narrow the price labels go blank, as zeros would look like a
    // calculated price. The percentage is blank as well when the result has none.
    const bool none = result_.tooNarrow;
    auto money = [none](Amount a) { return none ? QString() : amountText(a, QString(), true); };
    nettoTxt->setText(money(result_.netTotal));
    bruttoTxt->setText(money(result_.grossTotal));
    einzelNettoTxt->setText(money(result_.unitNet));
    einzelBruttoTxt->setText(money(result_.unitGross));
    ekTxt->setText(money(result_.purchase));
    gewinnTxt->setText(money(result_.profit));
    gewinnProzTxt->setText(result_.profitPercent ? fmt("%ld %%", *result_.profitPercent) : QString());
}

// Calculates once more so that edits made since the last calculation are in the line before the
// document is marked as changed.
void ClKalkulation::ok()
{
    berechnen();
    // With the option key held the line keeps the gross price it had on opening, while members and
    // purchase stay as newly calculated. This has to follow berechnen(), which overwrites the
    // gross price.
    if (g.optionKey)
        setDicLong(line_, line::kBrutto, grossAtOpening_);
    documents_->markFakturChanged(faktDic_);
    ClDialog::ok();
}

// Most edits go straight into the line, so the line is also compared in depth with the copy taken
// on opening.
bool ClKalkulation::inputChanged() const
{
    return ClDialog::inputChanged() || (copy_ && line_ && !Value(line_).deepEquals(Value(copy_)));
}

// The line was changed in place, so undoing means putting the copy in its position. From then on
// line_ no longer belongs to the document.
void ClKalkulation::cancel()
{
    const Array lines = dicArray(faktDic_, line::kLines);
    if (copy_ && index_ >= 0 && index_ < lines.count())
        lines.replace(index_, Value(copy_));
    ClDialog::cancel();
}

} // namespace orv
