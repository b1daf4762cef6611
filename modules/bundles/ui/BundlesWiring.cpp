/*
 * Hooks the mixture dialog up to the article list's action.
 */
#include "modules/bundles/ui/BundlesWiring.h"

#include "articles/ui/ArtikelActions.h"
#include "articles/ui/ClArtikelWindow.h"
#include "modules/bundles/ui/ClQuilBundle.h"

#include <QPointer>

namespace orv {

void installBundles(ArtikelActions *actions, ClArtikelWindow *list)
{
    // The QPointer turns null if the window is destroyed first, leaving no dangling parent.
    actions->openQuilBundle = [list = QPointer<ClArtikelWindow>(list)](const QList<Dict> &components) {
        ClQuilBundle dialog(list);
        dialog.editQuilBundle(components);
    };
}

} // namespace orv
