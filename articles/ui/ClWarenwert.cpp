/*
 * Shows four stock totals as read-only figures. The constructor builds the labels once;
 * openWarenwert computes the totals from the list, fills the labels and then runs the dialog.
 * Nothing is kept between runs except the labels, which are all set anew each time.
 */
#include "articles/ui/ClWarenwert.h"

#include "articles/MassPrices.h"
#include "articles/ui/ClArtikelWindow.h"
#include "core/money/AmountText.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv {

ClWarenwert::ClWarenwert(ClArtikelWindow *list, QWidget *parent)
    : ClDialog(QStringLiteral("Warenwert"), parent), list_(list)
{
    setWindowTitle(QStringLiteral("Warenwert"));
    dropInputAtStop(QStringLiteral("zeigt nur Zahlen"));
    auto *form = new QFormLayout;
    // Adds one titled row to the form and returns its value label, right-aligned so that the
    // amounts line up.
    auto amount = [this, form](const QString &title, const QString &name) {
        auto *label = new QLabel(this);
        label->setObjectName(name);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        form->addRow(title, label);
        return label;
    };
    ekNettoTxt = amount(QStringLiteral("Einkaufswert netto:"), QStringLiteral("ekNettoTxt"));
    ekBruttoTxt = amount(QStringLiteral("Einkaufswert brutto:"), QStringLiteral("ekBruttoTxt"));
    vk1NettoTxt = amount(QStringLiteral("Verkaufswert (VK1) netto:"), QStringLiteral("vk1NettoTxt"));
    vk1BruttoTxt = amount(QStringLiteral("Verkaufswert (VK1) brutto:"), QStringLiteral("vk1BruttoTxt"));
    fields()->addLayout(form);
    negativTxt = new QLabel(QStringLiteral("Artikel mit negativem Bestand sind markiert; sie zählen nicht mit."), this);
    negativTxt->setObjectName(QStringLiteral("negativTxt"));
    negativTxt->setWordWrap(true);
    fields()->addWidget(negativTxt);
    cancelButton->hide();
}

int ClWarenwert::openWarenwert()
{
    // Computed once per opening, so the figures do not follow later stock changes.
    const StockValue v = stockValue(list_->disp());
    // An empty field for nothing, as the amount fields show 0.
    const auto show = [](QLabel *label, Amount a) { label->setText(a ? amountText(a, QString(), true) : QString()); };
    show(ekNettoTxt, v.ekNetto);
    show(ekBruttoTxt, v.ekBrutto);
    show(vk1NettoTxt, v.vkNetto);
    show(vk1BruttoTxt, v.vkBrutto);
    // Set both ways, because an earlier run may have left the notice showing.
    negativTxt->setVisible(v.negative);
    // Cleared before the dialog runs, as it works without a record.
    aktDic = Dict();
    return openDialog(true);
}

} // namespace orv
