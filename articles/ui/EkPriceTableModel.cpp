/*
 * Table of one supplier row's purchase prices, which reads and writes the article's record
 * directly and keeps no copy of the prices. showRow chooses the article and supplier row, and
 * every cell is then looked up through prices(). A price is stored once, net or gross as the
 * supplier row says, and the other column is calculated from it. Code that changes the prices
 * elsewhere has to call showRow again for the view to follow.
 */
#include "articles/ui/EkPriceTableModel.h"

#include "articles/ArtikelRecord.h"
#include "articles/PriceLookup.h"
#include "core/money/AmountText.h"
#include "framework/ui/TypedNumberField.h"
#include "core/record/Accessors.h"
#include "core/text/Format.h"

namespace orv {

namespace {

const QString kEkName = QStringLiteral("ArtklEkName");

} // namespace

EkPriceTableModel::EkPriceTableModel(QObject *parent) : QAbstractTableModel(parent) {}

void EkPriceTableModel::showRow(const Dict &article, qsizetype liefRow)
{
    beginResetModel();
    article_ = article;
    liefRow_ = liefRow;
    endResetModel();
}

// A supplier position outside the array gives an empty list, so the table shows no rows for an
// article without suppliers.
Array EkPriceTableModel::prices() const
{
    const Array rows = dicObject(article_, artkey::kLiefArray).toArray();
    if (liefRow_ < 0 || liefRow_ >= rows.count())
        return Array();
    return dicObject(rows.at(liefRow_).toDict(), artkey::kEkArray).toArray();
}

bool EkPriceTableModel::storedGross() const { return getLiefLong(article_, liefRow_, artkey::kSaveEkBrutto) != 0; }

void EkPriceTableModel::addPrice()
{
    if (!article_)
        return;
    // Setting the next scale row makes the supplier row and the scale when missing.
    const int row = rowCount();
    // The new index equals the present row count, so setting that price adds a line at the end.
    // The count is taken before the insert is announced, as the view expects.
    beginInsertRows(QModelIndex(), row, row);
    setEkPreis(article_, liefRow_, row, 0);
    endInsertRows();
}

bool EkPriceTableModel::removePrice(int row)
{
    // Row 0 is refused along with rows out of range, so the first price stays in place.
    if (row <= 0 || row >= rowCount())
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    // Relies on prices() returning the record's own array and not a copy; otherwise the view would
    // drop a line that the record keeps.
    prices().removeAt(row);
    endRemoveRows();
    return true;
}

int EkPriceTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(prices().count());
}

int EkPriceTableModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant EkPriceTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Name: return QStringLiteral("Name");
    case Brutto: return QStringLiteral("Brutto");
    case Netto: return QStringLiteral("Netto");
    case Anzahl: return QStringLiteral("ab Menge");
    default: return {};
    }
}

QVariant EkPriceTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const Dict r = prices().at(index.row()).toDict();
    const Amount stored = dicLong(r, artkey::kEkPreis);
    const VatRate rate = articleVatRate(article_);
    switch (index.column()) {
    case Name: {
        const QString name = dicString(r, kEkName);
        return name.isEmpty() ? fmt("EK %ld", qint64(index.row() + 1)) : name;
    }
    // The column that matches the stored side shows the price unchanged and the other converts it:
    // at 19 %, a stored gross price of 119,00 shows as 119,00 and 100,00.
    case Brutto: return amountText(storedGross() ? stored : grossFromNet(stored, rate), QString(), true);
    case Netto: return amountText(storedGross() ? netFromGross(stored, rate) : stored, QString(), true);
    case Anzahl: {
        const qint64 n = dicLong(r, artkey::kEkAnzahl);
        // The first price applies from the start, so its quantity of 0 is shown blank.
        return index.row() == 0 && n == 0 ? QString() : QString::number(n);
    }
    default: return QStringLiteral(" ? ? ?");
    }
}

Qt::ItemFlags EkPriceTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The first row's quantity cannot be edited; setData asks these flags too, so it refuses the
    // cell as well.
    const bool editable = index.column() != Anzahl || index.row() != 0;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | (editable ? Qt::ItemIsEditable : Qt::NoItemFlags);
}

bool EkPriceTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const Dict r = prices().at(index.row()).toDict();
    const VatRate rate = articleVatRate(article_);
    switch (index.column()) {
    case Name: setDicStr(r, kEkName, value.toString()); break;
    case Brutto:
    case Netto: {
        const std::optional<Amount> typed = typedCellHundredths(value, TypedNumberKind::TwoDecimals);
        if (!typed)
            return false;
        const bool typedGross = index.column() == Brutto;
        // A cell passed through with Tab hands back what it showed: the
        // price stays as stored, not rebuilt from the other side's rounding.
        const Amount stored = dicLong(r, artkey::kEkPreis);
        // Works out what the cell displayed, by the same conversion as data(). At 19 %, a stored
        // gross price of 9,99 shows net 8,39; storing that 8,39 anew would give 9,98.
        const Amount shown = typedGross == storedGross() ? stored
                             : typedGross                ? grossFromNet(stored, rate)
                                                         : netFromGross(stored, rate);
        if (*typed == shown)
            return true;
        // The typed price is converted to the side the supplier row stores, so the setting itself
        // never changes through typing.
        setEkPreis(article_, liefRow_, index.row(),
                   typedGross == storedGross() ? *typed
                   : typedGross                ? netFromGross(*typed, rate)
                                               : grossFromNet(*typed, rate));
        break;
    }
    case Anzahl: setDicLong(r, artkey::kEkAnzahl, value.toString().trimmed().toLongLong()); break;
    default: return false;
    }
    // The whole row is reported, because a typed net price changes the gross cell too and the
    // other way round. The edited callback is optional and is not reached when the price was
    // handed back unchanged.
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), ColumnCount - 1));
    if (edited)
        edited();
    return true;
}

} // namespace orv
