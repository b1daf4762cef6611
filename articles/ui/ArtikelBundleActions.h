#pragma once
// The bundle and target-stock actions of the article list's action menu:
// a bundle made from the marked articles (then opened in the editor as a
// new article), the prices of the marked bundles recomputed from their
// members, and the target-stock menu that chooses the sales window of the
// automatic target stock.

#include "core/record/Value.h"

#include <QObject>
#include <functional>

class QMenu;

namespace orv {

class ClArtikelWindow;

class ArtikelBundleActions : public QObject {
    Q_OBJECT
public:
    explicit ArtikelBundleActions(ClArtikelWindow *list);

    // Opens the article editor (article, list position, new, modal).
    std::function<void(const Dict &article, qint64 dispPos, bool isNew, bool modal)> openEditor;

    QMenu *calcSollMenu = nullptr;

    void buildBundle();
    void calcBundlePrice();
    // Stores the item's tag as "SollIntervall", computes the automatic
    // target stock when not 0 and ticks the item.
    void calcSoll(qint64 tag);

private:
    void checkSollItem();

    ClArtikelWindow *list_;
};

} // namespace orv
