/*
 * Builds the window for one deposit's year rows and fills it. A choice in the pop-up or a caller's
 * changeWKN leads to calcPerformance, which computes the deposits in one go, keeps the rows of the
 * one whose Link is chosen in rows_ and has showRows write them. The header and columnIdents are
 * both made from kPerformanceColumns, while showRows fills its cells by position, so the two must
 * keep the same order. An empty pop-up is filled before its choice is read.
 */
#include "bookkeeping/ui/ClPerformance.h"

#include "bookkeeping/ClKonto.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/text/Format.h"
#include "core/ui/ColorConvert.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orv {

namespace {

// The ident is read as Latin-1 and the title as UTF-8, so an umlaut as in "Gebühren" belongs in
// the title and not in the ident.
struct PerformanceColumn {
    const char *ident;
    const char *title;
};
// The order is binding: showRows appends its cell texts in this sequence and takes the last four
// columns for the performance over 1, 3, 10 and 15 years. A new column needs its text at the same
// place there, and must stand before "Jahr1".
const PerformanceColumn kPerformanceColumns[] = {
    {"Year", "Jahr"},
    {"Anteile", "Anteile"},
    {"Kurs", "Kurs"},
    {"Wert", "Wert"},
    {"Dividende", "Dividende"},
    {"Gebuehren", "Gebühren"},
    {"GesamtProz", "Gesamt %"},
    {"WertDivid", "Wert + Div."},
    {"SumDividende", "Summe Div."},
    {"DivSumAnteile", "Div.-Anteile ges."},
    {"DivAnteile", "Div.-Anteile"},
    {"WertDivAcc", "Wert thesauriert"},
    {"DivProz", "Div. %"},
    {"DivSumProz", "Summe Div. %"},
    {"Jahr1", "1 Jahr %"},
    {"Jahr3", "3 Jahre %"},
    {"Jahr10", "10 Jahre %"},
    {"Jahr15", "15 Jahre %"},
};

QString twoDecimals(double v) { return g.numberFormatter.toString(v, 'f', 2); }

} // namespace

ClPerformance::ClPerformance(QWidget *parent) : ClMyWindow(parent)
{
    setObjectName(QStringLiteral("Performance"));
    closeOnEscape();
    setWindowTitle(fmt("%@ %@ / Performance", g.displayName, versionString(g.progVersion, g.betaBuild)));
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    auto *top = new QHBoxLayout();
    top->addWidget(new QLabel(QStringLiteral("Depot:"), central));
    filterPopup = new QComboBox(central);
    filterPopup->setObjectName(QStringLiteral("FilterPopup"));
    filterPopup->setToolTip(QStringLiteral("Depot wählen"));
    top->addWidget(filterPopup, 1);
    layout->addLayout(top);
    table = new QTableWidget(0, int(std::size(kPerformanceColumns)), central);
    table->setObjectName(QStringLiteral("performanceTable"));
    QStringList titles;
    for (const PerformanceColumn &c : kPerformanceColumns)
        titles << QString::fromUtf8(c.title);
    table->setHorizontalHeaderLabels(titles);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(table);
    setCentralWidget(central);
    // QComboBox sends activated on a user's choice and not on setCurrentIndex, so the
    // setCurrentIndex in changeWKN does not come back here.
    connect(filterPopup, &QComboBox::activated, this,
            [this](int at) { changeWKN(filterPopup->itemData(at).toLongLong()); });
    resize(1100, 400);
}

ClPerformance::~ClPerformance() = default;

QStringList ClPerformance::columnIdents()
{
    QStringList idents;
    for (const PerformanceColumn &c : kPerformanceColumns)
        idents << QString::fromLatin1(c.ident);
    return idents;
}

// Rebuilds the pop-up from scratch. Each item carries the account's Link as its data, which is
// what changeWKN searches for and calcPerformance compares.
void ClPerformance::setPerfMenu()
{
    const ClKonto &k = *ClKonto::adr4c();
    filterPopup->clear();
    for (const qint64 depot : performanceDepots()) {
        const Dict d = k.kontoDic(depot);
        filterPopup->addItem(dicString(d, QStringLiteral("Name")), qint64(k.konto(depot).ktoLink()));
        // The deposit's name takes the account's colour, but just when the stored value really is
        // a colour; otherwise the item keeps the default text colour.
        if (const Value c = d.value(QStringLiteral("Color")); c.kind() == Value::Kind::Color)
            filterPopup->setItemData(filterPopup->count() - 1, toQColor(c.toColor()), Qt::ForegroundRole);
    }
}

// A Link that is not in the pop-up leaves the present choice as it is; the figures are computed
// again either way.
void ClPerformance::changeWKN(qint64 link)
{
    if (const int at = filterPopup->findData(link); at >= 0)
        filterPopup->setCurrentIndex(at);
    calcPerformance();
}

bool ClPerformance::calcPerformance()
{
    // Must come before currentData is read below: the first item added to an empty combo box
    // becomes the current one, so there is a choice without a click. A filled pop-up is left
    // alone, which keeps the user's choice.
    if (filterPopup->count() == 0)
        setPerfMenu();
    QList<std::pair<qint64, QList<PerformanceRow>>> tables;
    // On failure rows_ and the table keep what they showed before.
    if (!orv::calcPerformance(&tables))
        return false;
    const ClKonto &k = *ClKonto::adr4c();
    const qint64 chosen = filterPopup->currentData().toLongLong();
    // Cleared first, so that a choice without a computed deposit gives an empty table and not the
    // previous deposit's rows.
    rows_.clear();
    for (const auto &[depot, rows] : tables)
        if (k.konto(depot).ktoLink() == chosen)
            rows_ = rows;
    showRows();
    return true;
}

void ClPerformance::showRows()
{
    table->setRowCount(int(rows_.size()));
    for (int r = 0; r < rows_.size(); ++r) {
        const PerformanceRow &row = rows_[r];
        QStringList cells;
        // A start row has one text; the loop below fills its other 17 columns with empty cells.
        if (row.start) {
            cells << QStringLiteral("Start");
        } else {
            // A period without a figure stays blank, so it can't be mistaken for a performance of
            // 0.
            const auto percent = [](const std::optional<double> &v) {
                return v ? g.numberFormatter.toString(*v, 'f', 1) : QString();
            };
            cells << QString::number(row.year) << g.numberFormatter.toString(row.anteile, 'f', 3)
                  << twoDecimals(row.kurs) << twoDecimals(row.wert) << twoDecimals(row.dividende)
                  << twoDecimals(row.gebuehren) << (row.gesamtProz ? twoDecimals(*row.gesamtProz) : QString())
                  << twoDecimals(row.wertDivid) << twoDecimals(row.sumDividende) << twoDecimals(row.divSumAnteile)
                  << twoDecimals(row.divAnteile) << twoDecimals(row.wertDivAcc) << twoDecimals(row.divProz)
                  << twoDecimals(row.divSumProz) << percent(row.jahr1) << percent(row.jahr3) << percent(row.jahr10)
                  << percent(row.jahr15);
        }
        // In the order of the last four columns: with 18 columns, column 14 reads signs[0] (jahr1)
        // and column 17 reads signs[3] (jahr15). A missing value counts as 0 and is not red.
        const std::optional<double> signs[] = {row.jahr1, row.jahr3, row.jahr10, row.jahr15};
        for (int c = 0; c < table->columnCount(); ++c) {
            auto *item = new QTableWidgetItem(c < cells.size() ? cells[c] : QString());
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The performance columns show losses in red.
            if (c >= table->columnCount() - 4 && signs[c - (table->columnCount() - 4)].value_or(0) < 0)
                item->setForeground(Qt::red);
            // The table takes ownership of the item and deletes the one that was in the cell
            // before.
            table->setItem(r, c, item);
        }
    }
}

} // namespace orv
