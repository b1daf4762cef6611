#pragma once
// The purchase-price scale ("ArtklEkArray") of one supplier row of an
// article, as the table of the article editor: name, price gross and net
// (the row's "ArtklSaveEkBrutto" tells which of the two is stored) and the
// quantity from which the price holds. Edits go straight into the record;
// `edited` runs after each.

#include "core/record/Value.h"

#include <QAbstractTableModel>
#include <functional>

namespace orv {

class EkPriceTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Name = 0, Brutto, Netto, Anzahl, ColumnCount };

    explicit EkPriceTableModel(QObject *parent = nullptr);

    std::function<void()> edited;

    // Shows the scale of the article's supplier row liefRow.
    void showRow(const Dict &article, qsizetype liefRow);
    // Appends an empty price to the scale (making the supplier row if none).
    void addPrice();
    // Removes a price; row 0 stays. False when refused.
    bool removePrice(int row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    Array prices() const;
    bool storedGross() const;

    Dict article_;
    qsizetype liefRow_ = 0;
};

} // namespace orv
