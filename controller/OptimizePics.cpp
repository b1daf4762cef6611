// Re-encodes the pictures kept in the contacts' address entries and in
// the articles: each is decoded, written as TIFF, read back and stored
// again, which drops what a picture collected over the years (colour
// profiles, thumbnails, odd encodings).

#include "articles/ClArtikel.h"
#include "contacts/ClPerson.h"
#include "contacts/PersonView.h"
#include "controller/ClOrVi.h"
#include "controller/PictureReencode.h"
#include "core/boxes/Boxes.h"
#include "core/record/Accessors.h"
#include "core/text/CountText.h"
#include "core/text/Format.h"
#include "framework/ui/ClBase.h"

namespace orv {

namespace {
// True when the record's picture was replaced.
bool reencodeIn(const Dict &record)
{
    const QString key = QStringLiteral("Image");
    if (!dicHas(record, key))
        return false;
    const QByteArray fresh = reencodedPicture(dicObject(record, key).toData());
    if (fresh.isEmpty())
        return false;
    setDicValue(record, key, Value(fresh));
    return true;
}
} // namespace

void ClOrVi::optimizePics()
{
    qint64 done = 0;
    for (const Value &p : Person->data().items())
        for (const Value &e : dicArray(p.toDict(), perskey::kAdrArray).items())
            done += reencodeIn(e.toDict()) ? 1 : 0;
    if (done > 0)
        Person->setListChanged(true);
    if (auto *list = qobject_cast<ClBase *>(window(QStringLiteral("Personen"))))
        list->calcDisp(0);
    qint64 articles = 0;
    for (const Value &a : Artikel->data().items())
        articles += reencodeIn(a.toDict()) ? 1 : 0;
    if (articles > 0)
        Artikel->setListChanged(true);
    if (auto *list = qobject_cast<ClBase *>(window(QStringLiteral("Artikel"))))
        list->calcDisp(0);
    done += articles;
    errorBox(done == 0 ? QStringLiteral("|Es gibt keine Bilder, die optimiert werden könnten.")
                       : fmt("|%@ optimiert.", countText(done, QStringLiteral("Bild"), QStringLiteral("Bilder"))));
}

} // namespace orv
