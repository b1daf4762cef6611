#pragma once
// The journal ("Buchungen") and, as the same window over the other table,
// the list of recurring bookings ("Regel"): the records of the booking
// store chosen by BuchungListFilter (its rows, kept apart from the
// records), the
// columns with money and counter account, VAT and the running balance,
// the sums of the marked rows in the info line, marks in the records' mark
// bits. The journal's actions change the accounts of many bookings at
// once, copy bookings into rules, book the due rules, import bookings and
// set the period; the rules list books rules now and converts them to
// Euro. Both print through the list output. What they need of the account
// list and the output comes through the hooks below, set at start-up.

#include "bookkeeping/BuchungListFilter.h"
#include "bookkeeping/ui/ClBookkeepingList.h"

#include <functional>

class QMenu;

namespace orv {

class ClBuchungList : public ClBookkeepingList {
    Q_OBJECT
public:
    explicit ClBuchungList(BuchTable table, QWidget *parent = nullptr);
    ~ClBuchungList() override;

    BuchTable bookTable() const { return table_; }
    bool isRules() const { return table_ == BuchTable::Regeln; }
    BuchungListFilter &listFilter() { return filter_; }

    // ---- what the window asks of others ----
    // Whether the account list is shown, and opening it.
    std::function<bool()> kontenListShown;
    std::function<void()> openKontenList;
    // Switches the account list to its money (or counter) accounts.
    std::function<void(bool geld)> showKontenTab;

    // The stored sort in the header, the account items of the filter
    // pop-up, and the rows (firm start, showing again).
    void reload() override;
    void setKontoFilterItems();

    // ---- actions ----
    void newEntry(QObject *sender) override;
    void deleteEntry(QObject *sender) override;
    void duplizieren(QObject *sender) override;
    void singleClick(QMouseEvent *event) override;
    // The Option gestures as plain commands: New with the other defaults,
    // Edit marking the rows changed, the click on "Von"/"Nach".
    void newEntryOtherDefaults();
    void showKontoOfRow(qsizetype row, bool geld);
    void toggleHiddenKonten();
    void changeGegen();
    void setKontoOfMarked(qint32 kontoLink, bool geld);
    void copy2Regel();
    void setZeitraum();
    void regelBuchung();
    void jetztBuchen();
    void convEuro();
    // The menus of money and counter accounts for the marked bookings.
    void setKontenMenu(QMenu *menu, bool geld);

    // The rows stand in the filter, not in the records' display field.
    qint64 recordIndexOfRow(qsizetype row) const override;
    void saveMarks() override;

    QList<ColumnDef> tableColumns() const override;
    Dict rowRecord(qsizetype row) const override;
    QVariant objectValue(const QString &ident, qsizetype row) const override;
    QVariant cellTextColor(const QString &ident, qsizetype row) const override;
    void showInfoline() override;
    QString infoLine() const;
    QString titleText() const;
    void changeFilter(qint64 tag) override;
    void tableViewSortDescriptorsDidChange(const QString &key, bool ascending) override;
    bool validateMenuItem(const QAction *item) const override;
    bool searchTextsRead() const override { return filter_.searchTextsRead(); }

protected:
    // The booking texts and the number texts the filter's search looks at,
    // in parts until `enough`.
    void readSearchTextsNow(const std::function<bool()> &enough) override { filter_.readSearchTextsAhead(enough); }
    bool keepsSearchTexts() const override { return true; }
    // The journal's window exists from the start: its texts are read while
    // hidden too, so that a search typed as soon as it opens finds them.
    bool readsSearchTextsHidden() const override { return !isRules(); }
    // The filter reads its texts in pieces of a few thousand bookings: the
    // read after the window opened takes parts short enough that a key
    // typed meanwhile is still answered at once.
    qint64 openingReadPart_ms() const override { return 4; }
    void fillDisp() override;
    void iniToolbar() override;
    QStringList toolbarDefaultItemIdentifiers() const override;
    QStringList toolbarAllowedItemIdentifiers() const override;

private:
    void addMenuItems();
    qint64 recordCount() const override;
    void openEditor(qint64 index, qint64 dispPos, bool isNew) override;
    void setRecordsChanged(const QList<qint64> &indexes) override;
    void chooseSaldoKonto();
    void afterChange();
    bool pendingRule(qint64 index) const;

    BuchTable table_;
    BuchungListFilter filter_;
    QMenu *geldKtoMenu = nullptr;
    QMenu *gegenKtoMenu = nullptr;
};

} // namespace orv
