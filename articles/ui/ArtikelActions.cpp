/*
 * Carries out the commands of the article list on its marked articles. The constructor plugs them
 * into the list's hooks and context menu; most then fetch the marked records, ask or check, write
 * the fields and end in finish, which flags the records and refreshes the list. Editor, history,
 * contact list and bundle window are plugged in from outside, so the commands that need them test
 * for them or expect them to be set. The inventory and profit exports work with figures computed
 * on the spot from the documents.
 */
#include "articles/ui/ArtikelActions.h"
#include "core/ui/TradeModules.h"

#include "articles/SupplierChoices.h"
#include "articles/ui/ClArtikelHistory.h"

#include "articles/ArtikelExports.h"
#include "articles/ArtikelRecord.h"
#include "articles/ArtikelStore.h"
#include "articles/ClArtikel.h"
#include "articles/ui/ClArtikelGroupBox.h"
#include "articles/ui/ClArtikelWindow.h"
#include "articles/ui/ClChangePrice.h"
#include "articles/ui/ClWarenwert.h"
#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "contacts/PersonDefaults.h"
#include "contacts/PersonStore.h"
#include "contacts/ui/PersonMenus.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/files/TextFile.h"
#include "core/locale/Localizable.h"
#include "core/log/MessageList.h"
#include "core/money/Currency.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/text/CountText.h"
#include "core/text/DecimalText.h"
#include "core/text/Format.h"
#include "core/time/Period.h"
#include "core/ui/AskDelete.h"
#include "core/ui/Panels.h"
#include "documents/ClFaktur.h"
#include "documents/FakturKinds.h"
#include "documents/FormArtklDic.h"
#include "documents/LineStock.h"
#include "documents/SalesStatistics.h"
#include "framework/RecordStore.h"
#include "framework/ui/MarkedActions.h"

#include <QAction>
#include <QMenu>
#include <QSet>

namespace orv {

namespace {

const QString &kLinkKey = reckey::kLink;
using reckey::kDeleted;
const QString kInaktiv = QStringLiteral("Inaktiv");
const QString kPos = QStringLiteral("Pos");

DayNumber firstOfYear(int year) { return dayNumberOfDate(dateOfDayMonthYear(1, 1, year)); }
DayNumber lastOfYear(int year) { return dayNumberOfDate(dateOfDayMonthYear(31, 12, year)); }

// The chosen file, or nothing when the user cancelled.
std::optional<QString> saveFile(const QString &key, const QString &title, const QString &name, const QString &type)
{
    return savePanel(key, title, name, type, QString(), QString());
}

} // namespace

ArtikelActions::ArtikelActions(ClArtikelWindow *list) : QObject(list), list_(list)
{
    // The option key is read when the command runs, not when the hook is set, so the same hook
    // serves both variants.
    list->newEntryAction = [this] { newEntry(g.optionKey); };
    list->editEntryAction = [this] { editEntry(g.optionKey); };
    list->duplicateAction = [this] { duplizieren(); };
    list->deleteAction = [this] { deleteEntry(); };
    addMenuItems(list->contextMenu);
    // These names must equal the object names given in addMenuItems, because the list finds the
    // items by them.
    list->listWideItems << QStringLiteral("calcGewinn") << QStringLiteral("newQuilBundle");
}

ArtikelActions::~ArtikelActions()
{
    // The dialogs are made on first use, so a pointer may still be null here, which delete
    // accepts.
    delete changePrice_;
    delete zusatzRabatt_;
    delete warenwert_;
}

void ArtikelActions::addMenuItems(QMenu *menu)
{
    if (!menu)
        return;
    // The object name identifies the action independently of its German title.
    auto add = [this, menu](const QString &title, const QString &name, auto action) {
        menu->addAction(title, this, action)->setObjectName(name);
    };
    menu->addSeparator();
    add(QStringLiteral("Neuer Artikel"), QStringLiteral("newEntry"), [this] { newEntry(g.optionKey); });
    add(QStringLiteral("Bearbeiten"), QStringLiteral("editEntry"), [this] { editEntry(g.optionKey); });
    add(QStringLiteral("Duplizieren"), QStringLiteral("duplizieren"), [this] { duplizieren(); });
    add(QStringLiteral("Löschen"), QStringLiteral("deleteEntry"), [this] { deleteEntry(); });
    // Alt with "Bearbeiten" does the same.
    add(QStringLiteral("Markierte als geändert markieren …"), QStringLiteral("markChanged"),
        [this] { editEntry(true); });
    menu->addSeparator();
    add(QStringLiteral("Artikelgruppen für Markierte einstellen …"), QStringLiteral("changeArtklGroup"),
        [this] { changeArtklGroup(); });
    add(QStringLiteral("Markierte auf Inaktiv setzen"), QStringLiteral("setInaktiv"), [this] { setInaktiv(); });
    staffMenu_ = menu->addMenu(QStringLiteral("Mitarbeiter"));
    staffMenu_->setObjectName(QStringLiteral("mitarbeiterMenu"));
    staffMenu_->addAction(QStringLiteral("Kein Mitarbeiter"));
    // Filled anew at each opening, so the staff shown is current.
    connect(staffMenu_, &QMenu::aboutToShow, this,
            [this] { fillMitarbeiterMenu(staffMenu_, 0, [this](qint64 link) { setMitarbeiter(link); }); });
    supplierMenu_ = menu->addMenu(QStringLiteral("1. Lieferant"));
    supplierMenu_->setObjectName(QStringLiteral("lieferantMenu"));
    // The order of the fixed items matters: 0 and 1 are the show modes, 2 is the separator and 3
    // is "Kein Lieferant". Their number is the 4 passed to fillLieferantMenu; another fixed item
    // needs that number changed here and in changeLieferantShowMode.
    for (const char *title : {"Nur Lieferanten zeigen", "Personen der Personenliste zeigen"})
        supplierMenu_->addAction(QString::fromUtf8(title))->setCheckable(true);
    supplierMenu_->addSeparator();
    supplierMenu_->addAction(QStringLiteral("Kein Lieferant"));
    connect(supplierMenu_, &QMenu::aboutToShow, this, [this] { fillLieferantMenu(supplierMenu_, 4, 0, QString()); });
    add(QStringLiteral("Als Zeit-Artikel"), QStringLiteral("setZeitArtikel"), [this] { setZeitArtikel(); });
    add(QStringLiteral("VK-Preise als alte Preise merken"), QStringLiteral("copyVKs"), [this] { copyVKs(); });
    add(QStringLiteral("In Euro umrechnen …"), QStringLiteral("convToEuro"), [this] { convToEuro(); });
    menu->addSeparator();
    add(QStringLiteral("Preise ändern …"), QStringLiteral("changeVK"), [this] { changeVK(g.optionKey); });
    add(QStringLiteral("Individuelle Preise (Zusatzrabatt) …"), QStringLiteral("zusatzRabatt"),
        [this] { zusatzRabatt(); });
    add(QStringLiteral("Warenwert …"), QStringLiteral("showWarenwert"), [this] { showWarenwert(); });
    add(QStringLiteral("Umsatz und Gewinn berechnen …"), QStringLiteral("calcGewinn"), [this] { calcGewinn(); });
    add(QStringLiteral("Verkaufs-Historie …"), QStringLiteral("artikelHistory"), [this] { artikelHistory(); });
    add(QStringLiteral("Bundles erstellen …"), QStringLiteral("newQuilBundle"), [this] { newQuilBundle(); });
    // Applies to the action added last, so it has to follow its add call directly.
    setTradeModule(menu->actions().constLast(), "MischungenModul");
    menu->addSeparator();
    add(QStringLiteral("Gewinn-Tabelle nach Jahren …"), QStringLiteral("exportTabelle"), [this] { exportTabelle(); });
    add(QStringLiteral("Inventur Verlag …"), QStringLiteral("inventurVerlag"), [this] { inventurVerlag(); });
    setTradeModule(menu->actions().constLast(), "VerlagModul");
    add(QStringLiteral("Inventur Buchhandlung …"), QStringLiteral("inventurBuchhandlung"),
        [this] { inventurBuchhandlung(); });
    setTradeModule(menu->actions().constLast(), "VerlagModul");
}

QList<Dict> ArtikelActions::marked() const { return markedRecords(*list_); }

bool ArtikelActions::editorMissing() const
{
    return orv::editorMissing(bool(openEditor), QStringLiteral("Der Artikel-Editor"));
}

void ArtikelActions::finish(const QList<Dict> &changed)
{
    // The records are flagged first and the display is computed once at the end, not once per
    // record.
    for (const Dict &a : changed)
        list_->setChanged(a);
    list_->calcDisp(0);
}

// ---------------------------------------------------------------- records

void ArtikelActions::newEntry(bool option)
{
    if (editorMissing())
        return;
    const Dict root = list_->baseDic();
    // The option key reverses the preference. With "DefaultWithoutAlt" off the template is used
    // when the key is held; with it on the template is used when the key is not held.
    const bool withTemplate = option != prefBool(QStringLiteral("DefaultWithoutAlt"), false);
    const Dict templ = withTemplate ? dicDic(root, QStringLiteral("ArtikelDefault")) : Dict();
    // The first marked live article in array order (before the new one is appended).
    Dict after;
    for (const Value &v : list_->data().items()) {
        const Dict a = v.toDict();
        if (dicBool(a, QStringLiteral("Mark")) && !dicBool(a, kDeleted)) {
            after = a;
            break;
        }
    }
    const Dict article = newArtikelDic(templ, true, true);
    // The new article is placed directly behind the marked one: Pos 7 gives Pos 8. Without a
    // marked article the position from newArtikelDic stays.
    if (after)
        setDicLong(article, kPos, dicLong(after, kPos) + 1);
    // An article without a template takes over the group or groups the list is filtered by. With a
    // template its own groups are left as they are.
    if (!withTemplate) {
        const qint64 filter = list_->filter();
        if (filter == ClArtikelWindow::GroupCombination) {
            // The links are copied into a new set, so that the article does not hold the very set
            // the filter keeps in the root record.
            const IndexSet own = IndexSet::make();
            for (const quint64 link : dicObject(root, QStringLiteral("GroupPosIdxSet")).toIndexSet().indexes())
                own.add(link);
            setDicObject(article, QStringLiteral("GroupIdxSet"), Value(own));
        } else if (filter >= ClArtikelWindow::FirstGroup) {
            const IndexSet own = IndexSet::make();
            // Filter values from FirstGroup on are positions in the group array: FirstGroup + 2
            // means entry 2. The article stores that group's Link, since a position would change
            // its meaning when groups move.
            own.add(quint64(dicLong(list_->groupArray().at(filter - ClArtikelWindow::FirstGroup).toDict(), kLinkKey)));
            setDicObject(article, QStringLiteral("GroupIdxSet"), Value(own));
        }
    }
    openEditor(article, -1, true, false);
    selectRecordRow(*list_, article);
}

void ArtikelActions::editEntry(bool option)
{
    editMarked(
        *list_, option,
        [this](const Dict &a, qint64 dispPos) {
            // Tested only when an editor is really wanted, so marking records as changed works
            // without one.
            if (!editorMissing())
                openEditor(a, dispPos, false, false);
        },
        [this](const Dict &a) { list_->setChanged(a); });
}

// Counts the documents that contain a marked article. The answer comes back through the document's
// "Aktiv" field: it is removed, updateLinesStock goes through the lines in its marked-articles
// mode, and the field is read afterwards. Without a document store the result is 0.
qint64 ArtikelActions::documentsWithMarked() const
{
    ClFaktur *docs = ClFaktur::adr4c();
    if (!docs)
        return 0;
    const QString aktiv = QStringLiteral("Aktiv");
    qint64 count = 0;
    for (qint64 i = 0; i < docs->count(); ++i) {
        if (docs->isDeleted(i))
            continue;
        const Dict doc = docs->faktDic(i);
        // A flag left from an earlier run would count a document that no longer contains a marked
        // article.
        doc.remove(aktiv);
        docs->updateLinesStock(i, dicArray(doc, line::kLines), 100, kStockMarkedArticles, 0);
        if (dicBool(doc, aktiv))
            ++count;
    }
    return count;
}

// Deletes the marked articles after three hurdles: no document may contain them, no remaining
// bundle may contain them, and the user must agree. The removal starts after the last of these, so
// a refusal leaves the whole selection in place and not half of it.
void ArtikelActions::deleteEntry()
{
    const QList<Dict> articles = marked();
    if (articles.isEmpty())
        return;
    if (const qint64 docs = documentsWithMarked(); docs > 0) {
        errorBox(fmt("Markierte Artikel können nicht gelöscht werden, weil sie noch in %ld "
                     "Fakturierungsdatensätzen enthalten sind. Sie können aber Inaktiv gesetzt werden.",
                     docs));
        return;
    }
    // Members of a bundle that stays may not go.
    const QString inUse = QStringLiteral("InUse");
    // "InUse" is a scratch counter on the records. It is cleared first because the loop below adds
    // to it and old counts would block the deletion.
    for (const Value &v : list_->disp().items())
        v.toDict().remove(inUse);
    for (const Value &v : list_->data().items()) {
        const Dict bundle = v.toDict();
        // A marked bundle is deleted together with its members, so it does not hold them back.
        if (dicBool(bundle, kDeleted) || dicBool(bundle, QStringLiteral("Mark")))
            continue;
        for (const Value &m : dicArray(bundle, artkey::kBundleArray).items()) {
            const Dict member = artklDicForLink(dicLong(m.toDict(), line::kArtklLink));
            if (member && dicBool(member, QStringLiteral("Mark")))
                addDicLong(member, inUse, 1);
        }
    }
    // Stops at the first article still in use, in display order, and names it in the message.
    for (const Value &v : list_->disp().items()) {
        const Dict a = v.toDict();
        if (const qint64 bundles = dicLong(a, inUse); bundles > 0) {
            errorBox(fmt("Artikel\n\"%@\"\nkann nicht gelöscht werden, weil er noch in %@ enthalten ist.",
                         dicString(a, artkey::kBezeich),
                         countText(bundles, QStringLiteral("Bundle"), QStringLiteral("Bundles"))));
            return;
        }
    }
    if (!askDelete(articles.size()))
        return;
    for (const Dict &a : articles)
        removeArtikel(a, true, true, false);
    list_->setListChanged(true);
    list_->calcDisp(0);
}

void ArtikelActions::duplizieren()
{
    const QList<Dict> articles = marked();
    if (articles.isEmpty() || editorMissing())
        return;
    // Only the first marked article is duplicated, however many are marked.
    const Dict source = articles.first();
    const Dict copy = newArtikelDic(source, true, true);
    // The copy shares the position of its source, which puts the two side by side when the list is
    // sorted by position.
    setDicLong(copy, kPos, dicLong(source, kPos));
    // A copy of an inactive article starts out active.
    copy.remove(kInaktiv);
    const Dict root = list_->baseDic();
    const QString key = dicString(root, QStringLiteral("SortKey"));
    // Sorting comes before the row is selected, since the copy's row is known only once it has its
    // sorted place. Without a stored sort key the order stays as it is.
    if (!key.isEmpty())
        list_->store()->sortData(key, dicBool(root, QStringLiteral("SortReverse"))); // "SortReverse": ascending
    selectRecordRow(*list_, copy);
    openEditor(copy, -1, true, false);
    // Keeps the Link of the article the copy was made from.
    setDicLong(copy, QStringLiteral("SourceLink"), dicLong(source, kLinkKey));
}

// ---------------------------------------------------------------- bulk setters

void ArtikelActions::changeArtklGroup()
{
    list_->artklGroupBox()->setGroupWithBox(list_, QStringLiteral("Artikelgruppen für Markierte einstellen"));
}

void ArtikelActions::setInaktiv()
{
    const QList<Dict> articles = marked();
    if (articles.isEmpty() || !askYes(QStringLiteral("Alle markierten Artikel auf Inaktiv setzen?")))
        return;
    for (const Dict &a : articles)
        setDicBool(a, kInaktiv, true);
    finish(articles);
}

void ArtikelActions::setMitarbeiter(qint64 link)
{
    const QList<Dict> articles = marked();
    for (const Dict &a : articles)
        setDicLong(a, QStringLiteral("Mitarbeiter"), link);
    finish(articles);
}

void ArtikelActions::setZeitArtikel()
{
    const QList<Dict> articles = marked();
    for (const Dict &a : articles) {
        setDicLong(a, artkey::kType, 6);
        list_->setChanged(a);
    }
    // Only redraws the table; unlike finish it does not run calcDisp.
    list_->redrawTable();
}

void ArtikelActions::copyVKs()
{
    const QList<Dict> articles = marked();
    // Covers the five general price rows: row 0 goes to "VK1 Alt" and row 4 to "VK5 Alt". Prices
    // for customers and groups are not kept, and an earlier remembered price is overwritten.
    for (const Dict &a : articles)
        for (qsizetype row = 0; row < 5; ++row)
            setDicLong(a, QStringLiteral("VK%1 Alt").arg(row + 1), getVkPreis(a, row));
    finish(articles);
}

void ArtikelActions::convToEuro()
{
    const QList<Dict> articles = marked();
    if (articles.isEmpty())
        return;
    // A preference that is not set reads as 0 and is refused below. The test is written as "not
    // greater than 0" so that it also catches a value that is not a number.
    const double factor = prefDouble(QStringLiteral("EuroFaktor"), 0.0);
    // Dividing by no factor (or a negative one) would ruin every price.
    if (!(factor > 0.0)) {
        errorBox(fmt("|Der Euro-Faktor (%@) ist ungültig.|Bitte in den Einstellungen einen Faktor größer als 0 "
                     "eintragen.",
                     decimalText(factor)));
        return;
    }
    // The answer 2 is the third button, "Umrechnen"; any other answer leaves the prices alone.
    if (askBox(fmt("|Wirklich alle markierten Artikel|in Euro umrechnen (Preis/%@)?|Das ist nicht automatisch "
                   "rückgängig zu machen!",
                   decimalText(factor)),
               QStringLiteral("Abbrechen"), QString(), QStringLiteral("Umrechnen")) != 2)
        return;
    QList<Dict> changed;
    for (const Dict &a : articles) {
        // The flag set at the end of this loop protects against a second division: in a mixed
        // selection the articles already in euro are passed over, and running the command again
        // changes nothing.
        if (dicBool(a, artkey::kEuro))
            continue;
        // Goes through the whole sale price array, so customer and group rows are converted along
        // with the general ones.
        for (const Value &v : dicArray(a, artkey::kVkArray).items())
            setDicLong(v.toDict(), artkey::kPreis, secondToEuro(dicLongLong(v.toDict(), artkey::kPreis)));
        // Each supplier row has its own scale of purchase prices, hence the nested loop.
        for (const Value &s : dicArray(a, artkey::kLiefArray).items())
            for (const Value &e : dicArray(s.toDict(), artkey::kEkArray).items())
                setDicLong(e.toDict(), artkey::kEkPreis, secondToEuro(dicLongLong(e.toDict(), artkey::kEkPreis)));
        setDicBool(a, artkey::kEuro, true);
        changed << a;
    }
    // Articles that were skipped are not flagged as changed.
    finish(changed);
}

// ---------------------------------------------------------------- prices, figures, other windows

void ArtikelActions::changeVK(bool option)
{
    // With the option key held and g.master set, the command leads to the profit table export
    // instead of the price dialog.
    if (option && g.master) {
        exportTabelle();
        return;
    }
    if (!changePrice_)
        changePrice_ = new ClChangePrice(list_);
    changePrice_->openChangePrice(list_->selectedRows().size());
}

void ArtikelActions::zusatzRabatt()
{
    // The contact list is handed over when the dialog is made, so personList has to be set before
    // the first opening.
    if (!zusatzRabatt_)
        zusatzRabatt_ = new ClZusatzRabatt(list_, personList);
    zusatzRabatt_->openZusatzRabatt(list_->selectedRows().size());
}

void ArtikelActions::showWarenwert()
{
    if (!warenwert_)
        warenwert_ = new ClWarenwert(list_);
    warenwert_->openWarenwert();
}

void ArtikelActions::artikelHistory()
{
    if (!history)
        return;
    QList<qint64> links;
    // The history is asked by articles here, with 0 for the customer; the contact list uses the
    // same window the other way round, with no articles and a customer Link.
    for (const Dict &a : marked())
        links << dicLong(a, artkey::kLink);
    history->openHistory(links, 0);
}

void ArtikelActions::calcGewinn()
{
    ClFaktur *docs = ClFaktur::adr4c();
    // Nothing is redrawn when the period dialog reports that no figures were computed.
    if (!docs || !askPeriodSalesStatistics(*docs, false))
        return;
    list_->redrawTable();
    list_->showInfoline();
}

void ArtikelActions::newQuilBundle()
{
    // The bundle window is plugged in from outside; until then the command ends with a message.
    if (!openQuilBundle) {
        errorBox(QStringLiteral("|Das Bundle-Modul gibt es noch nicht."));
        return;
    }
    QSet<const void *> chosen;
    for (const Dict &a : marked())
        chosen.insert(a.identity());
    QList<Dict> components;
    // Goes through the store and not the marked list, so the components come in store order. After
    // five the search ends, and further marked articles are ignored.
    for (const Value &v : ClArtikel::adr4c()->data().items()) {
        if (components.size() == 5)
            break;
        if (chosen.contains(v.toDict().identity()))
            components << v.toDict();
    }
    openQuilBundle(components);
    list_->calcDisp(0);
}

// ---------------------------------------------------------------- suppliers

void ArtikelActions::changeLieferantShowMode(qint64 mode)
{
    // The preference must be stored before the menu is filled, because both the supplier selection
    // and the check marks read it there.
    setPrefLong(QStringLiteral("LieferantShowMode"), mode);
    fillLieferantMenu(supplierMenu_, 4, 0, QString());
}

// Rebuilds the supplier part of a menu and returns the index of the action to preselect. The first
// fixedItems actions stay, and the last of them must be the "no supplier" item. With 4 fixed items
// the first supplier has index 4, and 3 is returned when currentLink is not among the choices.
// Without a menu the result is -1.
int ArtikelActions::fillLieferantMenu(QMenu *menu, qsizetype fixedItems, qint64 currentLink, const QString &filter)
{
    if (!menu)
        return -1;
    QList<QAction *> items = menu->actions();
    // Removes the suppliers of the previous fill. Taking an action out of a menu does not destroy
    // it, so it is deleted as well.
    for (qsizetype i = items.size() - 1; i >= fixedItems; --i) {
        menu->removeAction(items[i]);
        delete items[i];
    }
    items = menu->actions();
    // value gives null for an index outside the list, so a menu without fixed items simply has no
    // such entry.
    QAction *none = items.value(fixedItems - 1);
    if (none) {
        // The fixed items outlive each fill. Without the disconnect every opening would add one
        // more connection, and a single click would then run the command several times.
        none->disconnect(this);
        connect(none, &QAction::triggered, this, [this] { changeLieferantNr(0); });
    }
    int selected = int(fixedItems - 1);
    for (const SupplierChoice &choice : supplierChoices(currentLink, filter)) {
        // The size before the item is added is the index it will get. Comparing with the start
        // value keeps the first match.
        if (choice.link == currentLink && selected == int(fixedItems - 1))
            selected = int(menu->actions().size());
        QAction *item = menu->addAction(choice.title);
        item->setData(choice.link);
        connect(item, &QAction::triggered, this, [this, link = choice.link] { changeLieferantNr(link); });
    }
    const qint64 mode = prefLong(QStringLiteral("LieferantShowMode"), 0);
    // The show mode items exist only in a menu with at least two fixed items, which must then be
    // the two modes in the order 0 and 1. A filtered menu leaves them untouched.
    if (filter.isEmpty() && fixedItems >= 2) {
        for (int i = 0; i < 2; ++i) {
            QAction *item = items.at(i);
            item->setCheckable(true);
            // Clicking a checkable item toggles it, even the one already active, so both marks are
            // set again from the preference.
            item->setChecked(mode == i);
            item->disconnect(this);
            connect(item, &QAction::triggered, this, [this, i] { changeLieferantShowMode(i); });
        }
    }
    return selected;
}

void ArtikelActions::changeLieferantNr(qint64 personLink)
{
    const QList<Dict> articles = marked();
    if (articles.isEmpty())
        return;
    // Link 0 stands for no supplier; the name is then empty, and both values are written like any
    // other choice.
    const Dict person = personLink ? persDicForLink(personLink) : Dict();
    const QString name = person ? getPersName1(person, 0) : QString();
    if (!askYes(fmt("Wirklich den 1. Lieferanten von allen markierten Artikeln auf \"%@\" setzen?", name)))
        return;
    for (const Dict &a : articles) {
        const Array rows = dicArray(a, artkey::kLiefArray);
        // Row 0 is written below, so an empty array first gets a row. In an existing row only Link
        // and name change; its purchase prices stay with the new supplier.
        if (rows.count() == 0)
            rows.append(Value(Dict::make()));
        const Dict row = rows.at(0).toDict();
        setDicLong(row, artkey::kLiefLink, personLink);
        setDicStr(row, artkey::kLiefName, name);
    }
    finish(articles);
}

// ---------------------------------------------------------------- exports

void ArtikelActions::exportTabelle()
{
    // The marked articles are taken once at the start, so that the header and the yearly lines
    // have the same articles in the same order.
    const QList<Dict> articles = marked();
    ClFaktur *docs = ClFaktur::adr4c();
    if (!docs)
        return;
    // A date set in g.date takes precedence over the real day; its year is the preset of the
    // period dialog.
    const int thisYear = yearOfDayNumber(g.date ? g.date : todayDayNumber());
    qint64 start = firstOfYear(thisYear), end = lastOfYear(thisYear), kind = 0, year = thisYear;
    if (!choosePeriod(&start, &end, &kind, &year, true, false))
        return;
    const std::optional<QString> path =
        saveFile(QStringLiteral("LastArtikelTabelleDirectory"), QStringLiteral("Tabelle sichern"),
                 QStringLiteral("OrVi Tabelle"), QStringLiteral("txt"));
    if (!path)
        return;
    QString text = profitTableHeader(articles);
    // The table has one line per calendar year touched by the period, and each covers the full
    // year: a period from March to February two years later gives three complete years.
    for (int y = yearOfDayNumber(DayNumber(start)); y <= yearOfDayNumber(DayNumber(end)); ++y) {
        // The statistics must be computed directly before the line is made, since each year
        // replaces the figures of the one before.
        calcSalesStatistics(*docs, false, firstOfYear(y), lastOfYear(y));
        text += profitTableLine(y, articles);
    }
    writeText(text, *path, 0);
}

// Works out the stock at the end and at the start of a period by going back from the present
// stock. Incoming quantities are taken off and sold ones put back. With 10 in stock, 4 received
// and 3 sold after the period, the end had 10 - 4 + 3 = 9; with 5 received and 2 sold within it,
// the start had 9 - 5 + 2 = 6. The results stay in scratch fields of the articles, which the
// caller removes.
void ArtikelActions::calcInventoryStock(DayNumber from, DayNumber to)
{
    ClArtikel *store = ClArtikel::adr4c();
    ClFaktur *docs = ClFaktur::adr4c();
    const Array all = store->data();
    // Prepared for the whole store, not just for marked articles, because the documents may
    // contain any of them.
    for (const Value &v : all.items()) {
        const Dict a = v.toDict();
        setDicLong(a, kTempVerkauft, 0);
        setDicLong(a, kBestelltTemp, 0);
        setDicLong(a, kTempBestand, dicLongLong(a, artkey::kBestand));
    }
    // The documents whose purchase, credit-note or invoice date lies in the range.
    auto addMovements = [docs](auto inRange) {
        if (!docs)
            return;
        for (qint64 i = 0; i < docs->count(); ++i) {
            if (docs->isDeleted(i))
                continue;
            int dated = 0;
            bool counts = false;
            for (const int kind : {int(kBestellung), int(kGutschrift), int(kRechnung)}) {
                const DayNumber day = docs->dateOld(i, kind);
                // Day 0 means that the document has no date of this kind.
                if (day == 0)
                    continue;
                ++dated;
                counts = counts || inRange(day);
            }
            if (!counts)
                continue;
            // A document with two or more of these dates is reported in the message list but still
            // counted.
            if (dated >= 2)
                errList(fmt("Faktur Nr. %@ ist nicht eindeutig Einkauf, Verkauf oder Gutschrift", docs->faktNrText(i)),
                        MessageColor::Red);
            docs->updateLinesStock(i, dicArray(docs->faktDic(i), line::kLines), 100, kStockScratchSums, 0);
        }
    };
    // Back from today to the end of the period ...
    addMovements([to](DayNumber day) { return day > to; });
    for (const Value &v : all.items()) {
        const Dict a = v.toDict();
        const qint64 atEnd =
            dicLongLong(a, kTempBestand) - dicLongLong(a, kBestelltTemp) + dicLongLong(a, kTempVerkauft);
        setDicLong(a, kTempBestand, atEnd);
        // The second field starts from the stock at the end and is carried on to the start of the
        // period below, while kTempBestand keeps the value for the end.
        setDicLong(a, kTempBestandVorjahr, atEnd);
        // The sums go back to 0, or the second pass would count the movements after the period
        // once more.
        setDicLong(a, kTempVerkauft, 0);
        setDicLong(a, kBestelltTemp, 0);
    }
    // ... and through the period to its start.
    addMovements([from, to](DayNumber day) { return day >= from && day <= to; });
    for (const Value &v : all.items()) {
        const Dict a = v.toDict();
        setDicLong(a, kTempBestandVorjahr,
                   dicLongLong(a, kTempBestandVorjahr) - dicLongLong(a, kBestelltTemp) + dicLongLong(a, kTempVerkauft));
    }
}

void ArtikelActions::inventurVerlag()
{
    const QList<Dict> articles = marked();
    const int thisYear = yearOfDayNumber(g.date ? g.date : todayDayNumber());
    qint64 start = firstOfYear(thisYear), end = lastOfYear(thisYear), kind = 0, year = thisYear;
    if (!choosePeriod(&start, &end, &kind, &year, false, false))
        return;
    const std::optional<QString> path =
        saveFile(QStringLiteral("LastTabelleDirectory"), QStringLiteral("Inventur Verlag"),
                 QStringLiteral("Inventur Verlag"), QStringLiteral("csv"));
    if (!path)
        return;
    // Runs after both dialogs, so cancelling one of them leaves no scratch fields behind. The text
    // is built from these fields, so the calculation has to come first.
    calcInventoryStock(DayNumber(start), DayNumber(end));
    writeText(publisherInventoryText(articles), *path, 0);
    // calcInventoryStock wrote to the whole store, so the fields are removed there too and not
    // just from the marked articles.
    for (const Value &v : ClArtikel::adr4c()->data().items())
        for (const QString &key : {kTempVerkauft, kBestelltTemp, kTempBestand, kTempBestandVorjahr})
            v.toDict().remove(key);
}

void ArtikelActions::inventurBuchhandlung()
{
    // Needs no period and no stock calculation: the text comes straight from the marked articles,
    // so there are no scratch fields to remove.
    const QList<Dict> articles = marked();
    const std::optional<QString> path =
        saveFile(QStringLiteral("LastTabelleDirectory"), QStringLiteral("Inventur Buchhandlung"),
                 QStringLiteral("Inventur Buchhandlung"), QStringLiteral("csv"));
    if (path)
        writeText(bookshopInventoryText(articles), *path, 0);
}

} // namespace orv
