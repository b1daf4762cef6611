#pragma once
// The article list window: the articles of the store with their prices,
// stock and suppliers, eleven fixed filters besides the group filters
// (which articles each shows: ArtikelListFilter.h), the
// article search (order numbers also without hyphens), the supplier filter
// set from the contact list, the info line with the marked turnover and
// the hand-over of marked articles into the open document. It views the
// article store (ClArtikel) and never owns it.

#include "articles/ArtikelListFilter.h"
#include "framework/ui/ClBase.h"

#include <functional>

class QCheckBox;

namespace orv {

class ClArtikel;
class ClArtikelEinheit;
class ClArtikelGroupBox;
class ClPersonList;
class ClArtklTextListbox;
class ClWebsites;

class ClArtikelWindow : public ClBase, public ArtikelListTags {
    Q_OBJECT
public:
    explicit ClArtikelWindow(ClArtikel *store, QWidget *parent = nullptr);
    ~ClArtikelWindow() override;

    ClArtikel *artikelStore() const { return store_; }
    bool filterInvers = false; // filter 6 shows the articles not sold

    QList<ColumnDef> tableColumns() const override;
    QVariant objectValue(const QString &ident, qsizetype row) const override;
    QVariant cellData(const QString &ident, qsizetype row, int role) const override;
    bool compareStringWithPart(const Dict &record, const QString &word) const override;
    bool checkCondition(const Dict &record, const Dict &group) const override;
    std::function<bool(const Dict &record)> conditionTest(const Dict &group) const override;
    void showInfoline() override;
    void changeFilter(qint64 tag) override;
    void filter_all(QObject *sender) override;
    void takeEntry(QObject *sender) override;
    // Opens the editor on the first marked article (also the double-click).
    void editEntry(QObject *sender) override;
    void doubleClick(QObject *sender) override;
    void tableViewSortDescriptorsDidChange(const QString &key, bool ascending) override;

    // Whether the article shows at all (deleted, inactive, supplier filter).
    bool articleShown(const Dict &article) const;
    // Joins the contact list to this list (the start-up calls it): a click
    // on a supplier who is no customer shows that supplier's articles (the
    // supplier filter, which the Datanorm import takes), a click on another
    // contact all articles again; the contact list's filter 1 asks which
    // contacts supply the marked articles.
    void followContactList(ClPersonList *persons);
    // Box states from "ShowInaktiveArtikel" and "SearchOnlyBezeich".
    void setCheckboxes();
    void showInaktive(bool on);
    void searchOnlyBezeich(bool on);

    // The article small lists, made on first use.
    ClArtikelGroupBox *artklGroupBox();
    ClArtikelEinheit *einheitListbox();
    ClWebsites *websiteBox();
    ClArtklTextListbox *artklTextBox();

    QCheckBox *showInaktiveBut = nullptr;
    QCheckBox *searchOnlyBezeichBut = nullptr;

protected:
    // Each time the window appears it shows the store as it is now (a firm
    // start replaces the store's arrays).
    void showEvent(QShowEvent *event) override;
    void fillDisp() override;
    bool searchNarrowable() const override;
    std::optional<SearchTexts> searchTexts() const override;
    bool readsSearchTextsHidden() const override { return true; }
    void iniToolbar() override;
    QStringList toolbarDefaultItemIdentifiers() const override;

private:
    // The next choice of filter 6 shows the articles not sold (its menu item).
    bool invertNextFilter_ = false;
    void setToolbarFilterColumns();
    // The window's title: changed mark, program, supplier filter.
    void updateTitle();

    // Filter 12: the group combination chosen in the group list; false when cancelled.
    bool chooseGroupCombination();
    // Runs a small list of the marked article (websites, info texts).
    void editMarkedArticle(const std::function<void(const Dict &article)> &edit);

    ClArtikel *store_;
    Dict noGroupFilter_;
    ClArtikelGroupBox *groupBox_ = nullptr;
    ClArtikelEinheit *einheitBox_ = nullptr;
    ClWebsites *websiteBox_ = nullptr;
    ClArtklTextListbox *textBox_ = nullptr;
};

} // namespace orv
