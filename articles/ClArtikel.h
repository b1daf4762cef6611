#pragma once
// The article store of the current firm: the root dictionary `ArtikelDic`
// of the data file "Artikel" with "ArtikelArray" (every article, deleted
// ones until they are dropped), "EinheitArray" (the units) and
// "GroupArray" (the article groups), the Link index, the legacy fixed
// records of old files (slot 2) and slot 10. It loads and cleans the file,
// prepares and finishes articles that travel through the network, sorts
// with the article comparator and runs the deferred re-sort on the main
// timer. The article list window views it; every other subsystem uses the
// plain functions of ArtikelStore.h and PriceLookup.h.

#include "articles/ArtikelHooks.h"
#include "framework/RecordStore.h"

namespace orv {

class ClArtikel : public RecordStore {
public:
    ClArtikel();
    static ClArtikel *adr4c();

    Array einheitArray() const;
    Array groupArray() const;

    // Reads "Artikel" with its defaults, conversions and clean-up; 0, the
    // reader's code, or -1 for data older than version 12.
    int loadData() override;
    // Before every save: pictures kept as files leave the records; at quit
    // the working keys go too.
    void clean(bool quit) override;
    // Drops a kind 0 from bundle members, recursively, and an empty member list.
    static void cleanBundle(const Dict &article);
    // Before an article is sent: a picture kept as a file travels inside it.
    void preTrans(const Dict &article);
    // After a received article was merged: picture file, duplicate number
    // check, deferred re-sort.
    void postTrans(const Dict &article);

    // Sorts by a column of the article list; ties keep their order. Sorting
    // by "Pos" is always ascending and renumbers the positions.
    void sortData(const QString &key, bool ascending) override;

    // Module state of the current firm, reset at every firm start.
    qint64 liefFilterLink = 0;     // the supplier whose articles the list shows
    bool artklSortedByNr = false;  // the array is sorted by number (an import runs)
    bool artklQuickSearch = false; // the search looks at number and designation only
    bool artklNotFoundSilenced = false;

    ArtikelHooks hooks;

protected:
    void afterSetUp() override;

private:
    void convertLegacyRecords();
    void convertKeys11_7();
    void checkConsistency();
    void finishRecords();
    void cleanGroups();
};

// The store set up empty with fresh module state, as a firm start does
// through the table of data files.
void iniArtikelStore();

} // namespace orv
