#pragma once
// The actions of the article list on the marked articles (the selected
// rows, in display order) that change articles or write files: new, edit,
// delete and duplicate with their guards, the bulk setters of the action
// menu (group, inactive, employee, time article, supplier, copy of the
// sale prices), the Euro conversion, the supplier menu, and the exports
// (yearly profit table, publisher and bookshop inventory; tab-separated
// UTF-8 with byte-order mark), the mass price change, the extra discounts,
// the stock value and the sales figures. The editor, the sales history and
// the bundle module lie outside the article list and are reached through
// the hooks and outlets below.

#include "core/record/Value.h"
#include "core/time/TimeBase.h"

#include <QObject>
#include <functional>

class QComboBox;
class QMenu;

namespace orv {

class ClArtikelHistory;
class ClArtikelWindow;
class ClChangePrice;
class ClPersonList;
class ClWarenwert;
class ClZusatzRabatt;

class ArtikelActions : public QObject {
    Q_OBJECT
public:
    explicit ArtikelActions(ClArtikelWindow *list);
    ~ArtikelActions() override;

    // Opens the article editor (article, list position, new, modal).
    std::function<void(const Dict &article, qint64 dispPos, bool isNew, bool modal)> openEditor;
    // The mixture dialog on its components (up to five marked articles in
    // store order).
    std::function<void(const QList<Dict> &components)> openQuilBundle;
    // The contact list, whose marked customer or group filter the extra
    // discounts take.
    ClPersonList *personList = nullptr;
    // The one sales history window (the start-up makes it).
    ClArtikelHistory *history = nullptr;

    void newEntry(bool option);
    void editEntry(bool option);
    void deleteEntry();
    void duplizieren();
    void changeArtklGroup();
    void setInaktiv();
    void setMitarbeiter(qint64 link);
    void setZeitArtikel();
    void copyVKs();
    void convToEuro();
    // The mass price change; with "Master" and the Option key the yearly profit table.
    void changeVK(bool option);
    void zusatzRabatt();
    void showWarenwert();
    void artikelHistory();
    // Turnover, profit and sold pieces over a period asked.
    void calcGewinn();
    void newQuilBundle();
    void changeLieferantShowMode(qint64 mode);
    // The supplier of the chosen item (0: none) becomes supplier row 0 of
    // every marked article.
    void changeLieferantNr(qint64 personLink);
    void exportTabelle();
    void inventurVerlag();
    void inventurBuchhandlung();

    // The supplier menu: the fixed items kept (fixedItems at the top), then
    // the current supplier and the contacts the show mode and the filter
    // text allow. Returns the index of the current supplier's item, else
    // of the no-supplier item.
    int fillLieferantMenu(QMenu *menu, qsizetype fixedItems, qint64 currentLink, const QString &filter);

    QList<Dict> marked() const;
    // The number of live documents that hold one of the marked articles.
    qint64 documentsWithMarked() const;
    // Fills the inventory work keys of every article for the period.
    static void calcInventoryStock(DayNumber from, DayNumber to);

private:
    void addMenuItems(QMenu *menu);
    bool editorMissing() const;
    void finish(const QList<Dict> &changed);

    ClArtikelWindow *list_;
    QMenu *staffMenu_ = nullptr;
    QMenu *supplierMenu_ = nullptr;
    ClChangePrice *changePrice_ = nullptr;
    ClZusatzRabatt *zusatzRabatt_ = nullptr;
    ClWarenwert *warenwert_ = nullptr;
};

} // namespace orv
