#pragma once
// The mixture dialog: up to five components (the first marked articles of
// the article list) with their percentages, sale prices and purchase
// prices, and one row per container size with its box, sale price, profit
// and article number. OK makes one bundle article for every size ticked
// and keeps the components' purchase prices. Opened by the article list's
// "Bundles erstellen …" through the hook the start-up sets.

#include "framework/ui/ClDialog.h"
#include "modules/bundles/MixtureBundles.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace orv {

class ClQuilBundle : public ClDialog {
    Q_OBJECT
public:
    explicit ClQuilBundle(QWidget *parent = nullptr);

    // Fills the dialog with the components; editQuilBundle also runs it and
    // answers true when bundles were made.
    void prepare(const QList<Dict> &components);
    bool editQuilBundle(const QList<Dict> &components);

    // ---- actions ----
    void quilPopupChanged(int component);
    void calcVk();
    void calcGewinn();
    void setGewinnProz();
    void ok() override;

    // ---- outlets ----
    std::array<QComboBox *, kMixtureComponents> componentPopups{};
    std::array<QLineEdit *, kMixtureComponents> percentFields{};
    std::array<QComboBox *, kMixtureComponents> pricePopups{};
    std::array<QLineEdit *, kMixtureComponents> purchaseFields{};
    std::array<QCheckBox *, kMixtureSizes> createChecks{};
    std::array<QLineEdit *, kMixtureSizes> saleFields{};
    std::array<QLabel *, kMixtureSizes> profitTexts{};
    std::array<QLineEdit *, kMixtureSizes> numberFields{};
    QLineEdit *freeSizeField = nullptr, *nameField = nullptr, *prefixField = nullptr, *marginField = nullptr;
    QComboBox *groupPopup = nullptr;
    QCheckBox *kanisterCheck = nullptr, *hahnCheck = nullptr, *portoCheck = nullptr, *saveNettoCheck = nullptr;

    const MixtureState &state() const { return m_; }

private:
    void setPriceMenu(int component);
    // The typed fields into the state; false after the box naming the
    // first field whose text is no number (the state then stays as it was).
    bool readFields();
    void showState();

    MixtureState m_;
    bool filling_ = false;
};

} // namespace orv
