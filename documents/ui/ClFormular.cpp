/*
 * Shows one document of the store as a list of laid-out rows and lets the user change, output and
 * close it. setF_pos binds the window to a document and fills the menus from its record; calcDisp
 * then builds the rows into o_, hands them to the model and refreshes title and sums. Most actions
 * follow one path: write to the record, markChanged, refresh the affected menu, redraw. Actions
 * that can change amounts first take a guard from keepIssuedTotals, which has to outlive the
 * rebuild. Editors outside this window are reached through the shared hooks, and those that are
 * not set are skipped.
 */
#include "documents/ui/ClFormular.h"
#include "documents/FakturDicView.h"
#include "documents/ui/ClEditFaktur.h"

#include "articles/PriceLookup.h"
#include "bookkeeping/FakturBooking.h"
#include "contacts/PersonAccessors.h"
#include "contacts/PersonView.h"
#include "contacts/ZahlartView.h"
#include "contacts/ui/ClZahlart.h"
#include "contacts/ui/PersonMenus.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/money/AmountText.h"
#include "core/money/Currency.h"
#include "core/record/Accessors.h"
#include "core/record/AttrText.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/ui/ClApp.h"
#include "core/ui/ClEditor.h"
#include "core/ui/Panels.h"
#include "documents/EInvoiceWritten.h"
#include "documents/FakturContacts.h"
#include "documents/FakturKinds.h"
#include "documents/FakturTitle.h"
#include "documents/FormArtklDic.h"
#include "documents/LineOperations.h"
#include "documents/LinePrices.h"
#include "documents/ui/ClAnzahlungBox.h"
#include "documents/ui/FakturClose.h"
#include "documents/ui/FormularRowDelegate.h"
#include "documents/ui/FormularRowModel.h"
#include "documents/ui/FormularSmallLists.h"
#include "output/documents/ClXRechnung.h"
#include "output/ui/ClGraphic.h"
#include "platform/Beep.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <set>

namespace orv {

namespace {

// The two keys of the chosen addresses in the document record. Both hold the link of an address
// entry, also kLieferIdx in spite of its name: setLiefAdr stores a link there and fillAddressMenu
// compares it with one.
const QString kRechAdrLink = faktkey::kRechAdrLink;
const QString kLieferIdx = faktkey::kLieferIdx;

// The target is also the context of the connection, so the slot is no longer called once the
// target is destroyed. The object name lets code find the action without relying on its visible
// title.
QAction *addMenuAction(QMenu *menu, const QString &title, const QString &name, QObject *target,
                       const std::function<void()> &slot)
{
    QAction *action = menu->addAction(title);
    action->setObjectName(name);
    QObject::connect(action, &QAction::triggered, target, slot);
    return action;
}

} // namespace

// One set of hooks for all document windows. As a static inside the function it is constructed at
// the first call, so start-up code can set hooks without depending on the order of static
// initialisation.
FormularHooks &formularHooks()
{
    static FormularHooks hooks;
    return hooks;
}

// True when a line should open in the calculation: the hook is set, the module preference is on,
// the line type lies from kPrintJob to kPrintJobOther inclusive, and the option key is up. Holding
// the option key therefore leads past the calculation.
bool opensKalkulation(const Dict &line)
{
    const qint64 kind = dicLong(line, line::kType);
    return formularHooks().openKalkulation && prefBool(QStringLiteral("PramselModul"), false) &&
           kind >= line::kPrintJob && kind <= line::kPrintJobOther && !g.optionKey;
}

ClFormular::ClFormular(ClFaktur *store, QWidget *parent) : ClMyWindow(parent), store_(store)
{
    setObjectName(QStringLiteral("Formular"));
    // Closing hides the window and keeps the object, so it can be bound and shown again.
    // closeEvent and showEvent therefore take the window off the store's views and put it back.
    setAttribute(Qt::WA_DeleteOnClose, false);
    buildWindow();
}

ClFormular::~ClFormular()
{
    // closeEvent does this too, but a window can be destroyed without having been closed, and the
    // store must not keep a pointer to it.
    store_->removeView(this);
    // The preview is created without a parent in grafikVorschau, so no parent widget deletes it.
    if (preview_)
        delete preview_.data();
}

// Runs once, from the constructor, before a document is bound: the menus get just their fixed
// entries here, and setF_pos fills in the rest.
void ClFormular::buildWindow()
{
    model_ = new FormularRowModel(this);
    delegate_ = new FormularRowDelegate(model_, this);
    view_ = new QListView(this);
    view_->setObjectName(QStringLiteral("outlineView"));
    view_->setModel(model_);
    view_->setItemDelegate(delegate_);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows differ in height. With uniform sizes the view would take one row's height for all of
    // them and place the others wrongly.
    view_->setUniformItemSizes(false);
    view_->setMouseTracking(false);
    // Rows are dragged by their lines; articles, contacts and lines of
    // other document windows are dropped in.
    view_->setDragEnabled(true);
    view_->setAcceptDrops(true);
    view_->setDragDropMode(QAbstractItemView::DragDrop);
    view_->setDefaultDropAction(Qt::MoveAction);
    view_->setDropIndicatorShown(true);
    // The model handles drag and drop through these three callbacks, so what the lines mean stays
    // in this class. A drop counts as a move unless the drop action is a copy.
    model_->dragData = [this](const QList<int> &rows) { return linesMimeData(rows); };
    model_->canDrop = [this](const QMimeData *mime, int row) { return canAcceptDrop(mime, row); };
    model_->drop = [this](const QMimeData *mime, int row, Qt::DropAction action) {
        return acceptDrop(mime, row, action == Qt::CopyAction);
    };
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    setCentralWidget(view_);
    // A click selects whole lines.
    connect(view_, &QListView::clicked, this, [this] { markBundleText(-1); });
    // Keeps the sums in step with the selection. The signal can also arrive before a document is
    // bound or in the middle of calcDisp, hence the check of f_pos_ in showInfoline.
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { showInfoline(); });
    // The double-click's own place, not the mouse pointer's now: its x in
    // window coordinates decides between address and header, its y which
    // line a click just off a line means.
    view_->viewport()->installEventFilter(this);
    // Depends on eventFilter having stored the position already: a filter on the viewport sees the
    // double-click before the view turns it into this signal. The y stays in viewport coordinates,
    // as visualRect uses them, while the x is mapped to the window.
    connect(view_, &QListView::doubleClicked, this, [this](const QModelIndex &index) {
        editRow(rowMeantAt(index.row(), lastDoubleClick_.y()), view_->viewport()->mapTo(this, lastDoubleClick_).x());
    });

    info_ = new QLabel(this);
    info_->setObjectName(QStringLiteral("infoLine"));
    statusBar()->addWidget(info_, 1);

    QToolBar *toolbar = addToolBar(QStringLiteral("FormularToolbar"));
    toolbar->setObjectName(QStringLiteral("FormularToolbar"));
    formArtPopup = new QComboBox(this);
    formArtPopup->setObjectName(QStringLiteral("formArtPopup"));
    formArtPopup->setToolTip(QStringLiteral("Angebot, Auftrag, Rechnung, ... einstellen"));
    toolbar->addWidget(formArtPopup);
    // The item's index is passed on as the kind, so fillFormArtPopup has to add the kinds without
    // a gap. While the window fills its popups, filling_ keeps a change from being taken for the
    // user's choice.
    connect(formArtPopup, &QComboBox::activated, this, [this](int index) {
        if (!filling_)
            setFilter(index);
    });
    subStatusPopup = new QComboBox(this);
    subStatusPopup->setObjectName(QStringLiteral("subStatusPopup"));
    subStatusPopup->setToolTip(QStringLiteral("Zusatz-Status einstellen"));
    toolbar->addWidget(subStatusPopup);
    // Here the item's data is passed on and not its index, because deleted states are left out and
    // the index says nothing about the place in the list.
    connect(subStatusPopup, &QComboBox::activated, this, [this](int index) {
        if (!filling_)
            setSubStatus(subStatusPopup->itemData(index).toLongLong());
    });
    zahlartMenu = new QComboBox(this);
    zahlartMenu->setObjectName(QStringLiteral("zahlartMenu"));
    zahlartMenu->setToolTip(QStringLiteral("Zahlungsart"));
    toolbar->addWidget(zahlartMenu);
    // The last two items stay: a separator and the payment-method list.
    zahlartMenu->insertSeparator(0);
    zahlartMenu->addItem(QStringLiteral("Zahlungsarten bearbeiten …"));
    connect(zahlartMenu, &QComboBox::activated, this, [this](int index) {
        if (filling_)
            return;
        // The editing entry is recognised by being last, so nothing may be added after it. An item
        // without data, such as the separator, changes nothing.
        if (index == zahlartMenu->count() - 1)
            zahlartAnpassen();
        else if (zahlartMenu->itemData(index).isValid())
            changeZahlart(zahlartMenu->itemData(index).toLongLong());
    });

    // The action menu: the document's settings and the output.
    auto *actionMenu = new QMenu(QStringLiteral("Aktionen"), this);
    actionMenu->setObjectName(QStringLiteral("ActionMenu"));
    formatMenu = actionMenu->addMenu(QStringLiteral("Formular-Format"));
    formatMenu->setObjectName(QStringLiteral("formatMenu"));
    // setFormatMenu counts on this separator and the entry after it being the last two and inserts
    // the formats before them. A further fixed entry would need a change there as well.
    formatMenu->addSeparator();
    addMenuAction(formatMenu, QStringLiteral("Formate anpassen …"), QStringLiteral("formatAnpassen"), this,
                  [this] { formatAnpassen(); });
    rechAdrMenu = actionMenu->addMenu(QStringLiteral("Rechnungsadresse"));
    rechAdrMenu->setObjectName(QStringLiteral("rechAdrMenu"));
    liefAdrMenu = actionMenu->addMenu(QStringLiteral("Lieferadresse"));
    liefAdrMenu->setObjectName(QStringLiteral("liefAdrMenu"));
    mitarbeiterMenu = actionMenu->addMenu(QStringLiteral("Mitarbeiter"));
    mitarbeiterMenu->setObjectName(QStringLiteral("mitarbeiterMenu"));
    // Data 0 stands for no employee, the same value its action passes to setMitarbeiter.
    mitarbeiterMenu->addAction(QStringLiteral("Kein Mitarbeiter"))->setData(0);
    connect(mitarbeiterMenu->actions().first(), &QAction::triggered, this, [this] { setMitarbeiter(0); });
    lieferzeitMenu = actionMenu->addMenu(QStringLiteral("Lieferzeit"));
    lieferzeitMenu->setObjectName(QStringLiteral("lieferzeitMenu"));
    zusatztextMenu = actionMenu->addMenu(QStringLiteral("Zusatztext"));
    zusatztextMenu->setObjectName(QStringLiteral("zusatztextMenu"));
    addMenuAction(actionMenu, QStringLiteral("Zusatz-Status bearbeiten …"), QStringLiteral("changeSubStatus"), this,
                  [this] { changeSubStatus(); });
    actionMenu->addSeparator();
    addMenuAction(actionMenu, QStringLiteral("Kopf bearbeiten …"), QStringLiteral("editData"), this,
                  [this] { editData(); });
    addMenuAction(actionMenu, QStringLiteral("Adresse bearbeiten …"), QStringLiteral("editAdress"), this,
                  [this] { editAdress(); });
    addMenuAction(actionMenu, QStringLiteral("Formular-Layout bearbeiten …"), QStringLiteral("editLayout"), this,
                  [this] { editLayout(); });
    addMenuAction(actionMenu, QStringLiteral("Zusatztext oben …"), QStringLiteral("editZusatzOben"), this,
                  [this] { editZusatzOben(); });
    addMenuAction(actionMenu, QStringLiteral("Zusatztext unten …"), QStringLiteral("editZusatzUnten"), this,
                  [this] { editZusatzUnten(); });
    addMenuAction(actionMenu, QStringLiteral("Anzahlungen/Teilzahlungen …"), QStringLiteral("openAnzahlung"), this,
                  [this] { openAnzahlung(); });
    actionMenu->addSeparator();
    addMenuAction(actionMenu, QStringLiteral("Drucken …"), QStringLiteral("print"), this,
                  [this] { output(FormOutputMode::Print); });
    addMenuAction(actionMenu, QStringLiteral("Als PDF sichern …"), QStringLiteral("savePDF"), this,
                  [this] { output(FormOutputMode::SavePdf); });
    addMenuAction(actionMenu, QStringLiteral("E-Mail mit PDF"), QStringLiteral("emailPDF"), this,
                  [this] { output(FormOutputMode::MailPdf); });
    addMenuAction(actionMenu, QStringLiteral("E-Mail als Text"), QStringLiteral("emailText"), this,
                  [this] { output(FormOutputMode::MailText); });
    addMenuAction(actionMenu, QStringLiteral("Nur fakturieren"), QStringLiteral("nurFaktur"), this,
                  [this] { output(FormOutputMode::InvoiceOnly); });
    addMenuAction(actionMenu, QStringLiteral("Vorschau"), QStringLiteral("grafikVorschau"), this,
                  [this] { grafikVorschau(); });
    addMenuAction(actionMenu, QStringLiteral("Als XML (XRechnung) sichern …"), QStringLiteral("saveXRechnung"), this,
                  [this] { saveXRechnung(); });
    addMenuAction(actionMenu, QStringLiteral("Vorschau XRechnung.xml"), QStringLiteral("xRechnungVorschau"), this,
                  [this] { xRechnungVorschau(); });
    addMenuAction(actionMenu, QStringLiteral("QR-Code-Text (SEPA) in die Zwischenablage"),
                  QStringLiteral("sepaQRCodeMenuItem"), this, [this] { sepaQRCode(); });
    actionMenu->addSeparator();
    addMenuAction(actionMenu, QStringLiteral("Kopieren"), QStringLiteral("copy"), this, [this] { copy(); });
    addMenuAction(actionMenu, QStringLiteral("Duplizieren"), QStringLiteral("duplizieren"), this,
                  [this] { duplizieren(); });
    addMenuAction(actionMenu, QStringLiteral("Erledigen …"), QStringLiteral("erledigen"), this,
                  [this] { erledigen(); });
    buildLineMenu(actionMenu);
    auto *actionButton = new QToolButton(this);
    actionButton->setObjectName(QStringLiteral("actionButton"));
    actionButton->setText(QStringLiteral("Aktionen"));
    actionButton->setMenu(actionMenu);
    actionButton->setPopupMode(QToolButton::InstantPopup);
    toolbar->addWidget(actionButton);

    // The display switches.
    auto *switches = new QMenu(QStringLiteral("Darstellung"), this);
    switches->setObjectName(QStringLiteral("CheckBoxes"));
    const auto addSwitch = [&](const QString &title, const QString &name, FBit flag) {
        QAction *action = switches->addAction(title);
        action->setObjectName(name);
        action->setCheckable(true);
        // The signal is triggered and not toggled, because triggered is not emitted by setChecked.
        // setCheckboxes can therefore set the switches from the record without writing the flags
        // back and marking the document as changed.
        connect(action, &QAction::triggered, this, [this, flag](bool on) { setSwitch(flag, on); });
        return action;
    };
    showNettoBut = addSwitch(QStringLiteral("Netto"), QStringLiteral("showNettoBut"), kNetto);
    // This switch belongs to the inverse of kEuro: checked means that the flag is off. Its label
    // comes from a preference, with CHF as the default.
    showCur2But = addSwitch(prefObject(QStringLiteral("SymbolCHF"), Value(QStringLiteral("CHF"))).toString(),
                            QStringLiteral("showCur2But"), kEuro);
    showSkontoBut = addSwitch(QStringLiteral("Skonto"), QStringLiteral("showSkontoBut"), kSkonto);
    showRabattBut = addSwitch(QStringLiteral("Rabatt"), QStringLiteral("showRabattBut"), kRabatt);
    showMitgliederBut = addSwitch(QStringLiteral("Stücklisten"), QStringLiteral("showMitgliederBut"), kNoChilds);
    showGewichtBut = addSwitch(QStringLiteral("Gewicht"), QStringLiteral("showGewichtBut"), kGewicht);
    auto *switchButton = new QToolButton(this);
    switchButton->setText(QStringLiteral("Darstellung"));
    switchButton->setToolTip(QStringLiteral("Darstellungsschalter"));
    switchButton->setMenu(switches);
    switchButton->setPopupMode(QToolButton::InstantPopup);
    toolbar->addWidget(switchButton);
    QAction *edit = toolbar->addAction(QStringLiteral("Bearbeiten"));
    edit->setObjectName(QStringLiteral("Edit"));
    connect(edit, &QAction::triggered, this, [this] { editEntry(); });
    QAction *remove = toolbar->addAction(QStringLiteral("Löschen"));
    remove->setObjectName(QStringLiteral("Delete"));
    connect(remove, &QAction::triggered, this, [this] { deleteEntry(); });
    QAction *print = toolbar->addAction(QStringLiteral("Drucken"));
    connect(print, &QAction::triggered, this, [this] { output(FormOutputMode::Print); });
    QAction *mail = toolbar->addAction(QStringLiteral("Mail senden"));
    mail->setToolTip(QStringLiteral("Formular als E-Mail mit PDF verschicken"));
    connect(mail, &QAction::triggered, this, [this] { output(FormOutputMode::MailPdf); });
    // The preview beside the settings, within a 1366×768 screen.
    resize(1000, 680);
}

void ClFormular::sepaQRCode()
{
    if (formularHooks().sepaQRCode)
        formularHooks().sepaQRCode(*this);
}

// One hook serves both voucher actions; its last argument is false for printing and true for mail.
void ClFormular::voucherPrint()
{
    if (formularHooks().voucherCreate)
        formularHooks().voucherCreate(*this, false);
}

void ClFormular::voucherMail()
{
    if (formularHooks().voucherCreate)
        formularHooks().voucherCreate(*this, true);
}

// These are the rows of the last calcDisp; a change to the record shows here after the next
// rebuild.
const PrintData &ClFormular::printData() const { return model_->rows(); }

// A stored factor of zero or less counts as 1.0. Row heights and the address area in editRow are
// multiplied by this value, so a zero would make them vanish.
double ClFormular::zoom() const
{
    const double z = prefDouble(QStringLiteral("FormZoomFaktor"), 1.0);
    return z > 0 ? z : 1.0;
}

// ---------------------------------------------------------------- binding

void ClFormular::setF_pos(qint64 index)
{
    // Position and record belong together and are set first, since everything below reads fakt()
    // or faktDic_. setFilter calls this again with the same position to refill all menus after a
    // change of kind.
    f_pos_ = index;
    faktDic_ = store_->faktDic(index);
    // The record points to its open window as long as the window is bound. closeEvent removes the
    // entry again, so the record does not go on naming a closed window.
    setDicValue(faktDic_, QStringLiteral("OpenDialog"), Value(ObjectRef{this}));
    filling_ = true;
    fillFormArtPopup();
    setFormatMenu();
    fillZahlartMenu(zahlartMenu, fakt().fZahlartLink());
    fillAddressMenu(rechAdrMenu, true);
    fillAddressMenu(liefAdrMenu, false);
    const qint64 employee = FakturDicView(faktDic_).mitarbeiter();
    fillMitarbeiterMenu(mitarbeiterMenu, employee, [this](qint64 link) { setMitarbeiter(link); });
    fillSmallMenus();
    fillSubStatusPopup();
    setCheckboxes();
    // Released before calcDisp, so that the popups react to the user again once everything is
    // filled.
    filling_ = false;
    calcDisp();
}

void ClFormular::fillFormArtPopup()
{
    formArtPopup->clear();
    const Array kinds = store_->formArtArray();
    // Every kind gets an item, also those that cannot be chosen, so that index and kind number
    // stay equal for setCurrentIndex below and for setFilter. The disabled kinds are the ones
    // setFilter refuses.
    for (int kind = 0; kind < kFormArtCount; ++kind) {
        formArtPopup->addItem(kindName(kinds, kind), kind);
        // Kinds 12 and 13 are shown, not chosen.
        if (kind >= kFormArt13)
            if (auto *items = qobject_cast<QStandardItemModel *>(formArtPopup->model()))
                items->item(kind)->setEnabled(false);
    }
    formArtPopup->setCurrentIndex(fakt().fStatus());
}

void ClFormular::setFormatMenu()
{
    // The menu's last two items (separator and "Formate anpassen") stay.
    const QList<QAction *> actions = formatMenu->actions();
    // With three formats the menu has five actions and i runs from 0 to 2. On the first fill there
    // are just the two fixed ones and nothing is deleted. Deleting an action also takes it out of
    // the menu.
    for (qsizetype i = 0; i + 2 < actions.size(); ++i)
        delete actions[i];
    // After the deletion the first action is the separator. Inserting each format before it keeps
    // the formats in the order of the array.
    QAction *before = formatMenu->actions().first();
    const Array formats = dicArray(store_->baseDic(), QStringLiteral("FormularFormatArray"));
    const qint64 current = FakturDicView(faktDic_).formatLink();
    const bool ownNames = prefBool(QStringLiteral("OwnKindName"), false);
    const int kind = fakt().fStatus();
    for (qsizetype i = 0; i < formats.count(); ++i) {
        const Dict format = formats.at(i).toDict();
        if (dicBool(format, reckey::kDeleted))
            continue;
        QString name = dicString(format, QStringLiteral("Name"));
        const Array kinds = dicArray(format, QStringLiteral("ArtArray"));
        // A format may have fewer kind entries than there are kinds. The empty entry that results
        // gives no name of its own and no graphics, so the format's general name is shown.
        const Dict kindEntry = kind < kinds.count() ? kinds.at(kind).toDict() : Dict();
        if (ownNames && kindEntry && !dicString(kindEntry, QStringLiteral("Name")).isEmpty())
            name = dicString(kindEntry, QStringLiteral("Name"));
        QString graphics;
        // The graphics appear when at least one of the two has mode 1. The other then leaves its
        // place empty: with only the first set to letter.pdf the text is " / letter.pdf / ".
        const bool own1 = dicLong(kindEntry, QStringLiteral("FormatGrafik1Mode")) == 1;
        const bool own2 = dicLong(kindEntry, QStringLiteral("FormatGrafik2Mode")) == 1;
        if (own1 || own2) {
            const auto fileName = [&](bool own, const QString &key) {
                return own ? QFileInfo(dicString(kindEntry, key)).fileName() : QString();
            };
            graphics = QStringLiteral(" / %1 / %2")
                           .arg(fileName(own1, QStringLiteral("FormatGrafik1Path")),
                                fileName(own2, QStringLiteral("FormatGrafik2Path")));
        }
        // The number is the place in the format array, with deleted formats counted: if the second
        // of three is deleted, the menu shows 1 and 3. Name and graphics go into one arg call, so
        // a percent sign followed by a digit in the name is not taken for a placeholder.
        auto *action = new QAction(QStringLiteral("%1 %2%3").arg(i + 1).arg(name, graphics), formatMenu);
        const qint64 link = dicLong(format, reckey::kLink);
        action->setData(link);
        action->setCheckable(true);
        action->setChecked(link == current);
        connect(action, &QAction::triggered, this, [this, link] { setFormat(link); });
        formatMenu->insertAction(before, action);
    }
}

// Fills the menu with the address entries of the document's contact and checks the one whose link
// the record holds. The same code serves both address menus; billing selects the key that is read
// and the setter that is called.
void ClFormular::fillAddressMenu(QMenu *menu, bool billing)
{
    menu->clear();
    const Dict person = faktcontacts::persDicForLink(fakt().fPersLink());
    const Array entries = persAdrArray(person);
    const qint64 current = dicLong(faktDic_, billing ? kRechAdrLink : kLieferIdx);
    for (qsizetype i = 0; i < entries.count(); ++i) {
        const Dict entry = entries.at(i).toDict();
        // An entry can be held by another contact record. getPersAdrDic returns that owner and may
        // change the index, so the title has to be read with owner and shown together, while the
        // stored link comes from the contact's own entry.
        qsizetype shown = i;
        const Dict owner = getPersAdrDic(person, &shown);
        QString title;
        if (PersAdrView(persAdrEntry(owner, shown)).isFirma() && !getPersName2Raw(owner, shown).isEmpty())
            title = getPersName2Raw(owner, shown);
        else
            title = getPersName1(owner, shown);
        // Entries without a name get one from their position: 0 is the billing address, 1 the
        // delivery address, and 2 becomes "Ansprechpartner 2".
        if (title.isEmpty())
            title = i == 0   ? QStringLiteral("Rechnungsadresse")
                    : i == 1 ? QStringLiteral("Lieferadresse")
                             : QStringLiteral("Ansprechpartner %1").arg(i);
        QAction *action = menu->addAction(title);
        const qint64 link = dicLong(entry, reckey::kLink);
        action->setData(link);
        action->setCheckable(true);
        action->setChecked(link == current);
        connect(action, &QAction::triggered, this,
                [this, link, billing] { billing ? setRechAdr(link) : setLiefAdr(link); });
    }
}

void ClFormular::fillSmallMenus()
{
    lieferzeitMenu->clear();
    const Array times = dicArray(store_->baseDic(), QStringLiteral("LieferzeitArray"));
    // The document keeps the text of the delivery time and no link. If an entry of the list is
    // renamed, the document keeps its old text and no entry is checked.
    const QString currentTime = dicString(faktDic_, QStringLiteral("FaktLieferzeit"));
    for (qsizetype i = 0; i < times.count(); ++i) {
        const Dict entry = times.at(i).toDict();
        if (dicBool(entry, reckey::kDeleted))
            continue;
        const QString title = dicString(entry, QStringLiteral("Name"));
        QAction *action = lieferzeitMenu->addAction(title);
        action->setCheckable(true);
        action->setChecked(title == currentTime);
        connect(action, &QAction::triggered, this, [this, title] { changeLieferzeit(title); });
    }
    lieferzeitMenu->addSeparator();
    addMenuAction(lieferzeitMenu, QStringLiteral("Lieferzeiten bearbeiten …"), QStringLiteral("lieferzeitAnpassen"),
                  this, [this] { lieferzeitAnpassen(); });
    zusatztextMenu->clear();
    const Array texts = dicArray(store_->baseDic(), QStringLiteral("ZusatztextArray"));
    for (qsizetype i = 0; i < texts.count(); ++i) {
        const Dict entry = texts.at(i).toDict();
        if (dicBool(entry, reckey::kDeleted))
            continue;
        const AttrString text = dicAttrString(entry, QStringLiteral("ZusatztextText"));
        QAction *action = zusatztextMenu->addAction(dicString(entry, QStringLiteral("Name")));
        connect(action, &QAction::triggered, this, [this, text] { setZusatztext(text); });
    }
    // No saved texts yet: the submenu says where they come from.
    if (zusatztextMenu->isEmpty()) {
        zusatztextMenu->addAction(QStringLiteral("Noch keine Zusatztexte in der Liste"))->setEnabled(false);
        zusatztextMenu->addSeparator();
        addMenuAction(zusatztextMenu, QStringLiteral("Zusatztext oben …"), QStringLiteral("editZusatzObenNeu"), this,
                      [this] { editZusatzOben(); });
    }
}

void ClFormular::fillSubStatusPopup()
{
    subStatusPopup->clear();
    subStatusPopup->addItem(QStringLiteral("Kein Zusatz-Status"), qint64(0));
    const Array states = dicArray(store_->baseDic(), QStringLiteral("SubStatusArray"));
    for (qsizetype i = 0; i < states.count(); ++i) {
        const Dict entry = states.at(i).toDict();
        if (!dicBool(entry, reckey::kDeleted))
            subStatusPopup->addItem(dicString(entry, QStringLiteral("Name")), dicLong(entry, reckey::kLink));
    }
    // A link that is not among the items, such as that of a deleted state, gives -1 and shows the
    // first item. The record keeps its link until the user chooses another state.
    const int at = subStatusPopup->findData(dicLong(faktDic_, faktkey::kGericht));
    subStatusPopup->setCurrentIndex(at < 0 ? 0 : at);
}

// Brings the switches in line with the flags. The inversion of kEuro and kNoChilds has to match
// the one in setSwitch, or a switch would show the opposite of what it sets.
void ClFormular::setCheckboxes()
{
    const FaktStruct &f = fakt();
    showNettoBut->setChecked(f.flag(kNetto));
    showCur2But->setChecked(!f.flag(kEuro));
    showSkontoBut->setChecked(f.flag(kSkonto));
    showRabattBut->setChecked(f.flag(kRabatt));
    showMitgliederBut->setChecked(!f.flag(kNoChilds));
    showGewichtBut->setChecked(f.flag(kGewicht));
}

// ------------------------------------------------------------------- rows

void ClFormular::calcDisp()
{
    // Negative means that no document is bound yet, and fakt() has nothing to read.
    if (f_pos_ < 0)
        return;
    // The old geometry is taken from the delegate first, because o_ is about to be rebuilt; the
    // delegate gets the new one before the model takes the new rows.
    delegate_->setGeometry(DrawGeometry{});
    buildFakturRows(o_, f_pos_, zoom());
    DrawGeometry geometry = drawGeometryOf(o_);
    delegate_->setGeometry(geometry);
    // The height of one text line in points: with the default of 6 lines per inch, 72 / 6 = 12 at
    // zoom 1.0 and 18 at zoom 1.5. The lower limit of 1 keeps a preference of zero from causing a
    // division by zero.
    model_->setDefaultHeight(zoom() * 72.0 / std::max(1.0, prefDouble(QStringLiteral("LinesZoll"), 6.0)));
    // The selected lines stay selected in the new rows.
    const QList<qint64> selected = selectedLines();
    model_->setRows(o_.printData);
    // The selection is restored by line index and not by row, since the rows may have moved. A
    // line laid out over several rows gets all its line rows selected again, and an index that no
    // longer occurs is passed over.
    for (const qint64 line : selected)
        for (int r = 0; r < model_->rows().size(); ++r)
            if (isLineRow(model_->rows()[r]) && model_->rows()[r].objectIndex == line)
                view_->selectionModel()->select(model_->index(r), QItemSelectionModel::Select);
    showInfoline();
}

// Sums the selected lines for the status bar. It also uses the service quantity in o_, so after a
// change to the record calcDisp has to run before this text is right.
QString ClFormular::infoLine() const
{
    const FaktStruct &f = fakt();
    const bool euro = f.flag(kEuro);
    const Array lines = dicArray(faktDic_, line::kLines);
    std::set<qint64> seen;
    Amount sale = 0, purchase = 0, profit = 0, base = 0;
    const bool onPurchase = prefBool(QStringLiteral("GewinnProzAufEK"), false);
    for (const QModelIndex &index : view_->selectionModel()->selectedRows()) {
        const RowRecord *r = model_->row(index.row());
        if (!r || (r->kind != u'>' && r->kind != u'?' && r->kind != u'@'))
            continue;
        // A line that spans several rows is entered in seen once and summed once. The entry is
        // made before the checks below, so a line without an amount still counts as marked.
        if (r->objectIndex < 0 || r->objectIndex >= lines.count() || !seen.insert(r->objectIndex).second)
            continue;
        const Dict lineDic = lines.at(r->objectIndex).toDict();
        const qint64 type = dicLong(lineDic, line::kType);
        if (type == 1 || type == 8 || !lineCarriesAmount(lineDic))
            continue;
        const Dict article =
            store_->articles.article(dicLong(lineDic, line::kArtklLink), dicString(lineDic, line::kBezeich));
        // When an article lookup is available but finds nothing, the line is left out of the sums,
        // because its purchase price could not be converted. Without a lookup the line is summed
        // with an empty article.
        if (store_->articles.articleForLink && !article)
            continue;
        const Amount s = lineAmount(lineDic, f, faktDic_, true);
        // The supplier's unit factor turns the supplier's price unit into ours.
        const Amount e = applyLiefFaktor(article, lineEkNetto(lineDic, euro, dicLong(lineDic, line::kAnzahl)));
        sale += s;
        purchase += e;
        profit += s - e;
        // The base of the percentage. With a sale of 100 and a purchase of 60 the profit is 40:
        // that is 40 % of the sale, or 67 % when the preference relates it to the purchase price.
        base += onPurchase ? e : s;
    }
    // Rows that belong to no line are counted singly. One line selected over two rows plus one
    // heading row gives 2, not 3.
    const qint64 count = qint64(seen.size()) + [&] {
        qint64 others = 0;
        for (const QModelIndex &index : view_->selectionModel()->selectedRows()) {
            const RowRecord *r = model_->row(index.row());
            if (r && r->kind != u'>' && r->kind != u'?' && r->kind != u'@')
                ++others;
        }
        return others;
    }();
    const QString symbol = currencySymbol(euro);
    // The document's service articles in pieces, from the last row build.
    const QString service =
        o_.doc.serviceQuantity != 0
            ? QStringLiteral(" Dienstleistung: %1").arg(quantityText(o_.doc.serviceQuantity))
            : QString();
    const int kind = f.fStatus();
    // What a purchase order (or a letter) costs: the purchase prices.
    if (kind == kBestellung || kind == kBrief)
        return QStringLiteral("Markiert: %1  Summe: %2%3").arg(count).arg(amountText(purchase, symbol, true), service);
    // A base of zero, as with an empty selection or one without amounts, shows 0 percent and
    // avoids the division.
    const double percent = base != 0 ? double(profit) * 100.0 / double(base) : 0.0;
    // QString::arg knows no escape for a percent sign, so the one between %4 and %5 stays as text:
    // the result reads "= 40%", followed by the service text, which brings its own leading space.
    return QStringLiteral("Markiert: %1  Summe: %2  Gewinn: %3 = %4%%5")
        .arg(count)
        .arg(amountText(sale, symbol, true), amountText(profit, symbol, true))
        .arg(percent, 0, 'f', 0)
        .arg(service);
}

void ClFormular::showInfoline()
{
    if (f_pos_ < 0)
        return;
    // For an open document the mark is empty, and trimmed() removes the space left before it.
    const QString done = fakt().flag(kErledigt) ? QStringLiteral("✓") : QString();
    // "[*]": the window marks its changed state there as soon as it changes.
    setWindowTitle(QStringLiteral("%1 %2").arg(fakturTitle(*store_, f_pos_, fakt().fStatus()), done).trimmed() +
                   QStringLiteral("[*]"));
    // This counts the selected rows, so it can be larger than the number in the info line, which
    // counts a line once.
    marked = view_->selectionModel()->selectedRows().size();
    info_->setText(infoLine());
}

// For actions that write to the record themselves: the store learns of the change, and the window
// title shows it through its placeholder.
void ClFormular::markChanged()
{
    store_->markFakturChanged(faktDic_);
    setWindowModified(true);
}

void ClFormular::redraw() { calcDisp(); }

// ---------------------------------------------------------------- actions

void ClFormular::setFilter(int kind)
{
    // The guard compares the totals when it goes out of scope. It needs a name, since a temporary
    // would end on this line, and it stands at the top so that the changes and the rebuild happen
    // during its life.
    const IssuedTotalsGuard issued = keepIssuedTotals();
    if (!isValidFormArt(kind) || kind >= kFormArt13)
        return;
    fakt().setFStatus(qint16(kind));
    // The text below is rich text; a plain one from older data counts too.
    const Value below = faktDic_.value(faktkey::kZusatzText);
    // The answer 2 is the third button text, "Ja"; the middle text is empty. Both forms of the
    // text are tested, so the question is left out only when neither holds anything.
    if (!(below.toAttrString().text.isEmpty() && below.toString().isEmpty()) &&
        askBox(QStringLiteral("Geänderten Zusatztext löschen?"), QStringLiteral("Nein"), QString(),
               QStringLiteral("Ja")) == 2)
        faktDic_.remove(faktkey::kZusatzText);
    fakt().setFlag2(kArtChanged, true);
    markChanged();
    // A full rebinding and not just a redraw, because the names and graphics in the format menu
    // depend on the kind.
    setF_pos(f_pos_);
}

void ClFormular::setSubStatus(qint64 link)
{
    // The additional status is stored under kGericht, with 0 for none. No redraw follows: this
    // action changes the record without rebuilding the rows.
    setDicLong(faktDic_, faktkey::kGericht, link);
    markChanged();
}

void ClFormular::setFormat(qint64 formatLink)
{
    const IssuedTotalsGuard issued = keepIssuedTotals();
    FakturDicView(faktDic_).setFormatLink(formatLink);
    markChanged();
    // Rebuilt after the new link is stored, so that the check mark moves to the chosen format.
    setFormatMenu();
    redraw();
}

void ClFormular::changeZahlart(qint64 link)
{
    const IssuedTotalsGuard issued = keepIssuedTotals();
    fakt().setFZahlartLink(qint32(link));
    // With this module switched on, payment method 2 also sets the third entry of the format list.
    // The count is tested first, because a shorter list has no entry at index 2.
    if (prefBool(QStringLiteral("VostekModul"), false) && link == 2) {
        const Array formats = dicArray(store_->baseDic(), QStringLiteral("FormularFormatArray"));
        if (formats.count() > 2)
            FakturDicView(faktDic_).setFormatLink(dicLong(formats.at(2).toDict(), reckey::kLink));
    }
    // The cash discount follows the method; net or gross stays the
    // document's own choice (its display switch): a new method never
    // changes what its prices mean.
    const ZahlartView method(faktcontacts::getZahlartForLink(link));
    // Turned off as well as on: a method without a discount rate clears the flag left by the
    // previous one. setCheckboxes below then shows the result in the Skonto switch.
    fakt().setFlag(kSkonto, method.skontoProz() != 0);
    markChanged();
    setCheckboxes();
    redraw();
}

// Besides the link, the record takes over the contact's reference and name from the chosen entry.
// An entry without a name of its own gets the one that getPersName1 returns. setLiefAdr, in
// contrast, stores just the link.
void ClFormular::setRechAdr(qint64 entryLink)
{
    setDicLong(faktDic_, kRechAdrLink, entryLink);
    const Dict person = faktcontacts::persDicForLink(fakt().fPersLink());
    const qsizetype entry = persAdrIdxForLink(person, entryLink, 0);
    setDicStr(faktDic_, faktkey::kIhrZeichen, getPersIhrZeichen(person, entry));
    const QString ownName = getPersAdrValue(person, adrkey::kName, entry);
    setDicStr(faktDic_, faktkey::kName, ownName.isEmpty() ? getPersName1(person, entry) : ownName);
    markChanged();
    fillAddressMenu(rechAdrMenu, true);
    redraw();
}

void ClFormular::setLiefAdr(qint64 entryLink)
{
    setDicLong(faktDic_, kLieferIdx, entryLink);
    markChanged();
    fillAddressMenu(liefAdrMenu, false);
    redraw();
}

void ClFormular::setMitarbeiter(qint64 personLink)
{
    // The employee is set through the store by position, unlike the addresses, which are written
    // into faktDic_ here. The menu is then refilled to move its check mark.
    setDocumentEmployee(*store_, f_pos_, personLink);
    markChanged();
    fillMitarbeiterMenu(mitarbeiterMenu, personLink, [this](qint64 link) { setMitarbeiter(link); });
    redraw();
}

void ClFormular::changeLieferzeit(const QString &title)
{
    setDicStr(faktDic_, QStringLiteral("FaktLieferzeit"), title);
    markChanged();
    // The rebuilt menu checks the entry whose title equals the text just stored.
    fillSmallMenus();
    redraw();
}

void ClFormular::setZusatztext(const AttrString &text)
{
    // The rows read the text below as rich text: a copy with its own attributes.
    faktDic_.insert(faktkey::kZusatzText, Value(normalizedAttrString(text)));
    markChanged();
    redraw();
}

void ClFormular::setSwitch(FBit flag, bool on)
{
    const IssuedTotalsGuard issued = keepIssuedTotals();
    // Two switches show their flag inverted.
    const bool inverted = flag == kEuro || flag == kNoChilds;
    // Example: switching "Stücklisten" on arrives here as on = true and clears kNoChilds, while
    // switching "Rabatt" on sets kRabatt. The action has already changed its own check mark, so
    // setCheckboxes is not needed.
    fakt().setFlag(flag, inverted ? !on : on);
    markChanged();
    redraw();
}

void ClFormular::editData()
{
    const IssuedTotalsGuard issued = keepIssuedTotals();
    // The row of the document list does not matter here: no Next, no Previous.
    editFakturHeader(store_, nullptr, f_pos_, 0, false);
    // The totals as the header left them (its discount), before the guard
    // compares them.
    calcDisp();
}

void ClFormular::editAdress()
{
    // A delivery note opens its delivery address for editing; the other kinds open the billing
    // address.
    const qint64 entry = dicLong(faktDic_, fakt().fStatus() == kLieferschein ? kLieferIdx : kRechAdrLink);
    if (formularHooks().editAdress)
        formularHooks().editAdress(f_pos_, fakt().fPersLink(), entry);
}

void ClFormular::editLayout()
{
    // A protected setting: the preferences are no place for a lock.
    if (dicBool(secData, QStringLiteral("FormEditOnlyWithPW")) &&
        !(formularHooks().checkPassword && formularHooks().checkPassword(false))) {
        errorBox(QStringLiteral("|Formular-Formate können nur mit Passwort editiert werden"));
        return;
    }
    const Array formats = dicArray(store_->baseDic(), QStringLiteral("FormularFormatArray"));
    const qint64 link = FakturDicView(faktDic_).formatLink();
    Dict format;
    // Looks for the document's own format first and accepts it even if it is marked deleted,
    // because the document still uses it. If its link is not found, the second loop takes the
    // first format that is not deleted.
    for (qsizetype i = 0; i < formats.count() && !format; ++i)
        if (dicLong(formats.at(i).toDict(), reckey::kLink) == link)
            format = formats.at(i).toDict();
    for (qsizetype i = 0; i < formats.count() && !format; ++i)
        if (!dicBool(formats.at(i).toDict(), reckey::kDeleted))
            format = formats.at(i).toDict();
    const int kind = fakt().fStatus();
    const Array kinds = dicArray(format, QStringLiteral("ArtArray"));
    const Dict entry = kind < kinds.count() ? kinds.at(kind).toDict() : Dict();
    if (formularHooks().editLayout)
        formularHooks().editLayout(QStringLiteral("%1 / %2").arg(dicString(format, QStringLiteral("Name")),
                                                                 kindName(store_->formArtArray(), kind)),
                                   dicAttrString(entry, QStringLiteral("Text")), dicLong(format, reckey::kLink),
                                   kind);
}

// The flag of the hook names the place of the text: true for the one above the lines, false for
// the one below.
void ClFormular::editZusatzOben()
{
    if (formularHooks().editZusatztext)
        formularHooks().editZusatztext(f_pos_, true);
}

void ClFormular::editZusatzUnten()
{
    if (formularHooks().editZusatztext)
        formularHooks().editZusatztext(f_pos_, false);
}

void ClFormular::openAnzahlung()
{
    // Has to be read before the box opens, since the booking below needs the old sum to work out
    // by how much the down payments changed.
    const Amount before = ClFaktur::sumAnzahlung(faktDic_);
    ClAnzahlungBox box(this);
    box.openAnzahlungBox(dicArray(faktDic_, faktkey::kAnzahlungArray), QStringLiteral("Anzahlungen/Teilzahlungen"));
    if (box.listChanged()) {
        markChanged();
        // A booked document's bookings give the down payment's share to
        // a booking of its own at once.
        bookDownPaymentChange(*store_, f_pos_, before);
    }
    redraw();
}

void ClFormular::formatAnpassen()
{
    if (formularHooks().editFormats)
        formularHooks().editFormats(f_pos_);
    setFormatMenu();
}

void ClFormular::changeSubStatus()
{
    ClSubStatusListbox box(store_, this);
    box.openSubStatusBox();
    // Refilling clears the popup and sets its current item, so it runs under filling_ just as in
    // setF_pos.
    filling_ = true;
    fillSubStatusPopup();
    filling_ = false;
}

void ClFormular::lieferzeitAnpassen()
{
    ClLieferzeit box(store_, this);
    box.openLieferzeitBox();
    fillSmallMenus();
}

void ClFormular::zahlartAnpassen()
{
    ClZahlart box(this);
    box.openZahlartBox();
    filling_ = true;
    fillZahlartMenu(zahlartMenu, fakt().fZahlartLink());
    filling_ = false;
}

// Opens the editor that fits the clicked row. The row kind decides first; rows of other kinds are
// told apart by their number and, in the address area, by the x of the click. The rows are rebuilt
// afterwards, except after the layout editor or the beep.
void ClFormular::editRow(int row, double clickX)
{
    const IssuedTotalsGuard issued = keepIssuedTotals();
    const RowRecord *r = model_->row(row);
    if (!r)
        return;
    // Copied, because r points to a row of the model, and the editors called below may cause a
    // rebuild that replaces the rows.
    const char16_t kind = r->kind;
    if (kind == u'>' || kind == u'?') {
        if (formularHooks().editLine)
            formularHooks().editLine(f_pos_, r->objectIndex);
    } else if (kind == u'F') {
        editZusatzOben();
    } else if (kind == u'@') {
        editFormBundleMember(row);
    } else if (kind == u'D' || kind == u'E') {
        // Of the remaining rows, 12 to 19 are the address when clicked left of 200 points times
        // the zoom, which is x < 300 at zoom 1.5.
        editZusatzUnten();
    } else if (row >= 12 && row <= 19 && clickX < 200.0 * zoom()) {
        // The order of these tests matters. Rows 12 to 14 reach the next test only when clicked to
        // the right of the address and then open the layout, like rows 0 to 11. What is left up to
        // row 26 opens the header.
        editAdress();
    } else if (row < 15) {
        editLayout();
        return;
    } else if (row > 26) {
        platform::beep();
        return;
    } else {
        editData();
    }
    calcDisp();
}

// Just notes the position, in viewport coordinates, and passes the event on; the view still has to
// handle it to emit doubleClicked.
bool ClFormular::eventFilter(QObject *watched, QEvent *event)
{
    if (view_ && watched == view_->viewport() && event->type() == QEvent::MouseButtonDblClick)
        lastDoubleClick_ = static_cast<QMouseEvent *>(event)->position().toPoint();
    return ClMyWindow::eventFilter(watched, event);
}

namespace {
// A row that shows nothing to open: blank, or a rule only (the rules
// above and below the lines).
bool holdsNoText(const RowRecord &r)
{
    // A row without items also counts as holding no text, since all_of is true for an empty range.
    return std::all_of(r.items.cbegin(), r.items.cend(), [](const PrintItem &item) {
        return item.placement == VarPlacement::Rule || item.text.text.trimmed().isEmpty();
    });
}
} // namespace

// Returns the row the user most likely meant. A click on a line stays there; a blank row or a rule
// goes to a neighbouring line; a row with text gives way only if a line lies very close to the
// click.
int ClFormular::rowMeantAt(int row, int y) const
{
    const RowRecord *clicked = model_->row(row);
    if (!clicked || isLineRow(*clicked))
        return row;
    // A blank or rule row beside a line belongs to the line.
    if (holdsNoText(*clicked)) {
        // At the first and last row one of these positions lies outside the list. The code relies
        // on row() returning null for it, as the tests below check.
        const RowRecord *above = model_->row(row - 1), *below = model_->row(row + 1);
        const QRect rect = view_->visualRect(model_->index(row));
        const bool lineAbove = above && isLineRow(*above), lineBelow = below && isLineRow(*below);
        // Between two lines the nearer half wins: in a row from 100 to 119, y = 105 goes to the
        // line above (5 < 14) and y = 112 to the one below (12 is not less than 7). With a line on
        // one side only, that line is taken.
        if (lineAbove && (!lineBelow || y - rect.top() < rect.bottom() - y))
            return row - 1;
        if (lineBelow)
            return row + 1;
    }
    int meant = row, nearest = INT_MAX;
    const auto consider = [&](int other, int distance) {
        const RowRecord *r = model_->row(other);
        // The reach of a line is a quarter of its height, but at least 3 pixels: 3 for a height of
        // 12, and 10 for a height of 40.
        const int slack = std::max(3, view_->visualRect(model_->index(other)).height() / 4);
        // The comparison is strict and the rows above are examined first, so at equal distance the
        // line above wins. If no line is within reach, meant stays the clicked row.
        if (r && isLineRow(*r) && distance <= slack && distance < nearest) {
            meant = other;
            nearest = distance;
        }
    };
    // The rows beside the click, as far as a line's slack can reach.
    for (int other = row - 1; other >= 0; --other) {
        const int distance = y - view_->visualRect(model_->index(other)).bottom();
        consider(other, distance);
        if (distance > view_->visualRect(model_->index(other)).height())
            break;
    }
    for (int other = row + 1; other < model_->rowCount(); ++other) {
        const int distance = view_->visualRect(model_->index(other)).top() - y;
        consider(other, distance);
        if (distance > view_->visualRect(model_->index(other)).height())
            break;
    }
    return meant;
}

// Passes this window's document to the common output as a single job. A result of 0 is not enough
// for the status message: delivered also has to be set, so a run that ended without an error but
// without delivering anything is not reported as invoiced.
int ClFormular::output(FormOutputMode mode)
{
    bool delivered = false;
    const int result = outputFaktur(*store_, f_pos_, mode, BatchPosition::Single, this, {}, &delivered);
    // "Nur fakturieren" prints nothing: the status line says what it did.
    if (result == 0 && delivered && mode == FormOutputMode::InvoiceOnly)
        statusBar()->showMessage(QStringLiteral("%1 fakturiert").arg(fakturTitle(*store_, f_pos_, fakt().fStatus())),
                                 10000);
    return result;
}

void ClFormular::grafikVorschau()
{
    // The preview shows o_, so it is brought up to date with the record first. The preview window
    // is made on first use and then reused.
    calcDisp();
    if (!preview_)
        preview_ = new ClGraphic();
    // Without the hook the preview gets empty letterheads and is still shown.
    const Letterheads heads = fakturOutputHooks().letterheads ? fakturOutputHooks().letterheads(f_pos_) : Letterheads{};
    preview_->setData(o_.printData, fakturTitle(*store_, f_pos_, fakt().fStatus()), true, drawGeometryOf(o_), heads);
    preview_->showWindow(true);
}

void ClFormular::saveXRechnung()
{
    // Rebuilding the rows also brings the document's totals up to date, before the XML is made
    // from the record.
    calcDisp();
    ClXRechnung writer;
    const QString xml = writer.createXRechnung(faktDic_, f_pos_);
    // An empty text means that no invoice could be made; the file dialog is then not opened.
    if (xml.isEmpty())
        return;
    // The document is marked as written only after a path was chosen and the file write returned
    // 0. A cancelled dialog or a failed write leaves it unmarked.
    if (const auto path = savePanel(QStringLiteral("LastPDFDirectory"), QStringLiteral("Als XML (XRechnung) sichern"),
                                    QStringLiteral("XRechnung"), QStringLiteral("xml"), QString(), QString()))
        if (writeXRechnungFile(xml, *path) == 0)
            markXRechWritten(*store_, f_pos_);
}

// Builds the same XML as saveXRechnung but shows it in an editor; no file is written and the
// document is not marked.
void ClFormular::xRechnungVorschau()
{
    calcDisp();
    ClXRechnung writer;
    const QString xml = writer.createXRechnung(faktDic_, f_pos_);
    if (xml.isEmpty() || !theApp)
        return;
    if (ClEditor *editor = theApp->openEditorWithString(AttrString{xml, {}}, 0, nullptr, -1))
        editor->setWindowTitle(QStringLiteral("Vorschau XRechnung.xml"));
}

void ClFormular::copy()
{
    QString text;
    // While this pointer is set, the row build also writes its text into the buffer, so the copy
    // contains the whole document and not just the selected lines. It has to be reset right after
    // the build: the buffer is a local variable, and a later calcDisp would otherwise write into a
    // destroyed string.
    o_.textBuffer = &text;
    calcDisp();
    o_.textBuffer = nullptr;
    QApplication::clipboard()->setText(text);
    // Nothing else shows that the copy was made.
    statusBar()->showMessage(QStringLiteral("Text des Formulars in die Zwischenablage kopiert"), 10000);
}

void ClFormular::erledigen()
{
    if (askBox(QStringLiteral("Wirklich erledigen?"), QStringLiteral("Abbrechen"), QString(), QStringLiteral("Ja")) !=
        2)
        return;
    // Closing comes before the refresh, since the title reads its check mark from the record. The
    // document list is redrawn as well, because it shows the same document.
    closeFaktur(*store_, f_pos_);
    calcDisp();
    if (fakturOutputHooks().redrawList)
        fakturOutputHooks().redrawList();
    showInfoline();
}

void ClFormular::duplizieren()
{
    // A negative index means that no copy was made. Otherwise the window stays bound to the
    // original, and the copy shows up in the list.
    const qint64 copy = store_->duplicateFaktur(f_pos_, true);
    if (copy < 0)
        return;
    store_->sortDelay = 1; // re-sorted on the next timer step
    if (fakturOutputHooks().redrawList)
        fakturOutputHooks().redrawList();
}

void ClFormular::showEvent(QShowEvent *event)
{
    store_->raiseView(this);
    ClMyWindow::showEvent(event);
}

void ClFormular::changeEvent(QEvent *event)
{
    // The event arrives when the window gains activation and when it loses it; isActiveWindow
    // picks out the gain, so the window in use becomes the store's front view.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        store_->raiseView(this);
    ClMyWindow::changeEvent(event);
}

void ClFormular::closeEvent(QCloseEvent *event)
{
    store_->removeView(this);
    // The record may still be unset if the window was closed without ever being bound. The entry
    // removed here is the one setF_pos made; a later binding sets it again.
    if (faktDic_)
        faktDic_.remove(QStringLiteral("OpenDialog"));
    ClMyWindow::closeEvent(event);
}

} // namespace orv
