/*
 * Edits the sale prices of one article as table rows whose position counts: rows 0 to 4 are VK1 to
 * VK5, later ones belong to customers or groups. A row holds a single price under kPreis, and the
 * article's kNetto flag says whether it is net or gross; the other side is worked out for display
 * and converted back on entry. preparePreisBox has to run first, since it sets the article and the
 * choices that the cell methods and the delegate read. Cell edits and margin entry both write into
 * the row record, mark the list changed and redraw; selecting a row refreshes the margin fields.
 */
#include "articles/ui/ClPreisListbox.h"

#include "articles/ArtikelRecord.h"
#include "articles/PriceLookup.h"
#include "core/boxes/Boxes.h"
#include "core/log/Protocol.h"
#include "core/money/AmountText.h"
#include "core/money/VatTable.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/text/DecimalText.h"
#include "core/text/Format.h"
#include "core/ui/MoneyFields.h"
#include "framework/RecordStore.h"
#include "framework/ui/ClTableView.h"
#include "framework/ui/ListTableModel.h"
#include "framework/ui/TypedNumberField.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace orv {

namespace {

// Serves both as the column's ident and as the key under which the row keeps the Link of its
// contact or group.
const QString kPriceCustomer = artkey::kKundenId;
// Only a column ident here: the same key read from the article is the yes/no flag for net prices.
// Neither price column has a value of its own in the row; both are derived from kPreis.
const QString kPriceNet = artkey::kNetto;
const QString kPriceGross = QStringLiteral("Brutto");

// The customer cell: a combo box of the list's items; the value handed to
// the list is the chosen item's id (a Link), never its position.
class CustomerDelegate : public QStyledItemDelegate {
public:
    // The list is also the QObject parent and so deletes the delegate; setItemDelegateForColumn
    // does not take ownership.
    CustomerDelegate(ClPreisListbox *list) : QStyledItemDelegate(list), list_(list) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("kundenPopup"));
        for (const PriceRowChoice &c : list_->choices())
            combo->addItem(c.title, c.id);
        return combo;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const Dict row = list_->rowRecord(index.row());
        // The cast holds because createEditor makes nothing but combo boxes. The position is
        // looked up from the stored Link in the same choices that filled the combo, so both must
        // keep the same order.
        static_cast<QComboBox *>(editor)->setCurrentIndex(
            priceRowChoiceIndex(list_->choices(), dicLong(row, kPriceCustomer)));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QComboBox *>(editor)->currentData(), Qt::EditRole);
    }

private:
    ClPreisListbox *list_;
};

} // namespace

ClPreisListbox::ClPreisListbox(QWidget *parent) : ClListbox(QStringLiteral("PreisBox"), parent)
{
    setWindowTitle(QStringLiteral("Preise"));
    // Sorting would break the meaning of the positions: rows 0 to 4 are the general prices and row
    // 0 has no quantity.
    noSort = true;
    awakeFromNib();
    // The margin row under the table.
    auto *bar = new QWidget(centralWidget());
    auto *margin = new QHBoxLayout(bar);
    margin->setContentsMargins(0, 0, 0, 0);
    spanneTxt = new QLabel(QStringLiteral("Gewinnspanne:"), bar);
    spanneTxt->setObjectName(QStringLiteral("spanneTxt"));
    spanneEuroField = new QLineEdit(bar);
    spanneEuroField->setObjectName(QStringLiteral("spanneEuroField"));
    spanneProzField = new QLineEdit(bar);
    spanneProzField->setObjectName(QStringLiteral("spanneProzField"));
    margin->addWidget(spanneTxt);
    margin->addWidget(spanneEuroField);
    margin->addWidget(spanneProzField);
    margin->addWidget(new QLabel(QStringLiteral("%"), bar));
    if (auto *box = qobject_cast<QBoxLayout *>(centralWidget()->layout()))
        box->addWidget(bar);
    tableview->setItemDelegateForColumn(model()->columnOf(kPriceCustomer), new CustomerDelegate(this));
    // editingFinished comes on Return and also when the field loses focus, so leaving a margin
    // field applies its content to the price.
    connect(spanneEuroField, &QLineEdit::editingFinished, this, [this] { changeGewinnspanne(false); });
    connect(spanneProzField, &QLineEdit::editingFinished, this, [this] { changeGewinnspanne(true); });
    // Qt gives a view a new selection model with every setModel, so this connection lasts only as
    // long as the table keeps its present model.
    connect(tableview->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { calcGewinnspanne(); });
}

QList<ColumnDef> ClPreisListbox::tableColumns() const
{
    return {{QStringLiteral("Name"), QStringLiteral("Name"), true, 120},
            {kPriceCustomer, QStringLiteral("Kunde/Gruppe"), true, 180},
            {kPriceNet, QStringLiteral("Netto"), true, 90},
            {kPriceGross, QStringLiteral("Brutto"), true, 90},
            {QStringLiteral("Anzahl"), QStringLiteral("ab Menge"), true, 80},
            {artkey::kVkRabatt, QStringLiteral("Rabatt %"), true, 70}};
}

void ClPreisListbox::preparePreisBox(const Dict &article)
{
    protocolLog("openPreisBox");
    artikel_ = article;
    const Array rows = dicArray(article, artkey::kVkArray);
    // An article with two prices gets three empty rows, so that VK1 to VK5 can all be shown and
    // edited. The choices are built after this, from the padded rows.
    while (rows.count() < 5)
        rows.append(Value(Dict::make()));
    choices_ = priceRowChoices(rows);
    store()->setData(rows);
}

bool ClPreisListbox::openPreisBox(const Dict &article, qint64)
{
    preparePreisBox(article);
    openListbox(dicArray(article, artkey::kVkArray));
    // The answer is the changed flag set by the edits, not the way the list was closed.
    return listChanged();
}

// The net price is what margins are measured on, so a price stored gross is first reduced by the
// article's VAT rate.
Amount ClPreisListbox::netOfRow(qsizetype row) const
{
    const Amount price = dicLong(rowRecord(row), artkey::kPreis);
    return dicBool(artikel_, artkey::kNetto) ? price : netFromGross(price, articleVatRate(artikel_));
}

QVariant ClPreisListbox::objectValue(const QString &ident, qsizetype row) const
{
    const Dict r = rowRecord(row);
    if (!r)
        return {};
    if (ident == QLatin1String("Name")) {
        const QString name = dicString(r, QStringLiteral("Name"));
        // The default title is for display only and is not written to the row; row 0 without a
        // name shows as "VK 1". Later rows without a name stay blank.
        return row < 5 && name.isEmpty() ? fmt("VK %ld", qint64(row + 1)) : name;
    }
    if (ident == kPriceCustomer)
        return choices_.value(priceRowChoiceIndex(choices_, dicLong(r, kPriceCustomer))).title;
    const VatRate rate = articleVatRate(artikel_);
    if (ident == kPriceNet)
        return amountText(netOfRow(row), QString(), true);
    if (ident == kPriceGross) {
        const Amount price = dicLong(r, artkey::kPreis);
        return amountText(dicBool(artikel_, artkey::kNetto) ? grossFromNet(price, rate) : price, QString(), true);
    }
    // Quantities are kept in hundredths: 250 shows as 2.5. Row 0 applies from the first piece, so
    // its cell stays empty and shouldEditTableColumn locks it.
    if (ident == QLatin1String("Anzahl"))
        return row == 0 ? QString() : decimalText(double(dicLong(r, artkey::kAnzahl)) / 100.0);
    if (ident == artkey::kVkRabatt)
        return decimalText(dicDouble(r, artkey::kVkRabatt));
    return ClListbox::objectValue(ident, row);
}

bool ClPreisListbox::shouldEditTableColumn(const QString &ident, qsizetype row) const
{
    if (ident == QLatin1String("Anzahl") && row == 0)
        return false;
    return true;
}

// Returns false when the value is refused or cannot be read, leaving the row as it was. The row
// record is a shared handle, so the setters below change the list's own row although r is const.
bool ClPreisListbox::setObjectValue(const QString &ident, qsizetype row, const QVariant &value)
{
    const Dict r = rowRecord(row);
    if (!r)
        return false;
    const VatRate rate = articleVatRate(artikel_);
    const bool net = dicBool(artikel_, artkey::kNetto);
    if (ident == kPriceCustomer) {
        // The row number goes along because whether a customer may be set depends on the position;
        // a non-empty text is the reason for refusal.
        if (const QString refusal = assignPriceRowChoice(r, row, value.toLongLong()); !refusal.isEmpty()) {
            errorBox(refusal);
            return false;
        }
    } else if (ident == kPriceNet || ident == kPriceGross) {
        const std::optional<Amount> amount = typedCellHundredths(value, TypedNumberKind::TwoDecimals);
        if (!amount)
            return false;
        const bool enteredNet = ident == kPriceNet;
        // A cell passed through with Tab hands back what it showed: the
        // price stays as stored, not rebuilt from the other side's rounding.
        const Amount stored = dicLong(r, artkey::kPreis);
        // Example at 19 % with rounding to the cent: a stored gross of 1.03 shows net 0.87, which
        // would convert back to 1.04. Comparing with the shown value avoids this drift and also
        // leaves the changed flag alone.
        const Amount shown =
            enteredNet == net ? stored : (net ? grossFromNet(stored, rate) : netFromGross(stored, rate));
        if (*amount == shown)
            return true;
        setDicLong(r, artkey::kPreis,
                   enteredNet == net ? *amount : (net ? netFromGross(*amount, rate) : grossFromNet(*amount, rate)));
    } else if (ident == QLatin1String("Anzahl")) {
        const std::optional<Quantity> quantity = typedCellHundredths(value, TypedNumberKind::Quantities);
        if (!quantity)
            return false;
        setDicLong(r, artkey::kAnzahl, *quantity);
    } else if (ident == artkey::kVkRabatt) {
        const std::optional<qint64> percent = typedCellHundredths(value, TypedNumberKind::Percent);
        if (!percent)
            return false;
        // The typed percent arrives in hundredths but is stored as a plain number: 1250 becomes
        // 12.5.
        setDicDouble(r, artkey::kVkRabatt, double(*percent) / 100.0);
    } else {
        return ClListbox::setObjectValue(ident, row, value);
    }
    setListChanged(true);
    redrawTable();
    calcGewinnspanne();
    return true;
}

qsizetype ClPreisListbox::selectedRow() const
{
    const QList<qsizetype> rows = selectedRows();
    return rows.isEmpty() ? -1 : rows.first();
}

// The purchase price for the quantity at which this row starts, so a row from 100 pieces is
// measured against the purchase price for 100. A price unit of 0 counts as 1.
Amount ClPreisListbox::rowEk(qsizetype row) const
{
    qint64 u = dicLong(artikel_, artkey::kPreiseinheit);
    if (u == 0)
        u = 1;
    const bool euro = dicBool(artikel_, artkey::kEuro);
    // A row from no quantity (the first, a customer's) is priced from the first piece.
    const Quantity scale = qMax<Quantity>(dicLong(rowRecord(row), artkey::kAnzahl), kOnePiece);
    return applyLiefFaktor(artikel_, calcEkNetto(artikel_, euro, -1, scale, double(u)));
}

void ClPreisListbox::calcGewinnspanne()
{
    const qsizetype row = selectedRow();
    if (row < 0)
        return;
    // While this is set, changeGewinnspanne returns at once, so figures written here are not taken
    // as entries.
    noCalc_ = true;
    spanneTxt->setText(fmt("Gewinnspanne Pos %ld:", qint64(row + 1)));
    const Amount net = netOfRow(row);
    const Amount ek = rowEk(row);
    const Amount margin = net - ek;
    if (net == 0)
        spanneEuroField->clear();
    else
        setFieldAmount(spanneEuroField, margin);
    // The preference picks the base. With purchase 80.00 and net 100.00 the margin is 20.00: 20 %
    // of the sale price, or 25 % of the purchase price. A base of 0 leaves the field empty instead
    // of dividing by it.
    const Amount base = prefBool(QStringLiteral("GewinnProzAufEK"), false) ? ek : net;
    spanneProzField->setText(base == 0 ? QString() : decimalText(double(margin) * 100.0 / double(base)));
    noCalc_ = false;
}

void ClPreisListbox::changeGewinnspanne(bool fromPercent)
{
    QLineEdit *sender = fromPercent ? spanneProzField : spanneEuroField;
    // An empty field is no entry; it does not mean a margin of 0, which would set the price to the
    // purchase price.
    if (sender->text().isEmpty() || noCalc_)
        return;
    const qsizetype row = selectedRow();
    if (row < 0) {
        errorBox(QStringLiteral("Bitte eine Preis-Reihe markieren"));
        return;
    }
    const bool onEk = prefBool(QStringLiteral("GewinnProzAufEK"), false);
    const Amount ek = rowEk(row);
    Amount margin;
    if (fromPercent) {
        double p = parseDecimal(spanneProzField->text()) / 100.0;
        // A margin on the sale price reaches 100 % only with a purchase price of 0; from there on,
        // the division below would hit zero or turn negative. The entry is therefore capped at
        // 99.99 %.
        if (!onEk && p >= 1.0) {
            errorBox(QStringLiteral("||Der Gewinn auf den VK-Preis muss < 100% sein"));
            spanneProzField->setText(decimalText(99.99));
            p = 0.9999;
        }
        // Turns a share of the sale price into a share of the purchase price: 20 % gives 0.2 / 0.8
        // = 0.25, so a purchase price of 80.00 yields a margin of 20.00 and a net price of 100.00.
        if (!onEk)
            p = p / (1.0 - p);
        margin = cutToInteger(p * double(ek));
    } else {
        margin = fieldAmount(spanneEuroField);
    }
    const Amount net = ek + margin;
    // The new net price is stored on the side the article uses, gross if kNetto is off.
    setDicLong(rowRecord(row), artkey::kPreis,
               dicBool(artikel_, artkey::kNetto) ? net : grossFromNet(net, articleVatRate(artikel_)));
    setListChanged(true);
    redrawTable();
    noCalc_ = true;
    // Only the other margin field is recomputed; the one just typed in keeps its text.
    if (fromPercent) {
        if (margin == 0 || net == 0)
            spanneEuroField->clear();
        else
            setFieldAmount(spanneEuroField, margin);
    } else {
        const Amount base = onEk ? ek : net;
        spanneProzField->setText(base == 0 ? QString() : decimalText(double(margin) * 100.0 / double(base)));
    }
    noCalc_ = false;
}

QMimeData *ClPreisListbox::rowsMimeData(const QList<qsizetype> &rows) const
{
    // Looks at the first entry alone and so relies on the rows coming in ascending order.
    if (!rows.isEmpty() && rows.first() < 5) {
        errorBox(QStringLiteral("Die ersten 5 Preise können nicht verschoben werden!"));
        return nullptr;
    }
    return ClListbox::rowsMimeData(rows);
}

bool ClPreisListbox::dropRows(const QMimeData *mime, qsizetype row)
{
    // Row 5 is the first position allowed, right behind VK5. Negative rows are left to the base
    // class.
    if (row >= 0 && row <= 4) {
        errorBox(QStringLiteral("Die ersten 5 Positionen können nicht verändert werden!"));
        return false;
    }
    return ClListbox::dropRows(mime, row);
}

} // namespace orv
