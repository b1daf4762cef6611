/*
 * Shows the sums from calcReceivables as a table of read-only amounts, net and gross side by side,
 * in a modal dialog. The constructor builds the grid once; openForderungen then recomputes the
 * figures from the store before it runs the dialog, so a dialog that is opened again shows current
 * amounts.
 */
#include "documents/ui/ClForderungen.h"

#include "core/money/AmountText.h"
#include "core/money/Currency.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

namespace orv {

ClForderungen::ClForderungen(ClFaktur *store, QWidget *parent)
    : ClDialog(QStringLiteral("Forderungen"), parent), store_(store)
{
    setWindowTitle(QStringLiteral("Forderungen / Verbindlichkeiten"));
    dropInputAtStop(QStringLiteral("zeigt nur Zahlen"));
    cancelButton->hide();
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Netto"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Brutto"), this), 0, 2);
    int row = 1;
    // Fills the two member pointers by reference, which is how fillFields reaches the fields
    // later. The row counter moves on in the last addWidget, so label, net and gross share one
    // grid row; row 0 holds the headings.
    const auto add = [&](const QString &title, const QString &name, QLineEdit *&net, QLineEdit *&gross) {
        net = new QLineEdit(this);
        net->setObjectName(name + QStringLiteral("NettoField"));
        gross = new QLineEdit(this);
        gross->setObjectName(name + QStringLiteral("BruttoField"));
        for (QLineEdit *f : {net, gross}) {
            f->setReadOnly(true);
            f->setAlignment(Qt::AlignRight);
        }
        grid->addWidget(new QLabel(title, this), row, 0);
        grid->addWidget(net, row, 1);
        grid->addWidget(gross, row++, 2);
    };
    add(QStringLiteral("Lieferscheine"), QStringLiteral("lief"), liefNettoField, liefBruttoField);
    add(QStringLiteral("Rechnungen"), QStringLiteral("rech"), rechNettoField, rechBruttoField);
    add(QStringLiteral("Mahnungen"), QStringLiteral("mahn"), mahnNettoField, mahnBruttoField);
    add(QStringLiteral("Forderungen"), QStringLiteral("forderung"), forderungNettoField, forderungBruttoField);
    add(QStringLiteral("Bestellungen"), QStringLiteral("bestell"), bestellNettoField, bestellBruttoField);
    add(QStringLiteral("Gutschriften"), QStringLiteral("gut"), gutNettoField, gutBruttoField);
    add(QStringLiteral("Verbindlichkeiten"), QStringLiteral("verbindlichkeiten"), verbindlichkeitenNettoField,
        verbindlichkeitenBruttoField);
    add(QStringLiteral("Differenz"), QStringLiteral("differenz"), differenzNettoField, differenzBruttoField);
    fields()->addLayout(grid);
}

void ClForderungen::fillFields()
{
    const Receivables r = calcReceivables(*store_);
    const auto show = [](QLineEdit *net, QLineEdit *gross, const NetGross &v) {
        net->setText(amountText(v.netto, QString(), true));
        gross->setText(amountText(v.brutto, QString(), true));
    };
    show(liefNettoField, liefBruttoField, r.lieferscheine);
    show(rechNettoField, rechBruttoField, r.rechnungen);
    show(mahnNettoField, mahnBruttoField, r.mahnungen);
    show(forderungNettoField, forderungBruttoField, r.forderungen());
    show(bestellNettoField, bestellBruttoField, r.bestellungen);
    show(gutNettoField, gutBruttoField, r.gutschriften);
    show(verbindlichkeitenNettoField, verbindlichkeitenBruttoField, r.verbindlichkeiten());
    show(differenzNettoField, differenzBruttoField, r.differenz());
    // The net difference alone decides the colour of both fields. Each field starts from the
    // dialog's palette and not from its own last one; otherwise the red of a negative run would
    // stay after a later run with a net of 0 or more.
    const bool negative = r.differenz().netto < 0;
    for (QLineEdit *f : {differenzNettoField, differenzBruttoField}) {
        QPalette p = palette();
        if (negative)
            p.setColor(QPalette::Text, Qt::red);
        f->setPalette(p);
    }
    // Replaces the constructor's title, because the currency symbol depends on the firm's setting
    // at the time of filling.
    setWindowTitle(QStringLiteral("Forderungen / Verbindlichkeiten in %1").arg(currencySymbol(firmIsEuro())));
}

void ClForderungen::openForderungen()
{
    fillFields();
    openDialog(true);
}

} // namespace orv
