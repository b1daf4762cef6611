#pragma once
// The members of one bundle ("ArtklBundleArray" of an article or of a
// document line that carries a bundle) in a list: quantity and an optional
// fixed member price are edited in the table, members are added from a
// pop-up of the articles (narrowed by a filter text, and empty above 1000
// articles until one is typed), and the bundle's sale price is shown as the
// list changes. The pop-up's items carry the article's Link, resolved when
// chosen, so a re-sort of the store while the box is open does not change
// what is added; an article that would make the bundle contain itself is
// refused. Opened by the article editor's bundle button.

#include "framework/ui/ClListbox.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace orv {

class ClBundleListbox : public ClListbox {
    Q_OBJECT
public:
    explicit ClBundleListbox(QWidget *parent = nullptr);

    // ---- outlets ----
    QComboBox *addArtikelPopup = nullptr;
    QLineEdit *popupFilterField = nullptr;
    QLabel *bundlePreisTxt = nullptr;
    QCheckBox *calcPriceCheck = nullptr;
    QCheckBox *insertMemberSeparateCheck = nullptr;

    bool isNetto = false;

    // Runs the list modally on the members; owner is the record or document
    // line that holds them, stammdaten true when opened from the article
    // data. True when anything was changed.
    bool openBundleBox(const Array &members, qint64 max, bool netto, const Dict &owner, bool stammdaten);
    // The steps before and after the modal run (openBundleBox does both).
    void prepareBundleBox(const Array &members, bool netto, const Dict &owner, bool stammdaten);
    void finishBundleBox();

    // Rebuilds the add-member pop-up from the filter text.
    void setMenu();
    // Adds the article with that Link as a member; false when it is gone or
    // would make the bundle contain itself (said in a box).
    bool addArtikel(qint64 link);
    // Shows the bundle's sale sum.
    void calcBundlePreis();

    void iniToolbar() override;
    QStringList toolbarDefaultItemIdentifiers() const override;
    QStringList toolbarAllowedItemIdentifiers() const override;
    QList<ColumnDef> tableColumns() const override;
    QVariant objectValue(const QString &ident, qsizetype row) const override;
    bool shouldEditTableColumn(const QString &ident, qsizetype row) const override;
    bool setObjectValue(const QString &ident, qsizetype row, const QVariant &value) override;
    void deleteEntry(QObject *sender) override;
    // Members come only from articles: a new entry opens the add pop-up.
    void newEntry(QObject *sender) override;

private:
    qint64 ownerLink() const;

    Dict owner_;
    bool stammdaten_ = false;
};

} // namespace orv
