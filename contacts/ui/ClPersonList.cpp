/*
 * Shows the contacts of one store as a filtered, searchable and sortable table on top of the list
 * base, and passes clicks and edit requests on through hooks. The constructor builds the filter
 * menu, binds the store and ends with a first reload. A chosen filter runs through changeFilter,
 * which puts the group choice into baseDic before the base takes the tag; fillDisp then makes the
 * pass over the store and keeps the count that the info line shows. The cell methods look up the
 * record of a row afresh on each call. The group list lives in the store and is taken over here by
 * reload, so a replaced list has to be carried across.
 */
#include "contacts/ui/ClPersonList.h"

#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "contacts/PersonDefaults.h"
#include "contacts/PersonSearch.h"
#include "contacts/PersonStore.h"
#include "contacts/PersonView.h"
#include "contacts/ZahlartView.h"
#include "contacts/ui/ClPersonGroupBox.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/files/Pictures.h"
#include "core/money/AmountText.h"
#include "core/money/Currency.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/SyncMarks.h"
#include "core/text/Format.h"
#include "core/time/DateText.h"
#include "core/time/TimeBase.h"
#include "core/ui/ColorConvert.h"
#include "framework/GroupFunctions.h"
#include "framework/ui/ClTableView.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QToolBar>

namespace orv {

namespace {

using reckey::kLink;

const QString kGroupIdxSet = QStringLiteral("GroupIdxSet");

// The set holds group Links as unsigned numbers, hence the cast. A contact without the key belongs
// to no group, so the answer is false.
bool inGroup(const Dict &person, qint64 groupLink)
{
    const Value *v = person.entries().find(kGroupIdxSet);
    return v && v->indexSetRef().contains(quint64(groupLink));
}

// A missing date gives an empty text, so the cell stays blank.
QString shortDate(const Dict &d, const QString &key)
{
    return dicHas(d, key) ? dateText(dicDate(d, key), 1) : QString();
}

} // namespace

ClPersonList::ClPersonList(ClPerson *store, QWidget *parent) : ClBase(parent), persons_(store)
{
    modulName = QStringLiteral("Personen");
    showNameKey = QStringLiteral("Nr");
    setWindowTitle(QStringLiteral("Personen/Firmen"));
    const std::pair<Filter, const char *> filters[] = {
        {AllActive, "Alle Personen"},
        {SuppliersOfMarkedArticles, "Lieferanten der markierten Artikel"},
        {CustomersOfMarkedDocuments, "Kunden der markierten Fakturen"},
        {RemindersDue, "Erinnerung fällig"},
        {Changed, "Geänderte"},
        {SyncPending, "Noch nicht abgeglichen"},
        {Marked, "Markierte"},
        {Deleted, "Gelöschte"},
        {EventsWithoutReminder, "Termin ohne Erinnerung"},
        {Nothing9, "Keine"},
        {Conditions, "Gruppen/Projekt-Filter …"}};
    // Every tag at its own position: the groups' items are tagged by
    // position from FirstGroup on, so no item before them may be left out
    // (unused ones are hidden instead).
    for (const auto &[tag, title] : filters)
        filterPopup->addItem(QString::fromUtf8(title), qint64(tag));
    // The fixed items take the positions 0 to 10, so the first group lands at 11, the same number
    // as its tag. A new fixed filter would move both.
    groupMenuPos = FirstGroup;

    showInaktiveBut = new QCheckBox(QStringLiteral("Inaktive Personen auch anzeigen"), this);
    showInaktiveBut->setObjectName(QStringLiteral("showInaktiveBut"));
    // The preference is stored before the rows are recomputed, so that a pass reading it finds the
    // new state.
    connect(showInaktiveBut, &QCheckBox::toggled, this, [this](bool on) {
        setPrefBool(QStringLiteral("ShowInaktivePers"), on);
        calcDisp(0);
    });
    // The Option-click in the menu, for those without the gesture.
    contextMenu
        ->addAction(QStringLiteral("Fakturen der markierten Personen zeigen"), this,
                    [this] {
                        // Only the first selected row is handed on, as if it had been clicked with
                        // Option; the hook behind it is the one that deals with all marked
                        // contacts. Without a selection nothing happens.
                        const QList<qsizetype> rows = selectedRows();
                        if (!rows.isEmpty())
                            clickRow(rows.first(), true);
                    })
        ->setObjectName(QStringLiteral("showDocumentsOfMarked"));
    // The filter "Gelöschte" chosen with Alt does the same. A filter over
    // all contacts: it needs no selected row.
    contextMenu
        ->addAction(QStringLiteral("Kontakte mit Termin ohne Erinnerung zeigen"), this,
                    [this] { changeFilter(EventsWithoutReminder); })
        ->setObjectName(QStringLiteral("showEventsWithoutReminder"));
    listWideItems << QStringLiteral("showEventsWithoutReminder");

    setStore(store);
    awakeFromNib();
    // The store calls back into this window, so the callback must not outlive it. The owner
    // pointer records whose callback is registered, and the destructor relies on it.
    persons_->shownInList = [this] { return disp(); };
    persons_->shownInListOwner = this;
    reload();
}

ClPersonList::~ClPersonList()
{
    // Another list may have registered itself with the same store in the meantime. Its callback
    // must stay, so only a registration of this window is withdrawn.
    if (persons_->shownInListOwner == this) {
        persons_->shownInList = nullptr;
        persons_->shownInListOwner = nullptr;
    }
}

void ClPersonList::reload()
{
    // The groups and the sort are taken from the store first; the check box and the hidden filter
    // items are then brought into line with the preferences.
    reloadGroupsAndSort(persons_->groupArray(), 1);
    setToolbarFilterColumns();
}

void ClPersonList::showEvent(QShowEvent *event)
{
    ClBase::showEvent(event);
    // The store may have received another group array while the window was hidden. Comparing on
    // each show spares the reload when nothing was exchanged.
    if (!groupArray().same(persons_->groupArray()))
        reload();
}

void ClPersonList::setToolbarFilterColumns()
{
    // Without the blocker setChecked would emit toggled, and its handler would write the
    // preference back and recompute the rows in the middle of the setup.
    const QSignalBlocker block(showInaktiveBut);
    showInaktiveBut->setChecked(prefBool(QStringLiteral("ShowInaktivePers"), false));
    // Waiting for the other stations only means something in a network.
    QList<qint64> hidden{EventsWithoutReminder, Nothing9};
    // The item is hidden and not removed, because the group tags depend on the menu positions.
    if (prefLong(QStringLiteral("ClientServer"), 0) == 0)
        hidden << SyncPending;
    ClBase::setToolbarFilterColumns(hidden);
}

void ClPersonList::iniToolbar()
{
    ClBase::iniToolbar();
    // The button looks for its menu item at the moment of the click, so the item may be added to
    // the context menu after the toolbar was built.
    toolbarItem(toolbarItems, QStringLiteral("SendMail"), QStringLiteral("Mail senden"),
                QStringLiteral("E-Mail an markierte Personen senden"),
                QIcon::fromTheme(QStringLiteral("mail-message-new")), nullptr, [this] {
                    runMenuAction(QStringLiteral("sendEmail"),
                                  QStringLiteral("|E-Mails an Personen sind in dieser Version noch nicht enthalten."));
                });
    toolbarItem(toolbarItems, QStringLiteral("History"), QStringLiteral("History"), QStringLiteral("History aufrufen"),
                QIcon::fromTheme(QStringLiteral("document-open-recent")), nullptr, [this] {
                    runMenuAction(QStringLiteral("artikelHistory"),
                                  QStringLiteral("|Die Artikel-Historie ist in dieser Version noch nicht enthalten."));
                });
    // The check box itself sits in the toolbar. It needs no click handler here, since its toggled
    // signal already does the work.
    toolbarItem(toolbarItems, QStringLiteral("Inaktive"), QStringLiteral("Darstellung"),
                QStringLiteral("Inaktive Personen auch anzeigen"), QIcon(), showInaktiveBut, nullptr);
}

// Searches the context menu's own items by object name, not those of submenus, and triggers the
// first match. A disabled item still counts as found, so the message appears only when no item has
// the name.
void ClPersonList::runMenuAction(const QString &name, const QString &missing)
{
    for (QAction *a : contextMenu->actions()) {
        if (a->objectName() == name) {
            a->trigger();
            return;
        }
    }
    errorBox(missing);
}

QStringList ClPersonList::toolbarDefaultItemIdentifiers() const
{
    return {QStringLiteral("New"),         QStringLiteral("Edit"),        QStringLiteral("Delete"),
            QStringLiteral("FilterPopup"), QStringLiteral("Searchfield"), QStringLiteral("ActionMenu"),
            QStringLiteral("SendMail"),    QStringLiteral("Inaktive"),    QStringLiteral("Print"),
            QStringLiteral("Font"),        QStringLiteral("Color")};
}

QStringList ClPersonList::toolbarAllowedItemIdentifiers() const
{
    QStringList items = toolbarDefaultItemIdentifiers();
    // History is placed right behind Inaktive: that one has index 7 in the default list, so
    // History gets 8 and Print moves to 9. If Inaktive were dropped from the defaults, indexOf
    // would give -1 and History would come first.
    items.insert(items.indexOf(QStringLiteral("Inaktive")) + 1, QStringLiteral("History"));
    return items + QStringList{QStringLiteral("Space"), QStringLiteral("FlexibleSpace")};
}

QList<ColumnDef> ClPersonList::tableColumns() const
{
    // The first text of each entry is the ident that the cell methods compare with, so renaming
    // one here needs the same change there. Idents without a branch in objectValue, such as Pos,
    // Link or CreateTime, are answered by tableviewLast.
    return {{QStringLiteral("Pos"), QStringLiteral("Pos"), false, 40},
            {QStringLiteral("Image"), QStringLiteral("Bild"), false, 40},
            {perskey::kNr, QStringLiteral("Nr."), true, 70},
            {adrkey::kTitel, QStringLiteral("Titel"), false, 60},
            {adrkey::kName1, QStringLiteral("Name"), true, 200},
            {adrkey::kName2, QStringLiteral("Name 2"), true, 150},
            {adrkey::kStrasse, QStringLiteral("Straße"), true, 160},
            {adrkey::kPLZ, QStringLiteral("PLZ"), true, 60},
            {adrkey::kOrt, QStringLiteral("Ort"), true, 120},
            {adrkey::kLand, QStringLiteral("Land"), false, 90},
            {adrkey::kTelefon, QStringLiteral("Telefon"), true, 110},
            {adrkey::kFax, QStringLiteral("Fax"), false, 110},
            {adrkey::kMobil, QStringLiteral("Mobil"), false, 110},
            {adrkey::kEMail, QStringLiteral("E-Mail"), true, 170},
            {QStringLiteral("Gruppe"), QStringLiteral("Gruppe"), true, 140},
            {QStringLiteral("Status"), QStringLiteral("Status"), true, 90},
            {perskey::kUmsatz, QStringLiteral("Umsatz"), false, 90},
            {perskey::kGewinn, QStringLiteral("Gewinn"), false, 90},
            {QStringLiteral("R-Datum"), QStringLiteral("R-Datum"), false, 80},
            {QStringLiteral("Zahlart"), QStringLiteral("Zahlart"), false, 100},
            {perskey::kBemerk1, QStringLiteral("Bemerkung 1"), false, 140},
            {perskey::kBemerk2, QStringLiteral("Bemerkung 2"), false, 140},
            {adrkey::kGeburtstag, QStringLiteral("Geburtstag"), false, 80},
            {QStringLiteral("Remind"), QStringLiteral("Erinnerung"), false, 80},
            {perskey::kMitarbeiter, QStringLiteral("Mitarbeiter"), false, 120},
            {QStringLiteral("DataSize"), QStringLiteral("Größe"), false, 60},
            {QStringLiteral("ChangeTime"), QStringLiteral("Geändert"), false, 100},
            {QStringLiteral("CreateTime"), QStringLiteral("Angelegt"), false, 90},
            {reckey::kLink, QStringLiteral("Link"), true, 70},
            {QStringLiteral("Debug"), QStringLiteral("Debug"), true, 100}};
}

// ---------------------------------------------------------------- which contacts

void ClPersonList::fillDisp()
{
    // The two hooks answer the filters on marked articles and marked documents and are handed over
    // as they are at this moment, set or not. The returned count is kept for showInfoline, which
    // would otherwise have to go through the store again.
    const PersonListQuestions questions{suppliesMarkedArticle, customerOfMarkedDocument};
    allCount_ = fillPersonList(listPass(), groupMembers_, questions);
}

bool ClPersonList::searchNarrowable() const
{
    // The other filters look at marks, times or other stores.
    return aktFilter == AllActive || aktFilter >= Conditions;
}

std::optional<SearchTexts> ClPersonList::searchTexts() const
{
    SearchTexts texts;
    texts.folding = TextFolding::PerUnit;
    texts.containerKeys = personSearchContainerKeys();
    texts.forEachText = forEachPersonSearchText;
    // Under the Debug switch a word may also be part of the Link (in hex):
    // the Link then counts as one more text, so the search stays cached.
    if (g.debug) {
        // The texts under Debug differ from the plain ones by the Link in front, so they carry a
        // kind number of their own.
        texts.kind = 1;
        texts.forEachText = [](const Dict &person, SearchTextSink &sink) {
            sink.add(personLinkText(person));
            forEachPersonSearchText(person, sink);
        };
    }
    return texts;
}

// Tests one record against one word. The Debug switch is passed along so that the Link counts here
// under the same condition as in searchTexts; the two have to agree on what is searched.
bool ClPersonList::compareStringWithPart(const Dict &record, const QString &word) const
{
    return personMatchesWord(record, word, g.debug);
}

bool ClPersonList::checkCondition(const Dict &record, const Dict &group) const
{
    return checkPersCondition(record, group);
}

// Gives a test bound to one group, for use on many records, where checkCondition takes the group
// with each call. Both must judge a record alike.
std::function<bool(const Dict &)> ClPersonList::conditionTest(const Dict &group) const
{
    return persConditionTest(group);
}

ClPersonGroupBox *ClPersonList::persGroupBox()
{
    if (!groupBox_) {
        groupBox_ = new ClPersonGroupBox(persons_, this);
        // The new groups have to be in place before the menu is rebuilt, as the group items are
        // tagged by their position in that array. The signal comes last, so that listeners meet a
        // list that is already up to date.
        groupBox_->onGroupsChanged = [this] {
            setGroupArray(persons_->groupArray());
            setFilterMenu(false);
            Q_EMIT groupsChanged();
        };
    }
    return groupBox_;
}

void ClPersonList::editGroups()
{
    // The same box also serves as the filter chooser in changeFilter, so title and mixed state are
    // set anew before each opening.
    ClPersonGroupBox *box = persGroupBox();
    box->setWindowTitle(QStringLiteral("Gruppen/Projekte"));
    box->useMixedState(false);
    if (box->openPersGroupBox(persons_->groupArray(), false) == 0)
        calcDisp(0);
}

// Settles which groups the filter works with before the base learns of the tag. The Conditions tag
// asks the user through the group box, a combination group brings its own sets, and other tags go
// to the base with baseDic untouched.
void ClPersonList::changeFilter(qint64 tag)
{
    if (tag == Deleted && g.optionKey)
        tag = EventsWithoutReminder;
    const Dict base = baseDic();
    if (tag == Conditions) {
        // The group box as the chooser: every group mixed (it does not
        // count), those of the present filter ticked on or off.
        ClPersonGroupBox *box = persGroupBox();
        const Array groups = persons_->groupArray();
        // The order matters: first all ticks are cleared, then all groups set to mixed, and only
        // then the stored sets applied. With 3 in the positive and 7 in the negative set, group 3
        // ends up on, group 7 off and the others stay mixed.
        box->clearAllActive(groups);
        box->useMixedState(true);
        box->setAllMixed();
        box->setIndexSet(dicObject(base, QStringLiteral("GroupPosIdxSet")).toIndexSet(), false);
        box->setIndexSet(dicObject(base, QStringLiteral("GroupNegIdxSet")).toIndexSet(), true);
        box->setWindowTitle(QStringLiteral("Gruppen/Projekt-Filter auswählen"));
        // With noFilterBox set, the stored sets pass through the box without it being opened.
        // After a cancel the base is called with the filter still in force, and the stored sets
        // stay as they were, since they are written only below.
        if (!noFilterBox && box->openPersGroupBox(groups, false) != 0) {
            ClBase::changeFilter(aktFilter);
            return;
        }
        setDicObject(base, QStringLiteral("GroupPosIdxSet"), Value(box->getIndexSet(false)));
        setDicObject(base, QStringLiteral("GroupNegIdxSet"), Value(box->getIndexSet(true)));
    }
    if (tag >= FirstGroup) {
        // The tag gives the place in the group array: tag 13 less 11 is index 2, the third group.
        const Dict group = groupArray().at(tag - FirstGroup).toDict();
        if (dicBool(group, QStringLiteral("Combination"))) {
            // The combination's sets overwrite those chosen by hand, so the chooser starts from
            // them the next time it opens. An ordinary group leaves the stored sets alone.
            setDicObject(base, QStringLiteral("GroupPosIdxSet"), group.value(QStringLiteral("CombiPosIdxSet")));
            setDicObject(base, QStringLiteral("GroupNegIdxSet"), group.value(QStringLiteral("CombiNegIdxSet")));
            setDicLong(base, QStringLiteral("GroupFiltMode"), dicLong(group, QStringLiteral("CombiMode")));
        }
    }
    // Comes last, so that whatever the base does with the new tag finds the matching group sets in
    // baseDic.
    ClBase::changeFilter(tag);
}

// ---------------------------------------------------------------- cells

QVariant ClPersonList::objectValue(const QString &ident, qsizetype row) const
{
    // The record can be empty, for the table may still ask for a row that has gone. Image gets an
    // invalid value in every case, as cellDecoration supplies the picture.
    const Dict p = tableviewFirst(ident, row);
    if (!p || !isVisible()) {
        if (ident == QLatin1String("Image"))
            return {};
        return QString(); // a row no longer shown, or the list is hidden
    }
    // These idents are at the same time keys of the address entry, so they can be passed straight
    // on; the names, the postcode and the birthday have getters of their own. All of them read
    // address entry 0. The set is built once, because this runs for each cell.
    static const QSet<QString> entryKeys{adrkey::kTitel, adrkey::kEMail, adrkey::kTelefon, adrkey::kFax,
                                         adrkey::kMobil, adrkey::kLand,  adrkey::kOrt,     adrkey::kStrasse};
    if (entryKeys.contains(ident))
        return getPersAdrValue(p, ident, 0);
    if (ident == adrkey::kName1)
        return getPersName1(p, 0);
    if (ident == adrkey::kName2)
        return getPersName2(p, 0);
    if (ident == QLatin1String("Status"))
        return contactStatusText(dicLong(p, perskey::kRechStatus));
    if (ident == QLatin1String("Gruppe"))
        return groupNamesText(groupArray(), dicObject(p, perskey::kGroupIdxSet).toIndexSet(), 8, 200).text;
    if (ident == perskey::kBemerk1 || ident == perskey::kBemerk2 || ident == perskey::kNr)
        return dicString(p, ident);
    // Day 0 stands for no date and leaves the cell blank.
    if (ident == QLatin1String("R-Datum")) {
        const qint64 day = dicLong(p, perskey::kLastBuy);
        return day ? dayNumberText(DayNumber(day), 1) : QString();
    }
    // A zero amount is shown as a blank cell, so a contact without turnover looks the same whether
    // the key is missing or 0.
    if (ident == perskey::kUmsatz || ident == perskey::kGewinn) {
        const qint64 amount = dicLongLong(p, ident);
        return amount ? amountText(amount, QString(), true) : QString();
    }
    if (ident == adrkey::kPLZ) {
        const QString plz = getPersPLZ(p, 0);
        return g.debug ? fmt("%@:%@", plz, getPersABID(p, 0)) : plz;
    }
    if (ident == adrkey::kGeburtstag) {
        const std::optional<Date> birthday = getPersGeburtstag(p, 0);
        return birthday ? dateText(*birthday, 1) : QString();
    }
    if (ident == QLatin1String("Remind"))
        return shortDate(p, QStringLiteral("RemindTime"));
    if (ident == QLatin1String("Zahlart")) {
        // The contact stores only the Link of its payment terms, and the name is looked up through
        // it. Under Debug the Link follows in hex, so 26 appears as :1A.
        const ZahlartView z(getZahlartForLink(PersonView(p).zahlartLink()));
        const QString name = z.name();
        return g.debug ? fmt("%@:%lX", name, z.link()) : name;
    }
    if (ident == QLatin1String("DataSize"))
        return fmt("%ld ", dicLong(p, QStringLiteral("DataSize")));
    if (ident == QLatin1String("Image"))
        return {};
    if (ident == QLatin1String("Debug"))
        return fmt("%@", dicString(p, QStringLiteral("IcalId")));
    return tableviewLast(ident, row);
}

QVariant ClPersonList::cellData(const QString &ident, qsizetype row, int role) const
{
    if (role == Qt::ForegroundRole) {
        const Dict p = tableviewFirst(ident, row);
        if (ident == QLatin1String("Status")) {
            const qint64 status = dicLong(p, perskey::kRechStatus);
            // The statuses 6, 7 and 8 are red; 5 or 9 falls through to the base's colour.
            if (status >= 6 && status <= 8)
                return QColor(Qt::red);
        } else if (ident == adrkey::kPLZ) {
            // Green needs both the flag in address entry 0 and an ID that is not empty. With just
            // one of them the cell keeps the colour the base gives it.
            if (dicBool(persAdrEntry(p, 0), QStringLiteral("PersSyncAB")) && !getPersABID(p, 0).isEmpty())
                return QColor::fromRgbF(0, 0.7f, 0);
        }
    }
    return ClBase::cellData(ident, row, role);
}

QVariant ClPersonList::cellDecoration(const QString &ident, qsizetype row) const
{
    if (ident != QLatin1String("Image"))
        return {};
    const Dict p = tableviewFirst(ident, row);
    if (!p)
        return {};
    const Dict e = persAdrEntry(p, 0);
    // Asks the entry first whether it has a picture, in the record or on disk, so that loadPicture
    // is not called for contacts without one.
    if (!dicHas(e, QStringLiteral("Image")) && !dicBool(e, QStringLiteral("PicOnDisk")))
        return {};
    const QImage image = loadPicture(e, kPersonPicture, dicLong(p, kLink), dicLong(e, kLink));
    // A picture that could not be loaded yields an empty value, so the cell has no decoration
    // instead of a null pixmap.
    return image.isNull() ? QVariant() : QVariant(QPixmap::fromImage(image));
}

// Builds the coloured form of the group cell; for other columns the result is empty. The arguments
// to groupNamesText must match those in objectValue, or the coloured and the plain text would
// differ.
QString ClPersonList::cellRichText(const QString &ident, qsizetype row) const
{
    if (ident != QLatin1String("Gruppe"))
        return {};
    const Dict p = tableviewFirst(ident, row);
    const AttrString names = groupNamesText(groupArray(), dicObject(p, perskey::kGroupIdxSet).toIndexSet(), 8, 200);
    // Each name in its group's colour; the separators plain.
    QString html;
    // Marks how far the text has been written, so the runs have to be in ascending order without
    // overlap. For the text "Kunde, Lieferant" with runs at 0 (length 5) and 7 (length 9), the
    // first moves it to 5, the two characters up to 7 go out plain, and the second moves it to 16,
    // leaving no rest.
    qsizetype at = 0;
    for (const AttrRun &run : names.runs) {
        html += names.text.mid(at, run.start - at).toHtmlEscaped();
        // Each piece is escaped after it is cut out, because escaping lengthens the text and would
        // shift the run positions. Without it a group name containing < or & would be read as
        // markup.
        const QString name = names.text.mid(run.start, run.length).toHtmlEscaped();
        const Value colour = run.attributes.value(QStringLiteral("Color"));
        html += colour.kind() == Value::Kind::Color
                    ? QStringLiteral("<span style=\"color:%1\">%2</span>").arg(toQColor(colour.toColor()).name(), name)
                    : name;
        at = run.start + run.length;
    }
    html += names.text.mid(at).toHtmlEscaped();
    return html;
}

// ---------------------------------------------------------------- info line, sort, clicks

void ClPersonList::showInfoline()
{
    // The base goes first, so the title and the text set below are the ones that remain.
    ClBase::showInfoline();
    setWindowTitle(fmt("%@%@  %@ / Personen/Firmen", listChanged() ? QStringLiteral("* ") : QString(), g.displayName,
                       versionString(g.progVersion, g.betaBuild)));
    // The sums run over the marked rows only and the count comes from the
    // base's line: a pass over a big store per selection change would lag.
    qint64 umsatz = 0, gewinn = 0, size = 0;
    const QList<qsizetype> marked = selectedRows();
    for (const qsizetype row : marked) {
        const Dict p = rowRecord(row);
        umsatz += dicLongLong(p, perskey::kUmsatz);
        gewinn += dicLongLong(p, perskey::kGewinn);
        size += dicLong(p, QStringLiteral("DataSize"));
    }
    const qint64 all = allCount_;
    // The kept count leaves out deleted contacts, so the difference to the whole store is their
    // number: 1200 records with 1150 counted make 50. It is as fresh as the last fillDisp.
    const qint64 deleted = data().count() - all;
    const QString extra =
        g.debug ? fmt(" Del: %ld  Sort: %ld  %ld kB", deleted, persons_->linkIndexCount(), size / 1000) : QString();
    markInfo->setText(fmt("Umsatz: %@ %@  Gewinn: %@ %@  Markiert: %ld    Angezeigt: %ld    Alle: %ld %@",
                          currencySymbol(firmIsEuro()), amountText(umsatz, QString(), true),
                          currencySymbol(firmIsEuro()), amountText(gewinn, QString(), true), qint64(marked.size()),
                          numberOfRows(), all, extra));
}

void ClPersonList::tableViewSortDescriptorsDidChange(const QString &key, bool ascending)
{
    // Notes in each record its place in the store's array before the base sorts; afterwards the
    // old order would be lost. Since setDicLong removes a key set to 0, the first record ends up
    // without LastPos.
    const Array persons = data();
    for (qsizetype i = 0; i < persons.count(); ++i)
        setDicLong(persons.at(i).toDict(), QStringLiteral("LastPos"), i);
    // No key: the store's own order, by Link.
    ClBase::tableViewSortDescriptorsDidChange(key, ascending);
}

void ClPersonList::singleClick(QMouseEvent *event)
{
    // A click below the last row gives row -1 and is ignored.
    const int row = tableview->indexAt(event->position().toPoint()).row();
    if (row >= 0)
        clickRow(row, event->modifiers() & Qt::AltModifier);
}

// Handles a click from the mouse as well as from the context menu. The documents are shown first,
// then the store learns the selected contact, and only then is personClicked called, so its
// receiver already finds the new selPersLink.
void ClPersonList::clickRow(qsizetype row, bool option)
{
    const Dict p = rowRecord(row);
    if (!p)
        return;
    if (option && showDocumentsOfMarked)
        showDocumentsOfMarked();
    const qint64 link = dicLong(p, kLink);
    persons_->selPersLink = link;
    // A contact with Link 42 that is in the supplier group but not in the customer group gives 42.
    // One in both groups, or in neither, gives 0.
    const qint64 supplierFilter = inGroup(p, kGroupLieferant) && !inGroup(p, kGroupKunde) ? link : 0;
    if (personClicked)
        personClicked(link, supplierFilter, dicString(p, perskey::kNr));
}

void ClPersonList::editEntry(QObject *sender)
{
    // An edit action that has been set takes precedence and is left to the base. Otherwise the
    // editor opens for the first selected row only, even when several are marked.
    if (editEntryAction) {
        ClBase::editEntry(sender);
        return;
    }
    const QList<qsizetype> rows = selectedRows();
    if (rows.isEmpty())
        return;
    if (const Dict p = rowRecord(rows.first()); p && openEditor)
        openEditor(p);
}

} // namespace orv
