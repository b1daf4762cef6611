// The list output that every record list's print action opens.
#include "controller/ClOrVi.h"
#include "output/ui/ClAusgabe.h"

namespace orv {

ClAusgabe *ClOrVi::openAusgabeWindow(StoreDesc *w, ClBase *list, const QString &header, const Dict &baseDic)
{
    if (!Ausgabe)
        Ausgabe = new ClAusgabe();
    Ausgabe->openListenausgabeBox(w, list, header, baseDic);
    return Ausgabe;
}

} // namespace orv
