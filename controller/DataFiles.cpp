/*
 * Keeps one fixed table of data files and answers questions about them by walking it. An entry
 * holds a function that fetches its store, not a pointer, so each walk asks for the store anew and
 * stays right after the stores were replaced. The order of the entries is therefore also the order
 * of setup and of the names returned.
 */
#include "controller/DataFiles.h"

#include "articles/ClArtikel.h"
#include "bookkeeping/ClBuchung.h"
#include "contacts/ClPerson.h"
#include "documents/ClFaktur.h"
#include "modules/pexo/ClPexo.h"
#include "sync/ReceiveJournal.h"

namespace orv {

namespace {
// Gives the adr4c of every store class the one function type that the table can hold; its result
// must convert to a RecordStore pointer.
template <class Store> RecordStore *owner() { return Store::adr4c(); }
} // namespace

const QList<DataFile> &dataFiles()
{
    static const QList<DataFile> files = {
        {owner<ClBuchung>, "Buchungen packen", "Buchungen packen", "Buchungen sind gepackt",
         "Buchungen speichern (%ld MB)", "Buchungen sind gesichert", true, true, true},
        {owner<ClPerson>, "Personen packen", "Personen packen", "Personen sind gepackt", "Personen speichern (%ld MB)",
         "Personen sind gespeichert", true, true, true},
        {owner<ClArtikel>, "Artikel packen", "Artikel packen", "Artikel sind gepackt", "Artikel speichern (%ld MB)",
         "Artikel sind gesichert", true, true, true},
        {owner<ClFaktur>, "Fakturierung packen", "Fakturierung packen", "Fakturierung ist gepackt",
         "Fakturierung speichern (%ld MB)", "Faktur ist gesichert", true, true, true},
        {owner<ClPexo>, "Pexo Buchungen speichern", "Pexo Buchungen packen", nullptr, nullptr,
         "Pexo-Buchungen sind gesichert", false, false, false},
    };
    return files;
}

void setUpFirmStores()
{
    for (const DataFile &f : dataFiles())
        f.store()->setUp();
}

bool anyDataFileChanged()
{
    // holdsFileData is asked first, so a change flag on a store without its file's data does not
    // count.
    for (const DataFile &f : dataFiles())
        if (f.store()->holdsFileData() && f.store()->fileChanged())
            return true;
    return false;
}

bool isDemoDataFile(const QString &name)
{
    for (const DataFile &f : dataFiles())
        if (f.demo && f.fileName() == name)
            return true;
    return false;
}

QStringList firmSaveNames()
{
    // With the five entries above this gives seven names: the preferences, five data files and the
    // journal.
    QStringList names = {QStringLiteral("Preferences")};
    for (const DataFile &f : dataFiles())
        names.append(f.fileName());
    names.append(ReceiveJournal::fileName());
    return names;
}

} // namespace orv
