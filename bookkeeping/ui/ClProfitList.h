#pragma once
// The account groups with the period's tax and profit figures
// ("Kontengruppen / Steuer- & Gewinnberechnung"): the group list (money
// groups with their balances, counter groups with their business and
// private shares), beside it assets, liabilities, net worth, gross income
// and expenses, profit, VAT collected, input VAT, VAT payable and the VAT
// table of the seven rates. New, edit and delete go through the group
// editor; the five statements are printed or written as text from the
// action menu. What the window needs of the account list and the journal
// comes through the hook below, set at start-up.

#include "bookkeeping/output/ProfitStatements.h"
#include "bookkeeping/ui/BookkeepingOutput.h"
#include "bookkeeping/ClProfit.h"
#include "bookkeeping/ui/ClFixedTableList.h"

#include <functional>

class QCheckBox;
class QLabel;
class QTableWidget;

namespace orv {

class ClProfitList : public ClFixedTableList<ClProfit> {
    Q_OBJECT
public:
    explicit ClProfitList(QWidget *parent = nullptr);
    ~ClProfitList() override;

    // Whether the account list or the journal is shown: only then does
    // the Option click mark the accounts of a group.
    std::function<bool()> kontenListsShown;
    // After the accounts of a group were marked (the Option click): the
    // account list and the journal on the marked accounts, where shown.
    std::function<void()> kontenMarked;

    // The check box, the stored sort, the figures and the rows.
    void reload() override;
    // The figures beside the list and the VAT table.
    void drawValues();

    // ---- actions ----
    void newEntry(QObject *sender) override;
    void deleteEntry(QObject *sender) override;
    void singleClick(QMouseEvent *event) override;
    void changeColor(const std::optional<QColor> &color) override;
    void setInaktiv();
    void showInaktive();
    void zeitraum();
    // One statement by its code: placed, then printed or written as text.
    BookkeepingOutput::Result printKonten(quint32 code);
    void print(QObject *sender) override;

    QList<ColumnDef> tableColumns() const override;
    QVariant objectValue(const QString &ident, qsizetype row) const override;
    QVariant cellTextColor(const QString &ident, qsizetype row) const override;
    void showInfoline() override;
    QString infoLine() const;
    QString titleText() const;
    void tableViewSortDescriptorsDidChange(const QString &key, bool ascending) override;
    bool validateMenuItem(const QAction *item) const override;

    // ---- outlets ----
    QCheckBox *showInaktiveBut = nullptr;
    QLabel *aktiva = nullptr, *passiva = nullptr, *vermoegen = nullptr;
    QLabel *einnahmen = nullptr, *ausgaben = nullptr, *gewinn = nullptr;
    QLabel *mwst_einText = nullptr, *mwst_ausText = nullptr, *umstText = nullptr;
    // Shown while revenue bookings carry a VAT rate the firm does not have.
    QLabel *mwstWarnung = nullptr;
    QTableWidget *mwstTable = nullptr;
    BookkeepingOutput output;

protected:
    void fillDisp() override;
    void iniToolbar() override;
    QStringList toolbarDefaultItemIdentifiers() const override;

private:
    void addMenuItems();
    void buildPanel();
    void openEditor(qint64 index, qint64 dispPos, bool isNew) override;
    void afterChange();

    QWidget *inaktiveBox_ = nullptr;
};

} // namespace orv
