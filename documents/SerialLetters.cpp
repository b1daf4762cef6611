/*
 * Writes one document per contact, the first into the draft itself and each later one into a copy
 * of the document before.
 */
#include "documents/SerialLetters.h"

#include "core/recordfile/StoreDesc.h"
#include "documents/ClFaktur.h"

namespace orv {

QList<qint64> writeSerialLetters(ClFaktur &store, qint64 draft, const QList<Dict> &persons)
{
    QList<qint64> links;
    if (draft < 0 || draft >= store.count())
        return links;
    // The copies keep the draft's kind and format, not the contacts'.
    store.serialLetterActive = true;
    qint64 previous = -1;
    for (const Dict &person : persons) {
        const qint64 index =
            previous < 0 ? draft : store.newFaktur(&store.fakt(previous), store.faktDic(previous), true);
        if (index < 0)
            break;
        store.fillFakturFromPerson(index, person, -1, false);
        store.markFakturChanged(store.faktDic(index));
        links << store.fakt(index).f_link();
        previous = index;
    }
    store.serialLetterActive = false;
    // Sorting waits until the loop is done, because it moves the positions that draft and previous
    // rely on; Links survive it, so these are returned.
    store.sortFaktur(storeTable()[kSlotFaktur].sortKey);
    return links;
}

} // namespace orv
