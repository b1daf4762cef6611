/*
 * Shows the article store as a table window. fillDisp hands the store and the filter state to
 * fillArtikelList, objectValue and cellData turn a record into cell text and colour, and the
 * search and condition overrides pass this window's settings on to shared filter functions. Filter
 * choice, checkboxes and the contact list first change that state and then have the list
 * calculated again. The supplier link is kept in the store, so the row test, the title and the
 * contact list callbacks work from one value. The helper boxes are made on first use.
 */
#include "articles/ui/ClArtikelWindow.h"

#include "articles/ui/EditArtikelOpen.h"

#include "articles/ArticleDocuments.h"
#include "articles/ArtikelFilter.h"
#include "articles/ArtikelRecord.h"
#include "articles/ClArtikel.h"
#include "articles/ContactLookup.h"
#include "articles/ui/ClArtikelGroupBox.h"
#include "articles/ui/ClArtikelSmallLists.h"
#include "contacts/ui/ClPersonList.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/money/AmountText.h"
#include "core/money/Currency.h"
#include "core/money/VatTable.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/Utilities.h"
#include "core/text/DecimalText.h"
#include "core/text/Format.h"
#include "framework/GroupFunctions.h"
#include "framework/ui/ClTableView.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPointer>

#include <memory>

namespace orv {

namespace {

const QString &kShowInaktive = kShowInaktiveArtikel;

// The set is wider than prices: VAT, stock and turnover columns are in it too, and objectValue
// leaves them blank for article kinds without a price. The "VK1 Alt" to "VK5 Alt" columns are not
// in it, so an old value still shows for such kinds.
bool isPriceColumn(const QString &ident)
{
    static const QSet<QString> columns = {
        QStringLiteral("EK"),     QStringLiteral("Preis"),    QStringLiteral("VK2"),         QStringLiteral("VK3"),
        QStringLiteral("VK4"),    QStringLiteral("VK5"),      QStringLiteral("MwstIdx"),     QStringLiteral("Bestand"),
        QStringLiteral("Soll"),   QStringLiteral("Verkauft"), QStringLiteral("Auftrag"),     QStringLiteral("Bestellt"),
        QStringLiteral("Umsatz"), QStringLiteral("Gewinn"),   QStringLiteral("ArtklGebinde")};
    return columns.contains(ident);
}

// An amount of the article in its own currency; the symbol stands before
// it when that is not the firm's currency.
QString articleAmount(const Dict &article, Amount amount)
{
    const bool euro = dicBool(article, artkey::kEuro);
    return amountText(amount, euro == firmIsEuro() ? QString() : currencySymbol(euro), true);
}

// Serves two marks in cellData, net prices and stock below its target. It is worked out at each
// call, so a change of g.darkMode takes effect the next time a cell asks.
QColor netColor() { return g.darkMode ? QColor(Qt::cyan) : QColor(Qt::blue); }

} // namespace

ClArtikelWindow::ClArtikelWindow(ClArtikel *store, QWidget *parent)
    : ClBase(parent), store_(store), noGroupFilter_(Dict::make())
{
    modulName = QStringLiteral("Artikel");
    showNameKey = artkey::kBezeich;
    syncOrder = true;
    setWindowTitle(QStringLiteral("Artikel"));
    // Both checkboxes must exist before setToolbarFilterColumns is called further down, because
    // that reads the preferences into them through setCheckboxes.
    showInaktiveBut = new QCheckBox(QStringLiteral("Inaktive"), this);
    showInaktiveBut->setObjectName(QStringLiteral("showInaktiveBut"));
    showInaktiveBut->setToolTip(QStringLiteral("Inaktive Artikel auch anzeigen"));
    connect(showInaktiveBut, &QCheckBox::toggled, this, &ClArtikelWindow::showInaktive);
    searchOnlyBezeichBut = new QCheckBox(QStringLiteral("Nur Bezeichnung"), this);
    searchOnlyBezeichBut->setObjectName(QStringLiteral("searchOnlyBezeichBut"));
    searchOnlyBezeichBut->setToolTip(
        QStringLiteral("Nur in Artikel-Bezeichnung, Artikel-Nr. und Bestellnummern suchen"));
    connect(searchOnlyBezeichBut, &QCheckBox::toggled, this, &ClArtikelWindow::searchOnlyBezeich);

    // Ordered by filter tag: the loop below uses the tag as index, so "Mit Abgleichdaten" at
    // position 9 belongs to filter 9. A new fixed filter needs its title at the matching position,
    // and with fewer titles than FirstGroup the loop would read past the end of the array.
    static const char *const filterTitles[] = {"Alle Artikel",
                                               "Unter Soll-Bestand",
                                               "Aufträge nicht gedeckt",
                                               "Zu bestellen",
                                               "Verkauft (markierte Belege)",
                                               "Sets mit markierten Artikeln",
                                               "Verkauft an Kunde",
                                               "Erinnerungen",
                                               "Geändert",
                                               "Mit Abgleichdaten",
                                               "Gelöscht",
                                               "Keine",
                                               "Gruppen-Kombination …"};
    for (qint64 tag = 0; tag < FirstGroup; ++tag)
        filterPopup->addItem(QString::fromUtf8(filterTitles[tag]), tag);
    // Tags from FirstGroup on stand for article groups; changeFilter subtracts FirstGroup again to
    // get the index into the group array.
    groupMenuPos = FirstGroup;
    setStore(store);
    setGroupArray(store->groupArray());
    // Called here and not from a base constructor, so virtual calls made during it reach the
    // overrides of this class. Store, groups and the fixed filter items are in place by then.
    awakeFromNib();
    setToolbarFilterColumns();
    reloadGroupsAndSort(store->groupArray(), 1);

    contextMenu->addSeparator();
    contextMenu->addAction(QStringLiteral("Artikelgruppen …"), this, [this] {
        // The same box also serves chooseGroupCombination, which gives it another title, so each
        // user sets its own before opening.
        artklGroupBox()->setWindowTitle(QStringLiteral("Artikelgruppen"));
        if (artklGroupBox()->openArtklGroupBox(store_->groupArray(), false) == 0)
            calcDisp(0);
    });
    contextMenu->addAction(QStringLiteral("Einheiten …"), this,
                           [this] { einheitListbox()->openListbox(store_->einheitArray(), store_->baseDic()); });
    contextMenu->addAction(QStringLiteral("Websites des Artikels …"), this, [this] {
        editMarkedArticle(
            [this](const Dict &a) { websiteBox()->openWebsiteBox(dicArray(a, QStringLiteral("WebsiteArray"))); });
    });
    contextMenu->addAction(QStringLiteral("Infotexte des Artikels …"), this, [this] {
        // The info text list does not know the store, so the comparison in editMarkedArticle is
        // what reports a changed text.
        editMarkedArticle(
            [this](const Dict &a) { artklTextBox()->openArtklTextBox(dicArray(a, artkey::kTextArray), false); });
    });
    // The filter "Verkauft an Kunde" chosen with Alt does the same.
    contextMenu
        ->addAction(QStringLiteral("Nicht an den Kunden verkaufte Artikel zeigen"), this,
                    [this] {
                        // Holds for one call: changeFilter reads the flag and clears it, so
                        // choosing the same filter from the popup afterwards is not inverted.
                        invertNextFilter_ = true;
                        changeFilter(SoldToContact);
                    })
        ->setObjectName(QStringLiteral("showNotSoldToContact"));
}

ClArtikelGroupBox *ClArtikelWindow::artklGroupBox()
{
    if (!groupBox_) {
        groupBox_ = new ClArtikelGroupBox(store_, this);
        // A change in the box reaches the window through this callback. The new group array is
        // handed over before setFilterMenu is called, so the menu does not work from the old one.
        groupBox_->onGroupsChanged = [this] {
            setGroupArray(store_->groupArray());
            setFilterMenu(false);
        };
    }
    return groupBox_;
}

ClArtikelEinheit *ClArtikelWindow::einheitListbox()
{
    if (!einheitBox_)
        einheitBox_ = new ClArtikelEinheit(store_, this);
    return einheitBox_;
}

ClWebsites *ClArtikelWindow::websiteBox()
{
    if (!websiteBox_)
        websiteBox_ = new ClWebsites(store_, this);
    return websiteBox_;
}

ClArtklTextListbox *ClArtikelWindow::artklTextBox()
{
    if (!textBox_)
        textBox_ = new ClArtklTextListbox(this);
    return textBox_;
}

// Works on the first marked row and does nothing when no row is marked. The edit changes the
// record in place, so a deep copy is taken beforehand; a second handle to the same record would
// change along with it and the comparison could not find a difference. An edit that ends with
// equal content does not mark the article as changed.
void ClArtikelWindow::editMarkedArticle(const std::function<void(const Dict &article)> &edit)
{
    const QList<qsizetype> rows = selectedRows();
    if (rows.isEmpty())
        return;
    const Dict article = rowRecord(rows.constFirst());
    const Value before(deepCopyDictionary(article));
    edit(article);
    if (!before.deepEquals(Value(article)))
        store_->setChanged(article);
}

// Lets the user pick the groups for the combination filter and returns false when the box is left
// other than with OK, in which case the stored sets stay as they were. On OK both sets go into the
// base dictionary, from where the next opening loads them again.
bool ClArtikelWindow::chooseGroupCombination()
{
    ClArtikelGroupBox *box = artklGroupBox();
    const Dict base = baseDic();
    box->setWindowTitle(QStringLiteral("Artikelgruppen-Filter auswählen"));
    box->useMixedState(true);
    // The box keeps its state between uses, so it is cleared and set to mixed first and the stored
    // sets are laid over that. The reverse order would wipe out the loaded choice. The last
    // argument tells the sets apart: false for GroupPosIdxSet, true for GroupNegIdxSet, here and
    // when reading them back.
    box->clearAllActive(store_->groupArray());
    box->setAllMixed();
    box->setIndexSet(dicObject(base, QStringLiteral("GroupPosIdxSet")).toIndexSet(), false);
    box->setIndexSet(dicObject(base, QStringLiteral("GroupNegIdxSet")).toIndexSet(), true);
    if (box->openArtklGroupBox(store_->groupArray(), false) != 0)
        return false;
    setDicObject(base, QStringLiteral("GroupPosIdxSet"), Value(box->getIndexSet(false)));
    setDicObject(base, QStringLiteral("GroupNegIdxSet"), Value(box->getIndexSet(true)));
    return true;
}

ClArtikelWindow::~ClArtikelWindow() = default;

void ClArtikelWindow::showEvent(QShowEvent *event)
{
    // The groups are read again at each showing, before the base class handles the event.
    reloadGroupsAndSort(store_->groupArray(), 0);
    ClBase::showEvent(event);
}

QList<ColumnDef> ClArtikelWindow::tableColumns() const
{
    QList<ColumnDef> columns = {
        {QStringLiteral("Pos"), QStringLiteral("Pos"), true, 40},
        {artkey::kType, QStringLiteral("Art"), false, 70},
        {artkey::kNr, QStringLiteral("Artikel-Nr."), true, 90},
        {QStringLiteral("Name"), QStringLiteral("Bezeichnung"), true, 240},
        {QStringLiteral("EK"), QStringLiteral("EK"), false, 70},
        {QStringLiteral("Preis"), QStringLiteral("VK1"), true, 80},
        {QStringLiteral("VK2"), QStringLiteral("VK2"), false, 70},
        {QStringLiteral("VK3"), QStringLiteral("VK3"), false, 70},
        {QStringLiteral("VK4"), QStringLiteral("VK4"), false, 70},
        {QStringLiteral("VK5"), QStringLiteral("VK5"), false, 70},
        {artkey::kMwstIdx, QStringLiteral("MwSt"), true, 50},
        {artkey::kBestand, QStringLiteral("Bestand"), true, 70},
        {QStringLiteral("Soll"), QStringLiteral("Soll"), false, 60},
        {artkey::kVerkauft, QStringLiteral("Verkauft"), false, 60},
        {artkey::kAuftrag, QStringLiteral("Auftrag"), false, 60},
        {artkey::kBestellt, QStringLiteral("Bestellt"), false, 60},
        {artkey::kGebinde, QStringLiteral("Gebinde"), false, 60},
        {QStringLiteral("L-Nr"), QStringLiteral("Lieferant"), true, 120},
        {QStringLiteral("BestellNr"), QStringLiteral("Bestell-Nr."), false, 90},
        {artkey::kUmsatz, QStringLiteral("Umsatz"), false, 80},
        {artkey::kGewinn, QStringLiteral("Gewinn"), false, 80},
        {QStringLiteral("Gruppe"), QStringLiteral("Gruppe"), false, 100},
        {QStringLiteral("CreateTime"), QStringLiteral("Angelegt"), false, 90},
        {QStringLiteral("ChangeTime"), QStringLiteral("Geändert"), false, 90},
        {QStringLiteral("DataSize"), QStringLiteral("Größe"), false, 60},
    };
    // These identifiers, "VK1 Alt" to "VK5 Alt", are also the record keys that objectValue reads,
    // so changing the pattern would leave the columns without values. The first price has its old
    // value under "VK1 Alt" although its current column is called "Preis".
    for (int i = 1; i <= 5; ++i)
        columns.append({fmt("VK%ld Alt", i), fmt("VK%ld Alt", i), false, 70});
    // The preference counts as off when it is missing, so the column is normally taken out again.
    if (!prefBool(QStringLiteral("GebindeStattLagerort"), false))
        columns.removeIf([](const ColumnDef &c) { return c.ident == artkey::kGebinde; });
    return columns;
}

// Tests run from the special cases to the general one, and an identifier that no branch takes,
// such as "CreateTime", goes to the base class. A missing record gives an empty cell.
QVariant ClArtikelWindow::objectValue(const QString &ident, qsizetype row) const
{
    const Dict a = tableviewFirst(ident, row);
    if (!a)
        return QString();
    // Stands before the column branches so that it covers them all; placed later, a kind without a
    // price would show amounts from the branches above it.
    if (kindHasNoPrice(dicLong(a, artkey::kType)) && isPriceColumn(ident))
        return QString();
    if (ident == QLatin1String("Pos"))
        return QString::number(dicLong(a, QStringLiteral("Pos")));
    if (ident == artkey::kType) {
        const qint64 kind = dicLong(a, artkey::kType);
        const QString name = articleKindNames().value(int(kind));
        // An article with bundle members shows their number behind the kind. With three members,
        // kind 0 gives just "3" and another kind gives its name followed by " / 3"; without
        // members the name stands alone.
        const qsizetype members = dicObject(a, artkey::kBundleArray).toArray().count();
        if (members == 0)
            return name;
        return fmt("%@%ld", kind != 0 ? fmt("%@ / ", name) : QString(), qint64(members));
    }
    if (ident == QLatin1String("Name")) {
        const QString name = dicString(a, artkey::kBezeich);
        // The key is made from modulName, here "ArtikelRowLines". With one line per row, the
        // default, the name is enough; from two lines on the first info text is added below it.
        if (prefLong(modulName + QStringLiteral("RowLines"), 1) < 2)
            return name;
        return name + u'\n' + getArtklInfotext(a, 0).text;
    }
    if (ident == artkey::kNr)
        return dicString(a, artkey::kNr);
    if (ident == QLatin1String("EK"))
        return articleAmount(a, getEkPreis(a, dicLong(a, artkey::kAktLiefPos), 0));
    // Sales prices are counted from 0, so "Preis", titled VK1, is index 0. Below, "VK3" gives '3'
    // - '1' = 2. The length test there keeps "VK3 Alt" out, which has its own branch.
    if (ident == QLatin1String("Preis"))
        return articleAmount(a, getVkPreis(a, 0));
    // "VK2" to "VK5", the further sales prices: told by the name's digit
    // (every cell of the columns after them passes here).
    if (ident.size() == 3 && ident.startsWith(QLatin1String("VK")) && ident.at(2) >= u'2' && ident.at(2) <= u'5')
        return articleAmount(a, getVkPreis(a, ident.at(2).unicode() - u'1'));
    if (ident.endsWith(QLatin1String(" Alt"))) {
        const qint64 old = dicLongLong(a, ident);
        // Zero counts as no old value and leaves the cell blank, while a current price of zero is
        // still written out.
        return old == 0 ? QString() : quantityText(old);
    }
    // The article stores a slot of the VAT table and not the rate itself, so the cell follows the
    // table when a rate there changes. The rate comes in hundredths of a percent.
    if (ident == artkey::kMwstIdx)
        return decimalTextOfHundredths(vatRateOfSlot(dicLong(a, artkey::kMwstIdx))) + u'%';
    if (ident == QLatin1String("Soll"))
        return quantityText(getSollBestand(a));
    for (const QString &key :
         {artkey::kBestand, artkey::kVerkauft, artkey::kAuftrag, artkey::kBestellt, QStringLiteral("ArtklGebinde")})
        if (ident == key)
            return quantityText(dicLongLong(a, key));
    if (ident == QLatin1String("L-Nr"))
        return dicString(currentLiefRow(a), artkey::kLiefName);
    if (ident == QLatin1String("BestellNr"))
        return dicString(currentLiefRow(a), artkey::kBestellNr);
    if (ident == artkey::kUmsatz || ident == artkey::kGewinn)
        return articleAmount(a, dicLongLong(a, ident));
    if (ident == QLatin1String("Gruppe"))
        return groupNamesText(store_->groupArray(), dicObject(a, QStringLiteral("GroupIdxSet")).toIndexSet(), 20, 0)
            .text;
    if (ident == QLatin1String("DataSize"))
        return fmt("%ld ", dicLong(a, ident));
    return ClBase::objectValue(ident, row);
}

QVariant ClArtikelWindow::cellData(const QString &ident, qsizetype row, int role) const
{
    // Only the text colour is decided here; other roles and the position column go straight to the
    // base class.
    if (role != Qt::ForegroundRole || ident == QLatin1String("Pos"))
        return ClBase::cellData(ident, row, role);
    const Dict a = tableviewFirst(ident, row);
    const bool net = dicBool(a, artkey::kNetto);
    // The length test limits the colour to "VK2" to "VK5"; the old values also start with "VK" but
    // are longer.
    if (net && (ident == QLatin1String("EK") || ident == QLatin1String("Preis") ||
                (ident.startsWith(QLatin1String("VK")) && ident.size() == 3)))
        return netColor();
    // Both conditions are needed: with kSollMan at 0 the cell keeps its usual colour however low
    // the stock is. With kSollMan above 0 and a target of 5 from getSollBestand, a stock of 4 is
    // coloured and a stock of 5 is not.
    if (ident == artkey::kBestand && dicLongLong(a, artkey::kSollMan) > 0 &&
        dicLongLong(a, artkey::kBestand) < getSollBestand(a))
        return netColor();
    return ClBase::cellData(ident, row, role);
}

// Supplier link and preference are read at each call, so whoever changes one of them only has to
// have the list calculated again.
bool ClArtikelWindow::articleShown(const Dict &article) const
{
    return artikelShown(article, store_->liefFilterLink, prefBool(kShowInaktive, false));
}

bool ClArtikelWindow::compareStringWithPart(const Dict &record, const QString &word) const
{
    return artikelMatchesWord(record, word, store_->artklQuickSearch, prefBool(kSearchOnlyBezeich, false));
}

// Describes the searched texts for the same two settings that compareStringWithPart uses; the two
// must stay in step, or the same word would find different articles depending on the way taken.
std::optional<SearchTexts> ClArtikelWindow::searchTexts() const
{
    const bool quick = store_->artklQuickSearch;
    const bool onlyBezeich = prefBool(kSearchOnlyBezeich, false);
    SearchTexts texts;
    // Gives each combination of the two settings its own number from 0 to 3: quick search alone is
    // 2, names only is 1, both together are 3.
    texts.kind = qint64(quick) * 2 + qint64(onlyBezeich);
    texts.folding = TextFolding::PerCodePoint;
    texts.containerKeys = artikelSearchContainerKeys();
    // The settings are captured by value, so the function keeps to the combination that kind was
    // made from, even if a checkbox is switched while it is still in use.
    texts.forEachText = [quick, onlyBezeich](const Dict &article, SearchTextSink &sink) {
        forEachArtikelSearchText(article, quick, onlyBezeich, sink);
    };
    return texts;
}

bool ClArtikelWindow::checkCondition(const Dict &record, const Dict &group) const
{
    return artikelConditionTest(group)(record);
}

// Hands out the finished test so that one can serve many records, whereas checkCondition builds a
// new one for each record it is asked about.
std::function<bool(const Dict &)> ClArtikelWindow::conditionTest(const Dict &group) const
{
    return artikelConditionTest(group);
}

bool ClArtikelWindow::searchNarrowable() const
{
    // The other filters look at marks, times, documents or other stores.
    return aktFilter == AllArticles || aktFilter >= FirstGroup;
}

void ClArtikelWindow::fillDisp()
{
    ArtikelListSettings settings;
    settings.store = store_;
    settings.filterInvers = filterInvers;
    settings.noGroupFilter = noGroupFilter_;
    // The returned count is kept because showInfoline needs it later for "Alle" and for the debug
    // figures.
    allCount_ = fillArtikelList(listPass(), settings);
}

// Links the contact list to this window by setting two of its callbacks, which replaces any set
// before. The contact list may outlive this window, so the callbacks hold a QPointer, which turns
// null when the window is destroyed; they then do nothing or answer false.
void ClArtikelWindow::followContactList(ClPersonList *persons)
{
    const QPointer<ClArtikelWindow> self(this);
    persons->personClicked = [self](qint64, qint64 supplierFilterLink, const QString &) {
        // Clicking a contact that gives the same supplier link again does not cost a new
        // calculation of the list.
        if (!self || self->store_->liefFilterLink == supplierFilterLink)
            return;
        self->store_->liefFilterLink = supplierFilterLink;
        // While the window is hidden the link is just stored and the title updated; the next
        // calculation of the list picks the link up from the store.
        if (self->isVisible())
            self->calcDisp(1);
        else
            self->updateTitle();
    };
    // Held by shared pointer so that all copies of the callback work with the same object, which
    // also lives on from one call to the next.
    auto suppliers = std::make_shared<MarkedSuppliers>();
    persons->suppliesMarkedArticle = [self, suppliers](qint64 personLink) {
        return self && suppliers->supplies(*self->store_, personLink);
    };
}

// Brings the filter state up to date and then lets the base class switch. That call comes last so
// that the inversion flag and the group sets already hold the new values when the base class works
// with the filter.
void ClArtikelWindow::changeFilter(qint64 tag)
{
    if (tag == GroupCombination && !chooseGroupCombination()) {
        ClBase::changeFilter(aktFilter); // cancelled: the previous filter again
        return;
    }
    // Set anew at each change, so the inversion ends as soon as another filter is chosen or this
    // one is chosen without Alt.
    filterInvers = tag == SoldToContact && (g.optionKey || invertNextFilter_);
    invertNextFilter_ = false;
    if (tag >= FirstGroup) {
        const Dict group = groupArray().at(tag - FirstGroup).toDict();
        // A group can itself be a stored combination. Its sets and mode are copied over the keys
        // of the combination filter in the base dictionary, so chooseGroupCombination next opens
        // with this choice and the one made there before is replaced.
        if (dicBool(group, QStringLiteral("Combination"))) {
            const Dict base = baseDic();
            for (const auto &[from, to] :
                 {std::pair{"CombiPosIdxSet", "GroupPosIdxSet"}, std::pair{"CombiNegIdxSet", "GroupNegIdxSet"}})
                setDicObject(base, QString::fromLatin1(to), dicObject(group, QString::fromLatin1(from)));
            setDicLong(base, QStringLiteral("GroupFiltMode"), dicLong(group, QStringLiteral("CombiMode")));
        }
    }
    ClBase::changeFilter(tag);
}

void ClArtikelWindow::filter_all(QObject *sender)
{
    // Cleared before the base call, so that a list built by it is no longer limited to one
    // supplier.
    store_->liefFilterLink = 0;
    ClBase::filter_all(sender);
}

void ClArtikelWindow::showInfoline()
{
    ClBase::showInfoline();
    Amount umsatz = 0, gewinn = 0;
    qint64 dataSize = 0;
    // Articles can be kept in either currency, so each amount is converted to the firm's currency
    // before it is added; adding the raw values would mix the two.
    const bool firmEuro = firmIsEuro();
    const QList<qsizetype> rows = selectedRows();
    for (qsizetype row : rows) {
        const Dict a = rowRecord(row);
        const bool euro = dicBool(a, artkey::kEuro);
        umsatz += convertCurrency(dicLongLong(a, artkey::kUmsatz), euro, firmEuro);
        gewinn += convertCurrency(dicLongLong(a, artkey::kGewinn), euro, firmEuro);
        dataSize += dicLong(a, QStringLiteral("DataSize"));
    }
    const QString symbol = currencySymbol(firmEuro);
    // A negative count is treated as 0, so it neither shows up in the line nor inflates the
    // difference below.
    const qint64 all = allCount_ < 0 ? 0 : allCount_;
    // "Del" is the number of stored records that the last fill did not count: 120 records with a
    // count of 115 give 5. The size covers the marked rows and is cut to whole units, so 2500
    // shows as 2.
    const QString debug =
        g.debug ? fmt(" Del: %ld Sort: %ld %lld kB", data().count() - all, store_->linkIndexCount(), dataSize / 1000)
                : QString();
    markInfo->setText(fmt("Umsatz: %@ %@  Gewinn: %@ %@ Markiert: %ld    Angezeigt: %ld    Alle: %ld %@", symbol,
                          amountText(umsatz, QString(), true), symbol, amountText(gewinn, QString(), true),
                          qint64(rows.size()), numberOfRows(), all, debug));
    updateTitle();
}

void ClArtikelWindow::updateTitle()
{
    // The star repeats the changed mark of the store. The title is not updated by the store
    // itself, so the methods here that may follow a change call updateTitle.
    const QString changed = store_->listChanged() ? QStringLiteral("* ") : QString();
    const QString version = versionString(g.progVersion, g.betaBuild);
    if (store_->liefFilterLink == 0) {
        setWindowTitle(fmt("%@%@ %@ / Artikel", changed, g.displayName, version));
        return;
    }
    const Dict supplier = contactForLink(store_->liefFilterLink);
    if (supplier)
        setWindowTitle(fmt("%@%@  %@ / Artikel von %@", changed, g.displayName, version, contactDisplayName(supplier)));
}

void ClArtikelWindow::takeEntry(QObject *)
{
    ArticleDocuments *documents = articleDocuments();
    if (!documents || !documents->hasFrontDocument()) {
        errorBox(QStringLiteral("||Es ist kein Formular offen"));
        return;
    }
    // The question comes up only when the warning is switched on, as it is by default, and the
    // front document is no longer a draft. The middle button is empty but still counts, so "Ja" is
    // answer 2 and every other answer ends without inserting.
    if (prefBool(QStringLiteral("WarnArtikelInsert"), true) && !documents->frontDocumentIsDraft() &&
        askBox(QStringLiteral("|Formular ist kein Entwurf mehr||Artikel trotzdem einfügen?"), QStringLiteral("Nein"),
               QString(), QStringLiteral("Ja")) != 2)
        return;
    QList<Dict> articles;
    for (qsizetype row : selectedRows())
        articles << rowRecord(row);
    documents->insertArticles(articles);
}

void ClArtikelWindow::editEntry(QObject *sender)
{
    // An action set in editEntryAction takes precedence and is left to the base class. Otherwise
    // the first marked row is opened, even if several are marked.
    if (editEntryAction) {
        ClBase::editEntry(sender);
        return;
    }
    const QList<qsizetype> rows = selectedRows();
    if (rows.isEmpty())
        return;
    openEditArtikel(this, rowRecord(rows.first()), rows.first(), false, false);
}

void ClArtikelWindow::doubleClick(QObject *sender)
{
    // The preference decides whether a double click puts the marked articles into the front
    // document, with the checks of takeEntry, or does what the base class provides.
    if (prefBool(QStringLiteral("ArtklDKlick"), false))
        takeEntry(sender);
    else
        ClBase::doubleClick(sender);
}

void ClArtikelWindow::tableViewSortDescriptorsDidChange(const QString &key, bool ascending)
{
    ClBase::tableViewSortDescriptorsDidChange(key, ascending);
    updateTitle();
}

void ClArtikelWindow::setCheckboxes()
{
    // setChecked would otherwise emit toggled, and the connected slots would write the preference
    // back and calculate the list again just because the boxes are being brought in line with it.
    const QSignalBlocker b1(showInaktiveBut), b2(searchOnlyBezeichBut);
    showInaktiveBut->setChecked(prefBool(kShowInaktive, false));
    searchOnlyBezeichBut->setChecked(prefBool(kSearchOnlyBezeich, false));
}

void ClArtikelWindow::showInaktive(bool on)
{
    // Stored first, because the list calculation reads the preference and not the checkbox. The
    // same order holds in searchOnlyBezeich.
    setPrefBool(kShowInaktive, on);
    calcDisp(0);
}

void ClArtikelWindow::searchOnlyBezeich(bool on)
{
    setPrefBool(kSearchOnlyBezeich, on);
    calcDisp(0);
}

void ClArtikelWindow::setToolbarFilterColumns()
{
    setCheckboxes();
    // Filter 9 (records with sync data) only in a network. Hidden, not
    // removed: the group items are placed by position after the fixed ones.
    QList<qint64> hidden;
    // A missing setting counts as 0, so the filter is hidden unless a network is set up.
    if (prefLong(QStringLiteral("ClientServer"), 0) == 0)
        hidden << WithSyncData;
    ClBase::setToolbarFilterColumns(hidden);
}

void ClArtikelWindow::iniToolbar()
{
    // The base class makes its items first and this window's own are added after them. The two
    // checkbox items get no action of their own, because the constructor has already connected
    // their toggled signals.
    ClBase::iniToolbar();
    toolbarItem(toolbarItems, QStringLiteral("Take"), QStringLiteral("Übernehmen"),
                QStringLiteral("Markierte Artikel in das Formular übernehmen (auch mit Enter-Taste)"),
                QIcon::fromTheme(QStringLiteral("go-next")), nullptr, [this] { takeEntry(nullptr); });
    toolbarItem(toolbarItems, QStringLiteral("Inaktive"), QStringLiteral("Darstellung"),
                QStringLiteral("Inaktive Artikel auch anzeigen"), QIcon(), showInaktiveBut, nullptr);
    toolbarItem(toolbarItems, QStringLiteral("SearchOnlyBezeich"), QStringLiteral("Suchen"),
                QStringLiteral("Nur in Artikel-Bezeichnung, Artikel-Nr. und Bestellnummern suchen"), QIcon(),
                searchOnlyBezeichBut, nullptr);
}

QStringList ClArtikelWindow::toolbarDefaultItemIdentifiers() const
{
    // "Take", "Inaktive" and "SearchOnlyBezeich" are made in iniToolbar and must be spelled the
    // same in both places.
    return {QStringLiteral("New"),
            QStringLiteral("Edit"),
            QStringLiteral("Delete"),
            QStringLiteral("FilterPopup"),
            QStringLiteral("SearchOnlyBezeich"),
            QStringLiteral("Searchfield"),
            QStringLiteral("ActionMenu"),
            QStringLiteral("Take"),
            QStringLiteral("Inaktive"),
            QStringLiteral("Print"),
            QStringLiteral("Font"),
            QStringLiteral("Color")};
}

} // namespace orv
