/*
 * Shows the sales of a set of articles, or of one customer, with sums and export for the selected
 * rows. Rows pass two stages: calcHistory queries the documents by article or customer, kind and
 * bundle option and fills the store, then fillDisp narrows the store by period and search text. A
 * change of kind or bundle option therefore repeats the query, while a new period only rebuilds
 * the display. openHistory sets the mode and has to run before the query can mean anything.
 */
#include "articles/ui/ClArtikelHistory.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/files/TextFile.h"
#include "core/money/AmountText.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/text/Format.h"
#include "core/time/DateText.h"
#include "core/time/Period.h"
#include "core/ui/Fields.h"
#include "core/ui/Panels.h"
#include "documents/ClFaktur.h"
#include "documents/FakturKinds.h"
#include "documents/SalesHistory.h"
#include "framework/ListSearch.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

namespace orv {

namespace {

const QString kAddBundlePref = QStringLiteral("HistoryAddBundleMember");

// Gives date and time of a rental-like span's end point, or an empty text when the row lacks the
// key, so that no made-up date appears.
QString historyLineDate(const Dict &row, const QString &key)
{
    if (!dicHas(row, key))
        return {};
    const Date d = dicDate(row, key);
    return fmt("%@ %@", dateText(d, 1), timeText(d, 0));
}

} // namespace

ClArtikelHistory::ClArtikelHistory(ClFaktur *documents, QWidget *parent)
    : ClListbox(QStringLiteral("ArtikelHistory"), parent), documents_(documents)
{
    setObjectName(QStringLiteral("artikelHistory"));
    noModal = true;
    noCancel = true;
    dropInputAtStop(QStringLiteral("zeigt nur die gefundenen Verkäufe; Zeitraum und Suche grenzen sie ein"));
    // The box is made before awakeFromNib, as iniToolbar places it in the toolbar.
    bundleMemberCheck = new QCheckBox(QStringLiteral("Bundle-Mitglieder"), this);
    bundleMemberCheck->setObjectName(QStringLiteral("bundleMemberCheck"));
    bundleMemberCheck->setToolTip(QStringLiteral("Addiere Anzahl Bundle-Mitglieder"));
    // clicked is emitted for user clicks but not for setChecked, so openHistory can set the box
    // without writing the preference or starting a query.
    connect(bundleMemberCheck, &QCheckBox::clicked, this, [this](bool on) { addBundleMember(on); });
    // Item data is the filter tag: -1 for all kinds, then the kind numbers from 0. Kind 0 is thus
    // at index 1, a shift that openHistory relies on when it renames the items.
    filterPopup->addItem(QStringLiteral("Alle Arten"), qint64(-1));
    const Array kinds = documents_ ? documents_->formArtArray() : Array();
    for (int kind = 0; kind < kFormArtCount; ++kind)
        filterPopup->addItem(kindName(kinds, kind), qint64(kind));
    groupMenuPos = filterPopup->count();
    awakeFromNib();
    cancelButton->hide();
    okButton->setText(QStringLiteral("Schließen"));
    listView()->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

QList<ColumnDef> ClArtikelHistory::tableColumns() const
{
    return {{QStringLiteral("Date"), QStringLiteral("Datum"), true, 80},
            {QStringLiteral("FaktArt"), QStringLiteral("Art"), true, 90},
            {QStringLiteral("RechNr"), QStringLiteral("Nr."), true, 60},
            {QStringLiteral("Anzahl"), QStringLiteral("Anzahl"), true, 60},
            {QStringLiteral("Brutto"), QStringLiteral("Brutto"), true, 80},
            {QStringLiteral("Netto"), QStringLiteral("Netto"), true, 80},
            {QStringLiteral("Artikel"), QStringLiteral("Artikel"), true, 220},
            {QStringLiteral("ArtklNr"), QStringLiteral("Artikel-Nr."), false, 90},
            {QStringLiteral("PersName"), QStringLiteral("Kunde"), true, 180},
            {QStringLiteral("BeginDate"), QStringLiteral("Beginn"), false, 120},
            {QStringLiteral("EndeDate"), QStringLiteral("Ende"), false, 120}};
}

// Column identifiers double as record keys. Numbers are formatted by their meaning here, and a
// column without a case of its own is shown as plain text.
QVariant ClArtikelHistory::objectValue(const QString &ident, qsizetype row) const
{
    const Dict r = rowRecord(row);
    if (!r)
        return {};
    if (ident == QLatin1String("Brutto") || ident == QLatin1String("Netto"))
        return amountText(dicLong(r, ident), QString(), true);
    if (ident == QLatin1String("RechNr"))
        return QString::number(dicLong(r, ident));
    if (ident == QLatin1String("Anzahl"))
        return quantityText(dicLong(r, ident));
    if (ident == QLatin1String("Date"))
        return dayNumberText(DayNumber(dicLong(r, ident)), 1);
    // Without documents an empty name array goes to kindName.
    if (ident == QLatin1String("FaktArt"))
        return kindName(documents_ ? documents_->formArtArray() : Array(), int(dicLong(r, ident)));
    if (ident == QLatin1String("BeginDate") || ident == QLatin1String("EndeDate"))
        return historyLineDate(r, ident);
    return dicString(r, ident);
}

bool ClArtikelHistory::compareStringWithPart(const Dict &record, const QString &word) const
{
    return salesHistoryWordMatch(record, word);
}

void ClArtikelHistory::iniToolbar()
{
    ClListbox::iniToolbar();
    toolbarItem(
        toolbarItems, QStringLiteral("Zeitraum"), QStringLiteral("Zeitraum"),
        QStringLiteral("Zeitraum für sichtbare Buchungen"),
        QIcon::fromTheme(QStringLiteral("x-office-calendar"), style()->standardIcon(QStyle::SP_FileDialogInfoView)),
        nullptr, [this] { setZeitraum(); });
    toolbarItem(toolbarItems, QStringLiteral("Datei"), QStringLiteral("In Datei"),
                QStringLiteral("Liste in eine Datei schreiben"),
                QIcon::fromTheme(QStringLiteral("document-save"), style()->standardIcon(QStyle::SP_DialogSaveButton)),
                nullptr, [this] { inDatei(); });
    // The check box itself is the toolbar item; it needs no callback because its clicked signal is
    // already connected.
    toolbarItem(toolbarItems, QStringLiteral("BundleMember"), QStringLiteral("Addiere Anzahl Bundle-Mitglieder"),
                QStringLiteral("Addiere Anzahl Bundle-Mitglieder"), QIcon(), bundleMemberCheck, nullptr);
}

QStringList ClArtikelHistory::toolbarDefaultItemIdentifiers() const
{
    return {QStringLiteral("FilterPopup"), QStringLiteral("Searchfield"),  QStringLiteral("Zeitraum"),
            QStringLiteral("Datei"),       QStringLiteral("BundleMember"), QStringLiteral("Font")};
}

QStringList ClArtikelHistory::toolbarAllowedItemIdentifiers() const
{
    return toolbarDefaultItemIdentifiers() + QStringList{QStringLiteral("Space"), QStringLiteral("FlexibleSpace")};
}

// ---------------------------------------------------------------- rows

void ClArtikelHistory::openHistory(const QList<qint64> &articles, qint64 kundeLink)
{
    // A customer link takes precedence: the article links are then emptied, so the query never
    // carries both.
    a_linkArray = kundeLink ? QList<qint64>() : articles;
    k_link = kundeLink;
    // The year is preset at the first opening only; a period chosen later survives reopening with
    // other articles.
    if (jahr == 0)
        jahr = yearOfDayNumber(g.date ? g.date : todayDayNumber());
    // The kinds' names of the firm now open.
    const Array kinds = documents_ ? documents_->formArtArray() : Array();
    // Starts at 1 to leave "Alle Arten" alone. Only the texts change; the tags in the item data
    // stay valid.
    for (int i = 1; i < filterPopup->count(); ++i)
        filterPopup->setItemText(i, kindName(kinds, int(filterPopup->itemData(i).toLongLong())));
    const bool articleMode = k_link == 0;
    bundleMemberCheck->setEnabled(articleMode);
    // In customer mode the box is shown unticked and disabled, but the stored preference is left
    // as it is and returns with the next article history.
    bundleMemberCheck->setChecked(articleMode && prefBool(kAddBundlePref, false));
    // The search typed before stays and limits the new rows too.
    changeFilter(-1);
    // changeFilter has just run the query, so data() already holds the rows for the new articles
    // or customer.
    openListbox(data());
    updateTitle();
}

// Replaces the stored rows with a fresh query. The period is not part of it, so the store holds
// rows of all dates and the display stage picks from them.
void ClArtikelHistory::calcHistory()
{
    if (!documents_)
        return;
    SalesHistoryQuery query;
    query.articleLinks = a_linkArray;
    query.customerLink = k_link;
    query.kindFilter = aktFilter;
    // Adding bundle members applies to article mode alone, whatever state the box is in.
    query.addBundleMembers = k_link == 0 && bundleMemberCheck->isChecked();
    store()->setData(buildSalesHistory(*documents_, query));
    calcDisp(1);
    scrollToTop(0);
}

void ClArtikelHistory::fillDisp()
{
    qint64 all = 0;
    for (const Value &v : data().items()) {
        const Dict row = v.toDict();
        // Counted before the period and search tests, so the total covers every row of the query:
        // with 10 rows and 4 in the period, allCount_ is 10.
        ++all;
        if (salesHistoryInPeriod(row, DayNumber(time_start), DayNumber(time_end)))
            addIfSearched(row);
    }
    allCount_ = all;
}

// The sums cover the selected rows, not all rows displayed.
void ClArtikelHistory::showInfoline()
{
    QList<Dict> rows;
    for (const qsizetype row : selectedRows())
        rows << rowRecord(row);
    const SalesHistorySums sums = salesHistorySums(rows);
    // The division by 100 drops the fraction: a quantity sum of 250 is shown as 2.
    markInfo->setText(fmt("Summe Anzahl: %ld  Nettosumme: %@   Bruttosumme: %@", sums.anzahl / 100,
                          amountText(sums.netto, QString(), true), amountText(sums.brutto, QString(), true)));
}

void ClArtikelHistory::updateTitle()
{
    setWindowTitle(fmt("%@ / Verkaufsverlauf (%@)", g.displayName, periodText(time_start, time_end, zeitraum, jahr)));
}

// ---------------------------------------------------------------- actions

void ClArtikelHistory::changeFilter(qint64 tag)
{
    aktFilter = tag;
    selectTag(filterPopup, tag);
    calcHistory();
}

void ClArtikelHistory::filter_all(QObject *)
{
    {
        // Clearing the field would emit its change signals; they are blocked and searchstring is
        // emptied by hand, so the single rebuild comes from changeFilter. The period is kept.
        const QSignalBlocker block(searchField);
        searchField->clear();
    }
    searchstring.clear();
    changeFilter(-1);
}

void ClArtikelHistory::addBundleMember(bool on)
{
    setPrefBool(kAddBundlePref, on);
    calcHistory();
}

void ClArtikelHistory::setZeitraum()
{
    if (!choosePeriod(&time_start, &time_end, &zeitraum, &jahr, false, false))
        return;
    // Rebuilding the display is enough, since the store is not limited by period. The title names
    // the period and has to follow.
    calcDisp(1);
    updateTitle();
}

void ClArtikelHistory::doubleClick(QObject *)
{
    const qsizetype row = listView()->currentIndex().row();
    const Dict r = rowRecord(row);
    if (!r || !documents_ || !openDocument)
        return;
    const qint64 link = dicLong(r, QStringLiteral("FaktLink"));
    // The link is compared again because the index is taken as a hint: it must lie in range and
    // still belong to the same document before it is opened.
    const qint64 index = documents_->faktIdxForLink(link);
    // The document may be gone since the rows were made.
    if (index < 0 || index >= documents_->count() || documents_->link(index) != link)
        return;
    openDocument(index);
}

void ClArtikelHistory::inDatei()
{
    QList<qsizetype> selected = selectedRows();
    if (selected.isEmpty()) {
        errorBox(QStringLiteral("||Bitte erst Artikel markieren"));
        return;
    }
    // Puts the rows into display order, whatever order the selection reports: 5, 2, 3 is written
    // as 2, 3, 5.
    std::sort(selected.begin(), selected.end());
    const std::optional<QString> path =
        savePanel(QStringLiteral("LastListOutputDirectory"), QStringLiteral("Ausgabe-Datei wählen"),
                  QStringLiteral("Artikel-History"), QStringLiteral("txt"), QString(), QString());
    // No path means the panel was left without a choice, and nothing is written.
    if (!path)
        return;
    QList<Dict> rows;
    for (const qsizetype row : selected)
        rows << rowRecord(row);
    writeText(salesHistoryExportText(rows, documents_ ? documents_->formArtArray() : Array()), *path, 0);
}

} // namespace orv
