#pragma once
// The sale-price rows of one article ("VkArray") in a list: the five
// general prices VK1 to VK5 with their quantity scales, then any number of
// rows that give one customer or one contact group its own price. The
// customer cell is a pop-up whose items name contacts and groups by Link
// (PriceRowChoices.h). The margin of the selected row against the purchase
// price is shown and can be entered as amount or percent. The first five
// rows can neither take a customer nor be moved. Opened by the article
// editor's customer-price button.

#include "articles/PriceRowChoices.h"
#include "core/money/Money.h"
#include "framework/ui/ClListbox.h"

class QLabel;
class QLineEdit;

namespace orv {

class ClPreisListbox : public ClListbox {
    Q_OBJECT
public:
    explicit ClPreisListbox(QWidget *parent = nullptr);

    QLabel *spanneTxt = nullptr;
    QLineEdit *spanneEuroField = nullptr;
    QLineEdit *spanneProzField = nullptr;

    // Runs the list modally on the article's price rows (at least five);
    // true when anything was changed.
    bool openPreisBox(const Dict &article, qint64 max);
    // Prepares the rows and the customer items without running the list
    // (openPreisBox does this first).
    void preparePreisBox(const Dict &article);

    const QList<PriceRowChoice> &choices() const { return choices_; }
    Dict artklDic() const { return artikel_; }

    // The margin of the selected row; entering it as amount or percent.
    void calcGewinnspanne();
    void changeGewinnspanne(bool fromPercent);

    QList<ColumnDef> tableColumns() const override;
    QVariant objectValue(const QString &ident, qsizetype row) const override;
    bool shouldEditTableColumn(const QString &ident, qsizetype row) const override;
    bool setObjectValue(const QString &ident, qsizetype row, const QVariant &value) override;
    QMimeData *rowsMimeData(const QList<qsizetype> &rows) const override;
    bool dropRows(const QMimeData *data, qsizetype row) override;

private:
    Amount netOfRow(qsizetype row) const;
    Amount rowEk(qsizetype row) const;
    qsizetype selectedRow() const;

    Dict artikel_;
    QList<PriceRowChoice> choices_;
    bool noCalc_ = false;
};

} // namespace orv
