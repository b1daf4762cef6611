#pragma once
// The chart of accounts ("Konten"): the money accounts or the counter
// accounts (the filter's two tabs, kept as "ShowGeldkonten") with their
// balances and period figures, the sums of the marked accounts in the info
// line, marks in the records' mark bits. New, duplicate and edit open the
// account editor; delete refuses accounts that bookings or rules still
// use; accounts get a colour, go inactive, go into a group (the "Gruppe"
// menu, rebuilt each time it opens) and move by drag in the user's order
// while the list is sorted by position. What the window needs of the
// journal and the output comes through the hooks below, set at start-up.

#include "bookkeeping/ui/BookkeepingOutput.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/ui/ClFixedTableList.h"
#include "core/money/Money.h"

#include <QPointer>
#include <functional>

class QCheckBox;
class QMenu;

namespace orv {

class ClPerformance;

class ClKontoList : public ClFixedTableList<ClKonto> {
    Q_OBJECT
public:
    explicit ClKontoList(QWidget *parent = nullptr);
    ~ClKontoList() override;

    // ---- what the window asks of others ----
    // The journal on the bookings of the marked accounts.
    std::function<void()> showBuchungenOfMarked;
    // After accounts changed: the journal's account items and rows.
    std::function<void()> kontenChanged;
    // After the marks changed: the lists that show the marked accounts' bookings.
    std::function<void()> markedKontenChanged;

    // The tab, the check boxes, the stored sort and the rows (firm start,
    // showing again).
    void reload() override;
    bool geldTab() const;
    // The sum the share column divides by.
    Amount dispSum() const { return dispSum_; }

    // ---- actions ----
    void newEntry(QObject *sender) override;
    void deleteEntry(QObject *sender) override;
    void duplizieren(QObject *sender) override;
    void singleClick(QMouseEvent *event) override;
    void changeColor(const std::optional<QColor> &color) override;
    void setInaktiv();
    void showBrutto();
    // The household bookings halved in the displays and sums, or whole again.
    void toggleBruttoHaushalt();
    void showInaktive();
    void zeitraum();
    void setKontengruppe(qint64 groupIndex);
    void toggleHiddenKonten();
    // The account outputs by mode (the list formats of "Formate/Konten", 7
    // the day journal of account 1000): 0 done or cancelled, -1 when the
    // format or the file was not there.
    int printListe(int mode);
    // The bookings of the marked accounts of the tab (modes 3 and 4).
    int printBuchungen();
    // The day journal: the period dialog on today, then the output.
    int printTagesjournal();
    // The yearly table of the marked accounts as a tab-separated file.
    void exportTabelle();
    // The performance window of the securities deposits.
    void openPerformance();
    ClPerformance *performance() const;
    BookkeepingOutput output;

    // The group menu's entries for the present tab.
    void fillGroupMenu(QMenu *menu);
    // The group editor on the first marked account's group, or on a new group.
    void editKontengruppe();
    void newKontengruppe();

    QList<ColumnDef> tableColumns() const override;
    QVariant objectValue(const QString &ident, qsizetype row) const override;
    QVariant cellTextColor(const QString &ident, qsizetype row) const override;
    void showInfoline() override;
    QString infoLine() const;
    QString titleText() const;
    void changeFilter(qint64 tag) override;
    void tableViewSortDescriptorsDidChange(const QString &key, bool ascending) override;
    bool validateMenuItem(const QAction *item) const override;
    bool dropRows(const QMimeData *data, qsizetype row) override;

    QCheckBox *showBruttoBut = nullptr;
    QCheckBox *showInaktiveBut = nullptr;
    QMenu *groupMenu = nullptr;

protected:
    void fillDisp() override;
    void iniToolbar() override;
    QStringList toolbarDefaultItemIdentifiers() const override;

private:
    void addMenuItems();
    void openEditor(qint64 index, qint64 dispPos, bool isNew) override;
    void afterChange();
    Amount rowAmount(qint64 index) const;

    Amount dispSum_ = 0;
    QWidget *checkBoxes_ = nullptr;
    QPointer<ClPerformance> performance_;
};

} // namespace orv
