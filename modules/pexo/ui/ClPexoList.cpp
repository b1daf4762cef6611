/*
 * Shows the bookings of the one shared store as a filtered, sortable table and starts the work on
 * them from menu, toolbar and mouse. Commands turn the selected rows into store indexes with
 * markedIndexes, hand these or the marks saved in the records to functions working on the store,
 * then either rebuild the rows with calcDisp or just redraw them. Store indexes hold only until
 * the store is sorted or a record removed, so they are fetched anew for each command. Statements
 * run from overview_out through overview_out_lief, which writes back to the bookings only after
 * the output succeeded.
 */
#include "modules/pexo/ui/ClPexoList.h"

#include "contacts/PersonAccessors.h"
#include "contacts/PersonView.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/files/TextFile.h"
#include "desktop/mail/ComposeEmail.h"
#include "core/money/AmountText.h"
#include "core/money/Currency.h"
#include "core/record/Accessors.h"
#include "core/text/Format.h"
#include "core/text/TextEncoding.h"
#include "core/time/DateText.h"
#include "core/time/Period.h"
#include "core/ui/AskDelete.h"
#include "core/ui/ClApp.h"
#include "core/ui/ClEditDatum.h"
#include "core/ui/ClTimebarWindow.h"
#include "core/ui/Panels.h"
#include "framework/ui/EditorFields.h"
#include "framework/ui/MenuInserter.h"
#include "modules/pexo/ClPexo.h"
#include "modules/pexo/Dtaus.h"
#include "modules/pexo/PexoExports.h"
#include "modules/pexo/PexoImport.h"
#include "modules/pexo/PexoListActions.h"
#include "modules/pexo/PexoMembers.h"
#include "modules/pexo/PexoStatement.h"
#include "modules/pexo/ui/ClEditPexo.h"
#include "output/draw/RowPainter.h"
#include "output/engine/OutputState.h"
#include "output/ui/ClGraphic.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <memory>

namespace orv {

namespace {

// Day numbers count from this date: 0 is 1 January 1904 and 1 the day after. As the bookings use 0
// for "no date", the first day itself can't be stored as a date.
const QDate kDay0(1904, 1, 1);

// An unset date shows as an empty cell and not as 1 January 1904.
QString pexoDay(DayNumber day) { return day == 0 ? QString() : dayNumberText(day, 1); }

// The date box: the chosen day and whether the user asked to remove the
// date, or nothing on cancel.
std::optional<std::pair<DayNumber, bool>> askPexoDate(const QString &title)
{
    // Stands in when there is no application object or it has no date box, so the question can be
    // asked either way.
    ClEditDatum own;
    ClEditDatum *box = theApp && theApp->getDatumBox() ? theApp->getDatumBox() : &own;
    const std::optional<QDate> day = box->open(kDay0.addDays(g.date), title);
    if (!day)
        return std::nullopt;
    // The difference is held within 16 bits before the cast: a day before 1904 gives 0, and one
    // after 5 June 2083 gives 65535 instead of wrapping round to an early date.
    return std::pair{DayNumber(qBound(qint64(0), kDay0.daysTo(*day), qint64(65535))), box->deleteDate()};
}

// The progress window around an import (none without the application object).
class ImportProgress {
public:
    ImportProgress(const QString &text, QString done) : done_(std::move(done))
    {
        if (theApp)
            theApp->showTimebar(text, 1);
    }
    // Closing in the destructor means that an early return or an exception in the import takes the
    // window down too. The time bar is tested again because it may not exist even when the
    // application object does.
    ~ImportProgress()
    {
        if (theApp && theApp->timebar)
            theApp->timebar->hideTimebar(done_);
    }
    // A copy would have its own destructor and hide the window while the first object still needs
    // it.
    ImportProgress(const ImportProgress &) = delete;
    ImportProgress &operator=(const ImportProgress &) = delete;

private:
    QString done_;
};

} // namespace

ClPexoList::ClPexoList(QWidget *parent) : ClBase(parent)
{
    modulName = QStringLiteral("Pexo Buchungen");
    setWindowTitle(QStringLiteral("Pexo-Buchungen"));
    auto *boxes = new QWidget(this);
    // iniToolbar looks the widget up by this name to place it in the toolbar, so the two strings
    // have to match.
    boxes->setObjectName(QStringLiteral("CheckBoxes"));
    auto *row = new QHBoxLayout(boxes);
    row->setContentsMargins(0, 0, 0, 0);
    showErledigteBut = new QCheckBox(QStringLiteral("Erledigte"), boxes);
    showErledigteBut->setObjectName(QStringLiteral("showErledigteBut"));
    showErledigteBut->setToolTip(QStringLiteral("Erledigte Datensätze auch anzeigen"));
    faelligCheck = new QCheckBox(QStringLiteral("Fällige"), boxes);
    faelligCheck->setObjectName(QStringLiteral("faelligCheck"));
    faelligCheck->setToolTip(QStringLiteral("Nur fällige Buchungen anzeigen"));
    row->addWidget(showErledigteBut);
    row->addWidget(faelligCheck);
    // clicked comes from the user, not from setChecked. reload can therefore set the box from the
    // store without starting another rebuild.
    connect(showErledigteBut, &QCheckBox::clicked, this, [this] { showErledigte(); });
    connect(faelligCheck, &QCheckBox::clicked, this, [this] { changeFaellig(); });
    static const char *const titles[] = {"Alle Buchungen", "Aktuelles Mitglied / Lieferant", "Verbandsmitglieder",
                                         "Geändert"};
    // The position in titles becomes the tag stored with the entry, so moving a title gives that
    // filter a different tag.
    for (qint64 tag = 0; tag < 4; ++tag)
        filterPopup->addItem(QString::fromUtf8(titles[tag]), tag);
    groupMenuPos = 1000;
    // Entries that need no selection, listed by the names given in addMenuItems. A renamed entry
    // has to be renamed here as well, or validateMenuItem will disable it while nothing is
    // selected.
    listWideItems +=
        {QStringLiteral("markDTAUS"),       QStringLiteral("exportUmsatz"),    QStringLiteral("importMail80003"),
         QStringLiteral("importMail81400"), QStringLiteral("importMail81930"), QStringLiteral("importCSV81410"),
         QStringLiteral("importXML81700")};
    setStore(ClPexo::adr4c());
    setFixedRecords(&ClPexo::adr4c()->desc());
    addMenuItems();
    awakeFromNib();
}

ClPexoList::~ClPexoList() = default;

// Const, yet it hands out a changeable store: the store is a shared object and not part of the
// list, so const methods can read through it as well.
ClPexo &ClPexoList::pexoStore() const { return *ClPexo::adr4c(); }

// Ties the list to the store again and brings the window in line with it: redraw callback, check
// box, column sort, then the rows. The rows come last because they depend on the settings made
// before.
void ClPexoList::reload()
{
    ClPexo &s = pexoStore();
    setStore(&s);
    setFixedRecords(&s.desc());
    // The store outlives a list window that goes before it (a program
    // taken apart and started again in one process).
    s.redrawList = [list = QPointer<ClPexoList>(this)] {
        // The guarded pointer turns null once the window is destroyed, so a late call from the
        // store does nothing. A hidden list skips the work too, as showEvent reloads it when it
        // appears again.
        if (list && list->isVisible())
            list->calcDisp(0);
    };
    showErledigteBut->setChecked(s.showErledigte);
    // baseDic is where tableViewSortDescriptorsDidChange leaves the chosen sort key and direction,
    // so a reopened list comes back in the order last used.
    setColumnSort(s.baseDic());
    calcDisp(0);
}

// Reloads before the base class handles the event, so changes made to the store while the list was
// hidden are in the rows when it appears.
void ClPexoList::showEvent(QShowEvent *event)
{
    reload();
    ClBase::showEvent(event);
}

// The second argument of each entry is the name under which validateMenuItem knows it; the lambdas
// drop the sender argument that the slots don't use.
void ClPexoList::addMenuItems()
{
    MenuInserter entries(contextMenu, this);
    entries.add(QStringLiteral("Neue Buchung"), "newEntry", [this] { newEntry(nullptr); });
    entries.add(QStringLiteral("Bearbeiten …"), "editEntry", [this] { editEntry(nullptr); });
    entries.add(QStringLiteral("Löschen"), "deleteEntry", [this] { deleteEntry(nullptr); });
    entries.separator();
    entries.add(QStringLiteral("Offene Buchungen des Mitglieds markieren"), "markMemberOpen",
                [this] { markMemberOpen(); });
    entries.add(QStringLiteral("Kunde hat gezahlt"), "kundeGezahlt", [this] { kundeGezahlt(); });
    entries.add(QStringLiteral("Kunde hat gezahlt (DTAUS-Datum) …"), "DTAUSDatumKundeGezahlt",
                [this] { DTAUSDatumKundeGezahlt(); });
    entries.add(QStringLiteral("Lieferant bezahlt …"), "lieferantBezahlt", [this] { lieferantBezahlt(); });
    entries.add(QStringLiteral("In FiBu gebucht"), "gebucht", [this] { gebucht(); });
    entries.separator();
    entries.add(QStringLiteral("DTAUS-fähige Buchungen markieren"), "markDTAUS", [this] { markDTAUS(); });
    entries.add(QStringLiteral("DTAUS-Dateien erstellen …"), "makeDTAUS", [this] { makeDTAUS(); });
    entries.separator();
    entries.add(QStringLiteral("Abrechnung drucken …"), "printOverview", [this] { printOverview(); });
    entries.add(QStringLiteral("Abrechnung als PDF sichern …"), "saveOverviewPdf", [this] { saveOverviewPdf(); });
    entries.add(QStringLiteral("Abrechnungen als E-Mail senden"), "sendEmail", [this] { sendEmail(); });
    entries.add(QStringLiteral("Umsätze der Lieferanten exportieren …"), "exportUmsatz", [this] { exportUmsatz(); });
    entries.add(QStringLiteral("Für Excel exportieren …"), "exportExcel", [this] { exportExcel(); });
    entries.add(QStringLiteral("Für DZB exportieren …"), "exportDZB", [this] { exportDZB(); });
    entries.separator();
    // Supplier entries are titled with the name that belongs to the supplier number, so the number
    // constants are the one place that ties title, entry and import together.
    const auto supplier = [](const char *nr) { return pexoLieferantName(QString::fromLatin1(nr)); };
    // The first argument of importMail is cast there to PexoMailFormat. The numbers 0, 1 and 3 in
    // these entries therefore have to agree with that enum's values.
    entries.add(fmt("%@ Mail importieren …", supplier(kPexoLief80003)), "importMail80003",
                [this] { importMail(0, QString::fromLatin1(kPexoLief80003)); });
    entries.add(fmt("%@ Mail importieren …", supplier(kPexoLief81400)), "importMail81400",
                [this] { importMail(1, QString::fromLatin1(kPexoLief81400)); });
    entries.add(fmt("%@ Mail importieren …", supplier(kPexoLief81930)), "importMail81930",
                [this] { importMail(3, QString::fromLatin1(kPexoLief81930)); });
    entries.add(fmt("%@ importieren …", supplier(kPexoLief81410)), "importCSV81410", [this] { importCSV81410(); });
    entries.add(fmt("%@ XML-Mail importieren …", supplier(kPexoLief81700)), "importXML81700",
                [this] { importXML81700(); });
    entries.separator();
    entries.add(QStringLiteral("Drucken/Exportieren …"), "print", [this] { print(nullptr); });
    entries.separator();
}

// An entry works if it is list-wide or at least one row is selected. Commands still test for an
// empty selection where it matters, since buttons and mouse clicks can reach some of them without
// this check.
bool ClPexoList::validateMenuItem(const QAction *item) const
{
    return listWideItems.contains(item->objectName()) || !selectedRows().isEmpty();
}

// Adds its two items after those of the base class. The check box item is handed the finished
// widget, so the constructor must have created it before this runs.
void ClPexoList::iniToolbar()
{
    ClBase::iniToolbar();
    toolbarItem(toolbarItems, QStringLiteral("CheckBoxes"), QStringLiteral("Darstellung"),
                QStringLiteral("Erledigte Datensätze auch anzeigen"), QIcon(),
                findChild<QWidget *>(QStringLiteral("CheckBoxes")), nullptr);
    toolbarItem(toolbarItems, QStringLiteral("SendMail"), QStringLiteral("Mail senden"),
                QStringLiteral("Übersicht als E-Mail mit PDF verschicken"),
                QIcon::fromTheme(QStringLiteral("mail-send")), nullptr, [this] { sendEmail(); });
}

// The order here is the order of the standard toolbar. CheckBoxes and SendMail have to be spelled
// as in iniToolbar, where these items are made.
QStringList ClPexoList::toolbarDefaultItemIdentifiers() const
{
    return {QStringLiteral("New"),         QStringLiteral("Edit"),       QStringLiteral("Delete"),
            QStringLiteral("FilterPopup"), QStringLiteral("ActionMenu"), QStringLiteral("Searchfield"),
            QStringLiteral("CheckBoxes"),  QStringLiteral("SendMail"),   QStringLiteral("Print"),
            QStringLiteral("Font")};
}

QStringList ClPexoList::toolbarAllowedItemIdentifiers() const
{
    return ClBase::toolbarAllowedItemIdentifiers() +
           QStringList{QStringLiteral("CheckBoxes"), QStringLiteral("SendMail")};
}

// ---------------------------------------------------------------- rows

void ClPexoList::fillDisp()
{
    // Collects what the window knows, that is filter, search and the due check box, and lets
    // calcPexoRows pick the rows. Whether settled bookings appear isn't in the query, because that
    // switch is kept in the store. displayedCount is the result of the filter, allCount_ the size
    // of the store.
    ClPexo &s = pexoStore();
    PexoListQuery query;
    query.filter = aktFilter;
    query.search = searchstring;
    query.searchNumber = searchNumber;
    query.faellig = faelligCheck->isChecked();
    displayedCount = calcPexoRows(s, query);
    allCount_ = s.count();
}

Dict ClPexoList::rowRecord(qsizetype row) const { return pexoStore().pexoDic(recordIndexOfRow(row)); }

// Turns selected rows into store indexes and drops rows that have no record behind them. Take the
// list again after sorting or deleting, since the same numbers may then mean other bookings.
QList<qint64> ClPexoList::markedIndexes() const
{
    QList<qint64> indexes;
    for (const qsizetype row : selectedRows())
        if (const qint64 i = recordIndexOfRow(row); i >= 0 && i < pexoStore().count())
            indexes << i;
    return indexes;
}

QList<ColumnDef> ClPexoList::tableColumns() const
{
    // The ident serves as title and as the key that objectValue compares, so a new column needs
    // the same spelling in both places. A false in the third position leaves the column hidden at
    // first.
    const auto col = [](const char *ident, int width, bool shown = true) {
        return ColumnDef{QString::fromUtf8(ident), QString::fromUtf8(ident), shown, width};
    };
    // The changed mark's column keeps its ident for the stored column settings.
    const ColumnDef changed{QStringLiteral("Change"), QStringLiteral("Geändert"), true, 20};
    return {col("Kd-Nr", 60),         changed,
            col("Kunde gezahlt", 30), col("Lieferant bezahlt", 70),
            col("Kunde", 180),        col("Ort", 120),
            col("ZELM", 60, false),   col("Skontobetrag", 90),
            col("Skonto", 45),        col("Erstellung", 75, false),
            col("Rech-Datum", 75),    col("Valuta-Datum", 75),
            col("Druck-Datum", 75),   col("DTAUS-Datum", 75),
            col("Rech-Nr", 55),       col("Lieferant", 60),
            col("FiBu", 30),          col("Bemerkung", 160),
            col("BT-Rech-Nr.", 90),   col("DZB-Datum", 75, false),
            col("Status", 80, false), col("Rech-Status", 80, false)};
}

// Gives the text of one cell by comparing the column ident. A row without a record shows "***",
// and an ident that no branch handles shows "Not found", which makes a misspelt column visible in
// the table.
QVariant ClPexoList::objectValue(const QString &ident, qsizetype row) const
{
    const qint64 index = recordIndexOfRow(row);
    if (index < 0 || index >= pexoStore().count())
        return QStringLiteral("***");
    const PexoStruct &r = pexoStore().rec(index);
    const Dict d = pexoStore().pexoDic(index);
    const QString check = QStringLiteral("✓"), blank = QStringLiteral(" ");
    const auto text = [&d](const char *key) { return dicString(d, QString::fromLatin1(key)); };
    if (ident == QLatin1String("Kd-Nr"))
        return text("PexoKundNr");
    if (ident == QLatin1String("Change"))
        return dicBool(d, QStringLiteral("Changed")) ? QStringLiteral("*") : blank;
    if (ident == QLatin1String("Kunde gezahlt"))
        return r.kunde_bezahlt() ? check : blank;
    if (ident == QLatin1String("Lieferant bezahlt")) {
        // The flag decides first, so a date left behind without it isn't shown. With the flag set
        // the cell shows the stored date, or a check mark when there is none.
        if (!r.lief_bezahlt())
            return blank;
        const QString key = QStringLiteral("PexoLiefBezahltDate");
        return dicHas(d, key) ? dayNumberText(dayNumberOfDate(dicDate(d, key)), 1) : check;
    }
    // The leading "! " marks a booking that must not be collected, so it stands out without a
    // column of its own.
    if (ident == QLatin1String("Kunde"))
        return (dicBool(d, QStringLiteral("PexoNichtEinziehen")) ? QStringLiteral("! ") : QString()) + text("PexoName");
    if (ident == QLatin1String("Ort"))
        return text("PexoOrt");
    if (ident == QLatin1String("ZELM"))
        return text("PexoZelm");
    if (ident == QLatin1String("Skontobetrag")) {
        const QString amount = amountText(pexoSkontoBetrag(r), QString(), true);
        // The currency symbol appears just where the booking's currency differs from the firm's;
        // amounts in the usual currency stay plain.
        return r.euro() == firmIsEuro() ? amount : fmt("%@ %@", currencySymbol(r.euro()), amount);
    }
    // The discount is stored in hundredths of a percent, and the 'g' format drops trailing zeros:
    // 250 shows as 2.5 and 200 as 2.
    if (ident == QLatin1String("Skonto"))
        return QString::number(r.skonto() / 100.0, 'g');
    if (ident == QLatin1String("Erstellung"))
        return pexoDay(r.create_date());
    if (ident == QLatin1String("Rech-Datum"))
        return pexoDay(r.rech_date());
    // The value, print and DTAUS dates each depend on their flag, as in the editor: with the flag
    // off the cell stays empty whatever the date field holds.
    if (ident == QLatin1String("Valuta-Datum"))
        return r.valuta() ? pexoDay(r.valuta_date()) : QString();
    if (ident == QLatin1String("Druck-Datum"))
        return r.druck() ? pexoDay(r.druck_date()) : QString();
    if (ident == QLatin1String("DTAUS-Datum"))
        return r.dtaus() ? pexoDay(r.dtaus_date()) : QString();
    // A settlement number wins. Without one the cell says "Valuta" as long as the value date lies
    // after today, and is empty from that day on.
    if (ident == QLatin1String("Rech-Nr")) {
        if (r.rech_nr() != 0)
            return QString::number(r.rech_nr());
        return r.valuta_date() > g.date ? QStringLiteral("Valuta") : QString();
    }
    if (ident == QLatin1String("Lieferant"))
        return text("PexoLiefNr");
    if (ident == QLatin1String("FiBu"))
        return r.gebucht() ? check : blank;
    if (ident == QLatin1String("Bemerkung"))
        return text("PexoBemerk");
    if (ident == QLatin1String("BT-Rech-Nr."))
        return text("PexoHerstRechNr");
    if (ident == QLatin1String("DZB-Datum"))
        return pexoDay(DayNumber(dicLong(d, QStringLiteral("PexoDZBDate"))));
    if (ident == QLatin1String("Status")) {
        const qint64 status = dicLong(d, QStringLiteral("PexoZahlStatus"));
        // -2 is the value the editor stores when the customer number has no contact; it has no
        // status text and shows as an empty cell.
        return status == -2 ? QString() : contactStatusText(status);
    }
    if (ident == QLatin1String("Rech-Status"))
        return text("PexoRechStatus");
    return QStringLiteral("Not found");
}

// Green for bookings the customer has paid, tested first so that a paid one never turns red. Red
// follows when the value date is today or earlier, which includes a value date of 0. The rest keep
// the default colour.
QVariant ClPexoList::cellTextColor(const QString &, qsizetype row) const
{
    const qint64 index = recordIndexOfRow(row);
    if (index < 0 || index >= pexoStore().count())
        return {};
    const PexoStruct &r = pexoStore().rec(index);
    if (r.kunde_bezahlt())
        return QColor::fromRgbF(0.0f, 0.6f, 0.0f);
    if (r.valuta_date() <= g.date)
        return QColor(Qt::red);
    return {};
}

// The sum runs over the selected bookings and uses the discounted amounts, not the gross ones. The
// last placeholder of the format gets an empty text unless debugging is on, so the number of
// arguments stays the same in both cases.
QString ClPexoList::infoLine() const
{
    Amount sum = 0;
    ClPexo &s = pexoStore();
    for (const qint64 i : markedIndexes())
        sum += pexoDiscounted(s.rec(i));
    return fmt("Summe: %@ %@  Markiert: %ld    Angezeigt: %ld    Alle: %ld %@", currencySymbol(firmIsEuro()),
               amountText(sum, QString(), true), qint64(selectedRows().size()), qint64(numberOfRows()), s.count(),
               g.debug ? fmt("/%ld /%ld", s.count(), qint64(s.data().count())) : QString());
}

// The base class goes first, because its text in markInfo is replaced here. The window title gains
// a leading "* " while the store counts as changed, and ends with the name of the selected member,
// or with empty brackets if that number has no contact.
void ClPexoList::showInfoline()
{
    ClBase::showInfoline();
    markInfo->setText(infoLine());
    const Dict current = pexoContact(pexoStore().pexoSelKundNr);
    setWindowTitle(fmt("%@%@ %@ / Pexo-Buchungen (%@)", pexoStore().listChanged() ? QStringLiteral("* ") : QString(),
                       g.displayName, versionString(g.progVersion, g.betaBuild),
                       current ? getPersName1(current, 0) : QString()));
}

// Saves the selection as marks in the records before the order changes, as row numbers mean
// nothing afterwards. The direction is set before the sort so that the sort can use it.
void ClPexoList::tableViewSortDescriptorsDidChange(const QString &key, bool ascending)
{
    saveMarks();
    ClPexo &s = pexoStore();
    setDicStr(s.baseDic(), QStringLiteral("SortKey"), key);
    setDicBool(s.baseDic(), QStringLiteral("SortReverse"), ascending);
    s.setAscending(ascending);
    // A negative code means that the column has no sort of its own. The records then keep their
    // order, while key and direction are still remembered in baseDic.
    const int code = pexoSortCodeOf(key);
    if (code >= 0)
        s.sortPexoStore(code);
    calcDisp(0);
}

// ---------------------------------------------------------------- records

int ClPexoList::openPexo(qint64 index, qint64 row, bool isNew)
{
    // The editor lives for this one call, and its openPexo returns after the modal run, so editPos
    // can still be read below.
    ClEditPexo editor(this);
    const int exit = editor.openPexo(index, row, isNew);
    // A new booking is in the store before the editor opens, so cancelling has to take it out
    // again. Cancelling an existing booking removes nothing.
    if (exit == ClDialog::ExitCancel && isNew)
        pexoStore().removePexoRecord(editor.editPos());
    calcDisp(0);
    return exit;
}

// Creates the record first and then edits it; openPexo removes it if the user cancels. A negative
// index means that no record was created, so there is nothing to edit. Row -1 tells the editor
// that the booking has no place in the table yet.
void ClPexoList::newEntry(QObject *)
{
    const qint64 index = pexoStore().newPexoRecord();
    if (index < 0) {
        errorBox(QStringLiteral("Für eine neue Buchung ist nicht genug Speicher frei."));
        return;
    }
    openPexo(index, -1, true);
}

// With several rows selected, the first one is edited.
void ClPexoList::editEntry(QObject *)
{
    const QList<qsizetype> rows = selectedRows();
    if (rows.isEmpty())
        return;
    if (const qint64 index = recordIndexOfRow(rows.first()); index >= 0)
        openPexo(index, rows.first(), false);
}

void ClPexoList::doubleClick(QObject *)
{
    // Uses the current cell and not the selection. Without a current cell the row is -1, and the
    // test on the record index below keeps the editor closed.
    const int row = listView()->currentIndex().row();
    if (const qint64 index = recordIndexOfRow(row); index >= 0)
        openPexo(index, row, false);
}

void ClPexoList::singleClick(QMouseEvent *event)
{
    const Qt::KeyboardModifiers m = event->modifiers();
    // Window managers often take Alt-click: Ctrl+Shift-click does the same.
    if ((m & Qt::AltModifier) || ((m & Qt::ControlModifier) && (m & Qt::ShiftModifier)))
        markMemberOpen();
}

// Does nothing without a selection or when the user declines the question, which names the number
// of bookings.
void ClPexoList::deleteEntry(QObject *)
{
    QList<qint64> marked = markedIndexes();
    if (marked.isEmpty() || !askDelete(marked.size()))
        return;
    // Highest index first, so that a removal can't shift an index still to come. With 2 and 5
    // marked, removing 2 first would move the booking at 5 to 4, and the next step would hit its
    // neighbour.
    std::sort(marked.begin(), marked.end(), std::greater<>());
    for (const qint64 i : marked)
        pexoStore().removePexoRecord(i);
    calcDisp(0);
}

// Takes the customer number from the first selected booking and marks the open bookings of that
// member. The marks are made in the records before the filter changes, because the filter rebuilds
// the rows and restoreMarks then turns the marks into the visible selection.
void ClPexoList::markMemberOpen()
{
    const QList<qint64> marked = markedIndexes();
    if (marked.isEmpty())
        return;
    markOpenOfMember(pexoStore(), dicString(pexoStore().pexoDic(marked.first()), QStringLiteral("PexoKundNr")));
    // The marks are set in the records: the rebuild shows them as selection.
    setFilter(kPexoFilterCurrent);
    restoreMarks();
    showInfoline();
}

// Used where flags changed but the set of rows should stay put: it repaints the cells and totals
// without rebuilding. A booking that no longer fits the filter stays visible until the next
// calcDisp.
void ClPexoList::afterFlags()
{
    redrawTable();
    showInfoline();
}

void ClPexoList::kundeGezahlt()
{
    saveMarks();
    setPexoFlag(pexoStore(), markedIndexes(), kPexoKundeBezahlt);
    afterFlags();
}

void ClPexoList::gebucht()
{
    saveMarks();
    setPexoFlag(pexoStore(), markedIndexes(), kPexoGebucht);
    afterFlags();
}

// The bookings are collected before the date box opens, so the command applies to what was
// selected when it was chosen. Cancelling the box changes nothing.
void ClPexoList::DTAUSDatumKundeGezahlt()
{
    const QList<qint64> marked = markedIndexes();
    const auto day = askPexoDate(QStringLiteral("DTAUS-Datum"));
    if (!day)
        return;
    setDtausDatumKundeGezahlt(pexoStore(), marked, day->first);
    afterFlags();
}

void ClPexoList::lieferantBezahlt()
{
    const QList<qint64> marked = markedIndexes();
    const auto day = askPexoDate(QStringLiteral("Lieferant bezahlt-Datum"));
    if (!day)
        return;
    // The second value of the answer is the wish to remove the date, which is passed on as an
    // empty optional; otherwise the chosen day is handed over.
    setLieferantBezahlt(pexoStore(), marked, day->second ? std::nullopt : std::optional<DayNumber>(day->first));
    calcDisp(0);
}

// Replaces the present marks with the bookings that are ready for DTAUS. It walks the displayed
// rows, so a booking hidden by filter or search isn't marked even if it would qualify.
void ClPexoList::markDTAUS()
{
    unmarkAllRows(fixedRecords());
    for (qsizetype row = 0; row < numberOfRows(); ++row)
        if (const qint64 i = recordIndexOfRow(row); i >= 0 && pexoReadyForDtaus(pexoStore(), i))
            markRow(row, fixedRecords(), true);
    restoreMarks();
    showInfoline();
}

void ClPexoList::makeDTAUS()
{
    saveMarks();
    // The selection was saved to the records first, as the function gets the store and no list of
    // indexes. The callback lets it ask for a place to save under a title of its choosing, without
    // knowing about windows.
    const int result = makeDTAUSFiles(pexoStore(), DtausSender::fromPrefs(), [](const QString &title) {
        return savePanel(QStringLiteral("LastDtausDirectory"), title, QStringLiteral("DTAUS"), QStringLiteral("txt"),
                         QString(), QString());
    });
    Q_UNUSED(result); // the bookings of every written file are collected either way
    calcDisp(0);
}

void ClPexoList::importMail(int format, const QString &liefNr)
{
    // The key is read before the file panel opens, because the user will have let go of it by the
    // time a file is chosen. The other imports do the same.
    const bool quiet = editorfields::optionKeyDown();
    const std::optional<QStringList> paths =
        openPanel(QStringLiteral("LastEmailDirectory"), fmt("%@ Mail importieren", pexoLieferantName(liefNr)), {});
    // Just the first chosen file is read, and as Latin-1, so the bytes map to characters one to
    // one.
    if (paths && !paths->isEmpty())
        parseSupplierMail(pexoStore(), PexoMailFormat(format), liefNr, readText(paths->first(), TextEncoding::Latin1),
                          quiet);
    pexoStore().setListChanged(true);
    calcDisp(0);
}

// Refuses to start unless the supplier is in the contacts. Cancelling the panel or getting a null
// text ends it without touching the store or rebuilding the rows.
void ClPexoList::importCSV81410()
{
    const bool quiet = editorfields::optionKeyDown();
    const QString liefNr = QString::fromLatin1(kPexoLief81410);
    if (!pexoContact(liefNr)) {
        errorBox(fmt("Lieferant. %@|| ist nicht in der Kundendatei", liefNr));
        return;
    }
    const std::optional<QStringList> paths =
        openPanel(QStringLiteral("LastTextDirectory"), fmt("%@ importieren", pexoLieferantName(liefNr)),
                  {QStringLiteral("txt"), QStringLiteral("TXT"), QStringLiteral("csv")});
    if (!paths || paths->isEmpty())
        return;
    const QString text = readText(paths->first(), std::nullopt);
    if (text.isNull())
        return;
    {
        const QString name = pexoLieferantName(liefNr);
        // The inner block ends the life of this object, so the progress window is closed with its
        // final message before the rows are rebuilt.
        const ImportProgress progress(QStringLiteral("Importiere ") + name + QStringLiteral("-Buchungen"),
                                      name + QStringLiteral("-Buchungen sind importiert"));
        importSupplierCSV(pexoStore(), liefNr, text, quiet);
    }
    calcDisp(0);
}

void ClPexoList::importXML81700()
{
    const bool quiet = editorfields::optionKeyDown();
    const std::optional<QStringList> paths =
        openPanel(QStringLiteral("RavkMailDirectory"),
                  fmt("%@ XML-Mail importieren", pexoLieferantName(QString::fromLatin1(kPexoLief81700))),
                  {QStringLiteral("txt"), QStringLiteral("TXT"), QStringLiteral("xml"), QStringLiteral("XML")});
    // Optional, so that no progress window flashes up when the panel is cancelled. Once created it
    // lasts to the end of the method and also covers the rebuild of the rows.
    std::optional<ImportProgress> progress;
    if (paths && !paths->isEmpty())
        progress.emplace(QStringLiteral("Importiere Pexo-Buchungen"), QStringLiteral("End Import Pexo-Buchungen"));
    // A cancelled panel becomes an empty list and the loop doesn't run. Several files may be
    // chosen; one that can't be opened is reported and skipped, and the next ones are still read.
    for (const QString &path : paths.value_or(QStringList())) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            errorBox(fmt("|Die Datei||%@||kann nicht gelesen werden.", path));
            continue;
        }
        readPexoXML(pexoStore(), f.readAll(), quiet);
    }
    calcDisp(0);
}

// ---------------------------------------------------------------- statements

QString ClPexoList::currentMember() const
{
    // The member chosen in the store comes first, then the member of the first selected booking.
    // With neither, the result is empty, which overview_out answers with an error box.
    if (!pexoStore().pexoSelKundNr.isEmpty())
        return pexoStore().pexoSelKundNr;
    const QList<qint64> marked = markedIndexes();
    return marked.isEmpty() ? QString() : dicString(pexoStore().pexoDic(marked.first()), QStringLiteral("PexoKundNr"));
}

// Checks member and bookings, then decides how many statements to make. It returns true only if
// each of them went out.
bool ClPexoList::overview_out(int mode, const QString &kundNr)
{
    saveMarks();
    const QList<QPair<QString, int>> suppliers = pexoSupplierList(pexoStore(), kundNr);
    if (kundNr.isEmpty() || suppliers.isEmpty()) {
        errorBox(QStringLiteral("|Es ist keine Buchung||vom aktuellem Kunden markiert"));
        return false;
    }
    const Dict member = pexoContact(kundNr);
    if (!member) {
        errorBox(QStringLiteral("|Empfänger fehlt"));
        return false;
    }
    // In the loop below the call stands left of the &&, so a supplier that fails doesn't keep the
    // following ones from getting their statement; the failure is still remembered in the result.
    bool ok = true;
    // A member outside this group with several suppliers gets one joint statement, requested with
    // an empty supplier number. A member in the group, or with a single supplier, gets one per
    // supplier: three suppliers give one document in the first case and three in the second.
    if (!isInPexoGroup(member, QString::fromUtf8(kPexoGroupEinzel)) && suppliers.size() > 1)
        ok = overview_out_lief(mode, member, kundNr, QString());
    else
        for (const auto &[lief, count] : suppliers)
            ok = overview_out_lief(mode, member, kundNr, lief) && ok;
    redrawTable();
    showInfoline();
    return ok;
}

// Draws one statement and sends it out by mode: 0 prints, 4 saves a PDF where the user chooses,
// and other values mail it as an attachment. The result says whether it really went out, and the
// bookings are updated on that condition alone.
bool ClPexoList::overview_out_lief(int mode, const Dict &member, const QString &kundNr, const QString &liefNr)
{
    const QString title = fmt("Übersicht an %@", getPersName1(member, 0));
    OutputState o;
    const std::optional<PexoStatement> statement = drawListe(o, pexoStore(), member, kundNr, liefNr);
    if (!statement)
        return false;
    // The preview is destroyed on return unless it is released. The failing mail branches release
    // it and set WA_DeleteOnClose, so the window stays open and frees itself when the user closes
    // it.
    auto preview = std::make_unique<ClGraphic>();
    preview->setData(o.printData, title, mode != 0, drawGeometryOf(o));
    preview->showWindow(true);
    bool sent = false;
    if (mode == 0) {
        sent = preview->print();
    } else if (mode == 4) {
        // Cancelling the panel leaves sent false, so the statement doesn't count as sent and the
        // bookings stay as they were.
        const std::optional<QString> path =
            savePanel(QStringLiteral("LastPDFDirectory"), QStringLiteral("Als PDF sichern"), title,
                      QStringLiteral("pdf"), QString(), QString());
        if (path) {
            const QString error = preview->savePDF(*path);
            if (!error.isEmpty())
                errorBox(error);
            sent = error.isEmpty();
        }
    } else {
        const QString pdf =
            firmState.pdfFolder + fmt("Abrechnung Zentralregulierung %ld.pdf", qint64(statement->settlementNumber));
        if (const QString error = preview->savePDF(pdf); !error.isEmpty()) {
            errorBox(error);
            preview.release()->setAttribute(Qt::WA_DeleteOnClose);
            return false;
        }
        // Without a settlement number the mail is an advance notice, and this subject stands. With
        // a number it names the settlement, and for a single supplier also that supplier's text
        // and the print date. If the supplier has no contact, an error is shown and the mail goes
        // on with this first subject.
        QString subject = QStringLiteral("Valutavoranmeldung für die Zentralregulierung");
        if (statement->settlementNumber >= 1 && !liefNr.isEmpty()) {
            if (const Dict supplier = pexoContact(liefNr))
                subject = fmt("%@ Abrechnungsübersicht %ld vom %@", PersonView(supplier).bemerk2(),
                              qint64(statement->settlementNumber), dayNumberText(statement->printDate, 1));
            else
                errorBox(fmt("Lieferanten-nr %@ ist nicht vorhanden", liefNr));
        } else if (statement->settlementNumber >= 1) {
            subject = fmt("Abrechnungsübersicht %ld für die Zentralregulierung", qint64(statement->settlementNumber));
        }
        EmailRequest mail;
        mail.recipientName = getPersAdrValue(member, adrkey::kName1, 0);
        mail.recipients = getPersAdrValue(member, adrkey::kEMail, 0);
        mail.subject = subject;
        mail.body = fmt("Sehr geehrte Damen und Herren,\n\nanbei erhalten Sie die %@.\n\nMit freundlichen Grüßen\n%@",
                        subject, dicString(prefs, QStringLiteral("PexoEmailSignatur")));
        mail.attachments = {pdf};
        mail.purpose = QStringLiteral("möchte eine Abrechnung mailen");
        sent = composeEmail(mail);
        if (!sent) {
            // The preview stays open for another try; the PDF stays in the folder.
            preview.release()->setAttribute(Qt::WA_DeleteOnClose);
            return false;
        }
    }
    // Written back last, so a cancelled print, a failed PDF or an unsent mail leaves the bookings
    // ready for another attempt.
    if (sent)
        writeBackStatement(pexoStore(), *statement, member);
    return sent;
}

// Sends one round of statements per member, however many of that member's bookings are selected.
// With bookings of members A, B and A selected, A and B are each handled once, in the order they
// first appear.
void ClPexoList::sendEmail()
{
    saveMarks();
    QStringList members;
    for (const qint64 i : markedIndexes())
        if (const QString nr = dicString(pexoStore().pexoDic(i), QStringLiteral("PexoKundNr")); !members.contains(nr))
            members << nr;
    // The store's selected member is changed for each statement in the loop and set back from this
    // copy afterwards, so the user's own choice survives the mailing.
    const QString current = pexoStore().pexoSelKundNr;
    for (const QString &nr : members) {
        const Dict member = pexoContact(nr);
        if (!member)
            continue;
        // Tested before a statement is drawn; a member without an address is reported and skipped
        // while the others still get their mail.
        if (getPersAdrValue(member, adrkey::kEMail, 0).trimmed().isEmpty()) {
            errorBox(fmt("E-Mail-Adresse||für %@||fehlt!", getPersName1(member, 0)));
            continue;
        }
        pexoStore().pexoSelKundNr = nr;
        overview_out(1, nr);
    }
    pexoStore().pexoSelKundNr = current;
    calcDisp(0);
}

// ---------------------------------------------------------------- exports

void ClPexoList::exportUmsatz()
{
    // Year 0 means that no period has been chosen yet, so the current year is offered. Afterwards
    // the members keep the last choice, since choosePeriod writes into them.
    if (umsatzYear == 0)
        umsatzYear = QDate(1904, 1, 1).addDays(g.date).year();
    if (!choosePeriod(&umsatzStart, &umsatzEnd, &umsatzKind, &umsatzYear, false, false))
        return;
    const std::optional<QString> folder =
        folderPanel(QStringLiteral("LastUmsatzDirectory"), QStringLiteral("Ziel-Ordner wählen"));
    if (!folder)
        return;
    const QString period = periodText(umsatzStart, umsatzEnd, umsatzKind, umsatzYear);
    // Writes one text file per supplier. A failed write ends the command, and files written before
    // it remain in the folder. Folder and file name are joined without a separator, so the folder
    // text has to end with one.
    for (const QString &lief : pexoUmsatzSuppliers()) {
        const QString path = *folder +
                             QStringList{QStringLiteral("Umsatz"), pexoLieferantName(lief), period}.join(u' ') +
                             QStringLiteral(".txt");
        // The period limits are wider numbers than a day number and are held to 0 to 65535 before
        // the cast; 70000 becomes 65535 rather than wrapping to 4464.
        const QString text = pexoUmsatzText(pexoStore(), lief, DayNumber(qBound(qint64(0), umsatzStart, qint64(65535))),
                                            DayNumber(qBound(qint64(0), umsatzEnd, qint64(65535))));
        if (writeText(text, path, 0) < 0)
            return;
    }
}

void ClPexoList::exportExcel()
{
    // Collected before the panel opens, so the export holds the bookings that were selected when
    // the command was chosen.
    const QList<qint64> marked = markedIndexes();
    const std::optional<QString> path =
        savePanel(QStringLiteral("LastTabelleDirectory"), QStringLiteral("Exportdatei für Excel"),
                  QStringLiteral("Pexo Export"), QStringLiteral("txt"), QString(), QString());
    if (path)
        writeText(pexoExcelText(pexoStore(), marked), *path, 0);
}

void ClPexoList::exportDZB()
{
    const QList<qint64> marked = markedIndexes();
    const std::optional<QString> path =
        savePanel(QStringLiteral("LastTabelleDirectory"), QStringLiteral("Exportdatei für DZB"),
                  QStringLiteral("DZB Export"), QStringLiteral("txt"), QString(), QString());
    // The export date is entered only after the file has been written. A cancelled panel or a
    // negative result from writeText returns first, so bookings that never reached a file aren't
    // marked as exported.
    if (!path || writeText(pexoDzbText(pexoStore(), marked), *path, 0) < 0)
        return;
    markDzbExported(pexoStore(), marked, g.date);
    redrawTable();
}

void ClPexoList::showErledigte()
{
    // Kept in the store and not just in the check box, so reload can show the same state when the
    // list is opened again.
    pexoStore().showErledigte = showErledigteBut->isChecked();
    calcDisp(0);
}

// Nothing to save here: fillDisp reads the check box itself, so rebuilding the rows is enough.
// Unlike the switch for settled bookings, this one isn't kept in the store.
void ClPexoList::changeFaellig() { calcDisp(0); }

} // namespace orv
