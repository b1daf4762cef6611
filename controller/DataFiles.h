#pragma once
// The table of the firm's data files, in the order they are set up,
// loaded and saved. Each entry names the store that owns the file (its
// `DataFileLayout` holds the file name, kind tag and slots) and what the
// controller does with it: the progress texts of saving, whether the demo
// writer writes it (and a new firm gets it), whether a failed load stops
// the start, and whether it carries the firm's keys ("FileId",
// "MasterPW"). The firm start, loading, saving, the demo writer and the
// password check walk this table; nothing else lists the data files.

#include "framework/RecordStore.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace orv {

struct DataFile {
    RecordStore *(*store)(); // the owner of the file (through its adr4c)
    // Progress window and protocol while saving; null: no such step.
    const char *packText;
    const char *packLog;
    const char *packedText;
    const char *saveText; // with the archive's size in MB
    const char *savedText;
    bool demo;     // written by the demo writer; copied into a new firm
    bool required; // a failed load stops the firm start
    bool firmKeys; // carries "FileId" and "MasterPW"

    QString fileName() const { return store()->fileLayout()->fileName; }
};

const QList<DataFile> &dataFiles();

// Every store of the firm set up empty (after replaceFirmStores).
void setUpFirmStores();
// True when one of the data files has unsaved changes (a store that does
// not hold its file's data has none that could be saved).
bool anyDataFileChanged();

// The files of the data folder a firm's save writes or removes: the
// preferences, every data file and the receive journal. An interrupted
// save's journal may name no other.
QStringList firmSaveNames();
// True when the name is that of a data file the demo writer writes.
bool isDemoDataFile(const QString &name);

} // namespace orv
