// Saving the preferences and data files, the quit sequence, quitting
// without saving, the firm switch, window positions and new file ids.

#include "controller/ClOrVi.h"
#include "controller/DataFiles.h"
#include "controller/WindowFrames.h"

#include "controller/ControllerState.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/crypto/DataFileKey.h"
#include "core/crypto/DesCbcBatch.h"
#include "core/files/AtomicFile.h"
#include "core/files/SaveTransaction.h"
#include "core/locale/Localizable.h"
#include "core/log/MessageList.h"
#include "core/log/Protocol.h"
#include "core/net/SyncInterfaces.h"
#include "core/prefs/ClientSettings.h"
#include "core/prefs/Preferences.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/recordfile/DataLock.h"
#include "core/recordfile/DictBlock.h"
#include "core/recordfile/RecordFile.h"
#include "core/recordfile/StoreFile.h"
#include "core/text/DisplayPath.h"
#include "core/time/TimeBase.h"
#include "core/ui/ClApp.h"
#include "core/ui/ClTimebarWindow.h"
#include "core/ui/EventLoops.h"
#include "sync/SyncPass.h"
#include "sync/SyncSend.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

namespace orv {

namespace {

// The progress window while one step runs (nothing without the application object).
void showBar(const QString &text)
{
    if (theApp)
        theApp->showTimebar(text, 1);
}

void hideBar(const QString &text)
{
    if (theApp && theApp->timebar)
        theApp->timebar->hideTimebar(text);
}

} // namespace

const QStringList &ClOrVi::windowNames()
{
    static const QStringList names = {
        QStringLiteral("Buchungen"), QStringLiteral("Personen"),     QStringLiteral("Artikel"),
        QStringLiteral("Regel"),     QStringLiteral("Fakturierung"), QStringLiteral("Konten"),
        QStringLiteral("Profit"),    QStringLiteral("AfA"),          QStringLiteral("Pexo Buchungen"),
        QStringLiteral("Network"),   QStringLiteral("Bonjour")};
    return names;
}

void ClOrVi::registerWindow(const QString &name, QWidget *window, std::function<void()> onOpen,
                           const QString &menuTitle)
{
    windows_.insert(name, window);
    keepFrameOf(window, name);
    if (onOpen)
        windowOpened_.insert(name, std::move(onOpen));
    else
        windowOpened_.remove(name);
    if (!menuTitle.isEmpty())
        addWindowMenuItem(name, menuTitle);
}

bool ClOrVi::hasUnsavedChanges() const { return anyDataFileChanged(); }

bool ClOrVi::firmLoaded()
{
    for (const DataFile &f : dataFiles())
        if (f.required && !f.store()->holdsFileData())
            return false;
    return true;
}

namespace {

// A data file cleaned for saving with its dictionary archived, to be
// written.
struct PackedDataFile {
    const DataFile *file = nullptr;
    QList<StoreBlock> blocks;
    std::unique_ptr<OwnDictBlock> dict;
};

// The file's store cleaned and its dictionary archived, with the progress
// shown. Nothing, with `error` saying why, when the store holds neither
// its file's data nor a new firm's (it would replace the file with an
// empty one).
std::optional<PackedDataFile> packDataFile(const DataFile &t, bool quit, bool forCopy, QString *error)
{
    RecordStore *store = t.store();
    std::optional<QList<StoreBlock>> blocks = store->saveBlocks(forCopy);
    if (!blocks) {
        if (error)
            *error = QStringLiteral("die Datei wurde nicht geladen");
        return std::nullopt;
    }
    store->clean(quit);
    const Dict root = store->baseDic();
    if (!forCopy) {
        showBar(QString::fromUtf8(t.packText));
        protocolLog("%@", QString::fromUtf8(t.packLog));
        // No estimate for the documents: the second line stays empty.
        if (t.fileName() == QStringLiteral("Fakturierung") && theApp && theApp->timebar)
            theApp->timebar->doTimebar(-1, QString());
    }
    setDicLong(root, QStringLiteral("ProgVersion"), g.progVersion);
    PackedDataFile packed{&t, std::move(*blocks), std::make_unique<OwnDictBlock>(root)};
    if (!forCopy && t.packedText)
        hideBar(QString::fromUtf8(t.packedText));
    return packed;
}

// The packed file written into its temporary file of the save, its
// dictionary enciphered on the way, with the progress shown. 0, or -1
// with `error`.
int stageDataFile(SaveTransaction &save, PackedDataFile &packed, bool keepOld, bool forCopy, QString *error)
{
    const DataFile &t = *packed.file;
    StoreDesc *dict = packed.dict->desc();
    if (!forCopy && t.saveText) {
        const QString text = fmt(t.saveText, dict->count / 1000000);
        protocolLog("%@", text);
        showBar(text);
    }
    // The file is written as it is made: no copy of it is held in memory.
    auto write = [&](AtomicFileWriter &writer, QString *e) {
        if (writeStoreBlocks(writer, packed.blocks, dict, e) == 0)
            return 0;
        if (e && e->isEmpty())
            *e = QStringLiteral("Archiv"); // a block could not be made
        return -1;
    };
    const int result = save.stage(t.fileName(), write, keepOld, error);
    packed.dict.reset();
    if (!forCopy)
        hideBar(QString::fromUtf8(t.savedText));
    return result;
}

} // namespace

bool ClOrVi::saveTogether(const QString &folder, const QList<const DataFile *> &files, bool keepOld, bool quit,
                          bool forCopy, const std::function<QString()> &obsolete)
{
    SaveTransaction save(folder);
    QString error;
    auto refuse = [&](const QString &path) {
        protocolError("Sichern %@: %@", path, error);
        errorBox(fmt(localized(QStringLiteral("\"%@\"||can't be created (%@)")), displayPath(path), error));
        return false;
    };
    const QString prefsName = QStringLiteral("Preferences");
    // The preferences belong to the firm's files: before those are read,
    // nothing of the firm is written.
    if (!firmLoaded()) {
        protocolError("Sichern %@: die Daten des Mandanten sind nicht geladen", folder);
        return false;
    }
    // A save of this run that stopped half-way is finished first: its
    // journal is the only record of what is still to be moved into place.
    if (!finishPendingSave(folder))
        return false;
    updatePrefsForSave();
    const std::optional<QByteArray> prefsBytes = preferencesBytes();
    error = QStringLiteral("Archiv");
    if (!prefsBytes || save.stage(prefsName, *prefsBytes, keepOldPreferences(folder + prefsName, keepOld), &error) != 0)
        return refuse(folder + prefsName);
    // The dictionaries, most of the bytes, go through the cipher two side
    // by side: the one whose archive was the largest last time runs beside
    // each of the others while that one is written, so the save takes
    // little more than it alone. It is packed first, every other file just
    // before it is written: no more than two archives are held at once.
    qsizetype longest = -1;
    for (qsizetype i = 0; i < files.size(); ++i)
        if (lastDictArchiveSize(files[i]->store()->baseDic()) >
            (longest < 0 ? 0 : lastDictArchiveSize(files[longest]->store()->baseDic())))
            longest = i;
    DesCbcBatch cipher(dataFileKey());
    std::vector<std::optional<PackedDataFile>> packed(size_t(files.size()));
    auto pack = [&](qsizetype i) {
        error.clear();
        std::optional<PackedDataFile> &p = packed[size_t(i)];
        p = packDataFile(*files[i], quit, forCopy, &error);
        if (!p)
            return false;
        // A block that could not be made is refused when its file is written.
        StoreDesc *dict = p->dict->desc();
        if (!dict->broken && joinCipherBatch({dict}, cipher) != 0) {
            error = QStringLiteral("Archiv");
            return false;
        }
        return true;
    };
    if (longest >= 0 && !pack(longest))
        return refuse(folder + files[longest]->fileName());
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (!packed[size_t(i)] && !pack(i))
            return refuse(folder + files[i]->fileName());
        error.clear();
        if (stageDataFile(save, *packed[size_t(i)], keepOld, forCopy, &error) != 0)
            return refuse(folder + files[i]->fileName());
        packed[size_t(i)].reset();
    }
    if (obsolete) {
        if (const QString name = obsolete(); !name.isEmpty())
            save.removeWithCommit(name);
    }
    // Nothing has changed in the folder yet; from here every file is moved
    // into place, or the next start finishes the moves from the journal.
    if (save.commit(&error) != 0) {
        if (!save.partlyCommitted())
            return refuse(folder);
        // Part of the new save is in place already: saying that the old
        // files stay would be wrong.
        partlySaved_ = true;
        protocolError("Sichern %@: %@; ein Teil der Dateien ist schon gesichert, der Rest wird beim nächsten Sichern "
                      "oder Start nachgeholt.",
                      folder, error);
        errorBox(fmt("Das Sichern im Ordner||\"%@\"||ist mittendrin fehlgeschlagen (%@).||Ein Teil der Dateien ist "
                     "schon gesichert; der Rest liegt bereit und wird beim nächsten Sichern oder beim nächsten Start "
                     "nachgeholt.",
                     displayPath(folder), error));
        return false;
    }
    partlySaved_ = false;
    if (folder + prefsName == g.prefsPath)
        firmState.prefsUnreadable = false;
    return true;
}

bool ClOrVi::finishPendingSave(const QString &folder)
{
    if (!QFileInfo::exists(folder + kSaveJournalName))
        return true;
    QString error;
    const int moved = finishInterruptedSave(folder, firmSaveNames(), &error);
    if (moved < 0) {
        protocolError("Sichern %@: das vorige Sichern kann nicht abgeschlossen werden: %@", folder, error);
        errorBox(fmt("Das vorige Sichern im Ordner||\"%@\"||kann nicht abgeschlossen werden (%@).||Es wird nichts "
                     "Neues gesichert; der Rest des vorigen Sicherns liegt bereit und wird beim nächsten Sichern oder "
                     "beim nächsten Start nachgeholt.",
                     displayPath(folder), error));
        return false;
    }
    protocolInfo("Vorheriges Sichern in %@ abgeschlossen (%ld Dateien)", folder, qint64(moved));
    partlySaved_ = false;
    return true;
}

SaveOutcome ClOrVi::saveAllFiles(bool quit)
{
    if (saving_)
        return SaveOutcome::Refused;
    // A stop before the firm's files were read (or one that refused them)
    // leaves every file, the preferences included, as it is.
    if (!firmLoaded()) {
        protocolInfo("Nichts gesichert: die Daten des Mandanten sind nicht geladen");
        return SaveOutcome::NotWritten;
    }
    const bool anyChanged = hasUnsavedChanges();

    // Nothing goes into the data folder without our lock.
    if (!holdsDataLock()) {
        if (!anyChanged)
            return SaveOutcome::NotWritten;
        if (!checkDataInUse())
            errorBox(fmt("Die Daten können nicht gesichert werden, weil der Daten-Ordner||\"%@\"||nicht beschrieben "
                         "werden kann.",
                         displayPath(g.dataFolder)));
        return SaveOutcome::Refused;
    }
    // Read-only mode (also a data folder the start could not write) never
    // counts as saved: the lists keep their changes.
    if (g.readOnly || g.dataReadOnly) {
        errList(QStringLiteral("Nur-Lesen-Modus: Es wurde nichts gesichert."), MessageColor::Red);
        return SaveOutcome::NotWritten;
    }

    saving_ = true;
    struct Guard {
        bool &flag;
        ~Guard() { flag = false; }
    } guard{saving_};

    // The preferences and every changed data file are saved all or nothing:
    // a firm whose files came from two saves may not start again (the data
    // password is checked across them).
    // Records received since the last save are only in the receive
    // journal: every data file is written, and the journal goes with the
    // commit that puts them in place (a stop between the two would replay
    // old versions over newer changes).
    const qint64 received = syncServer ? syncServer->receivedSinceSave() : 0;
    QList<const DataFile *> written;
    for (const DataFile &f : dataFiles()) {
        RecordStore *store = f.store();
        const bool noFileId = f.firmKeys && !dicHas(store->baseDic(), QStringLiteral("FileId"));
        if (!store->fileChanged() && !noFileId && !g.newVersionStart && received == 0)
            continue;
        if (unloadedFiles_.contains(f.fileName()) || !store->holdsFileData())
            continue; // a file that did not load is never written over
        written.append(&f);
    }
    const auto foldedJournal = [received] {
        return received > 0 && syncServer ? syncServer->receivedJournalFolded(g.dataFolder, received) : QString();
    };
    if (!saveTogether(g.dataFolder, written, true, quit, false, foldedJournal))
        return SaveOutcome::Refused; // every old file stays, every list keeps its changes
    protocolLog("Preferences gesichert");
    if (received > 0)
        syncServer->receivedSaved(received);
    if (clearPasswordOldCopies_.remove(QStringLiteral("Preferences")))
        replaceOldCopy(g.dataFolder + QStringLiteral("Preferences"));
    for (const DataFile *f : written) {
        f->store()->setFileChanged(false);
        if (clearPasswordOldCopies_.remove(f->fileName()))
            replaceOldCopy(g.dataFolder + f->fileName());
    }

    if (saveClientSettings() != 0)
        errorBox(QStringLiteral("Die Einstellungen konnten nicht gesichert werden."));
    protocolRollover();
    g.syncedSinceSave = false;
    g.lastSaveTime = nowSeconds();
    savedPartners_ = partnerNumbers();
    return SaveOutcome::Saved;
}

// The ".old" copy of a file that held its data password in the clear takes
// the file's new content, so no copy keeps the clear form.
void ClOrVi::replaceOldCopy(const QString &path)
{
    QFile current(path);
    QString error;
    if (!current.open(QIODevice::ReadOnly) ||
        replaceFileAtomically(path + QStringLiteral(".old"), current.readAll(), &error) != 0)
        protocolError("%@.old: %@", path, error.isEmpty() ? current.errorString() : error);
}

int ClOrVi::saveOrViPreferences(const QString &path, bool backup)
{
    updatePrefsForSave();
    return savePreferencesTo(path, backup);
}

void ClOrVi::updatePrefsForSave()
{
    cleanClientsArray(prefs);
    setPrefBool(QStringLiteral("ShowGeldkonten"), firmState.showGeldkonten);
    setPrefBool(QStringLiteral("Euro"), firmState.euroIsMain != 0);
    Array umst = Array::make();
    for (qint64 rate : firmState.vatTable) {
        Dict entry = Dict::make();
        setDicLong(entry, QStringLiteral("UmstProz"), rate);
        umst.append(Value(entry));
    }
    setPrefValue(QStringLiteral("UmstArray"), Value(umst));
}

void ClOrVi::saveAllAs() { saveAllFilesDest(); }

void ClOrVi::saveAll()
{
    if (saveAllFiles(false) != SaveOutcome::Saved)
        return;
    if (auto *main = qobject_cast<QMainWindow *>(mainWindow))
        main->statusBar()->showMessage(
            QStringLiteral("Gesichert um %1 Uhr").arg(QTime::currentTime().toString(QStringLiteral("HH:mm"))), 10000);
}

// An import tells the user its records are in, whether the firm saves by
// itself or by hand: a crash after it must not lose them.
bool ClOrVi::saveAfterImport()
{
    if (starting_) {
        importSavePending_ = true;
        return true;
    }
    return saveImportNow();
}

bool ClOrVi::saveImportNow()
{
    if (!hasUnsavedChanges())
        return true;
    protocolLog("Sichern nach dem Import");
    if (saveAllFiles(false) == SaveOutcome::Saved)
        return true;
    // The save has said why; this says what it means for the import.
    errList(QStringLiteral("Die importierten Datensätze sind nicht gesichert: Sie stehen nur im Arbeitsspeicher, bis "
                           "ein Sichern gelingt."),
            MessageColor::Red);
    return false;
}

int ClOrVi::saveAllFilesDest()
{
    // Also in read-only mode: the copy goes into another folder.
    const QString last = prefObject(QStringLiteral("LastBackupDirectory"), Value()).toString();
    const QString folder =
        QFileDialog::getExistingDirectory(nullptr, QStringLiteral("Ziel-Ordner für Daten auswählen"), last);
    if (folder.isEmpty())
        return -1;
    setPrefObject(QStringLiteral("LastBackupDirectory"), Value(folder));
    return saveAllFilesInto(folder);
}

int ClOrVi::saveAllFilesInto(const QString &chosen)
{
    const QString folder = chosen.endsWith(u'/') ? chosen : chosen + u'/';
    // The data folder itself is written only under our lock.
    if (!holdsDataLock() && QFileInfo(folder).canonicalFilePath() == QFileInfo(g.dataFolder).canonicalFilePath()) {
        errorBox(fmt("Die Daten können nicht in den Daten-Ordner||\"%@\"||gesichert werden, weil er von einem "
                     "anderen Programm bearbeitet wird.",
                     displayPath(g.dataFolder)));
        return -1;
    }
    if (!firmLoaded())
        return -1;
    QList<const DataFile *> files;
    for (const DataFile &f : dataFiles())
        if (!unloadedFiles_.contains(f.fileName()) && f.store()->holdsFileData())
            files.append(&f);
    if (!saveTogether(folder, files, false, false, true))
        return -1;
    g.lastSaveTime = nowSeconds();
    return 0;
}

TerminateReply ClOrVi::applicationShouldTerminate()
{
    inQuit_ = true;
    struct Guard {
        bool &flag;
        ~Guard() { flag = false; }
    } guard{inQuit_};

    if (!g.noSaveAtQuit) {
        // A firm switch has recorded them before it closed the windows.
        if (!switching_)
            rememberOpenWindows();
        // Read-only mode writes nothing: the user decides before anything
        // closes; a stop by the system cannot wait for an answer.
        const bool readOnly = g.readOnly || g.dataReadOnly;
        if (readOnly && hasUnsavedChanges() && terminating_) {
            reportLostChanges(QStringLiteral("der Daten-Ordner kann nicht beschrieben werden"));
        } else if (readOnly && hasUnsavedChanges()) {
            // The changes can still go into another folder before the end.
            const int answer =
                askBox(QStringLiteral("Orvidan läuft im Nur-Lesen-Modus: die Änderungen können nicht "
                                      "in den Daten-Ordner gesichert werden.||Trotzdem beenden?"),
                       QStringLiteral("Abbrechen"), QStringLiteral("Alles sichern unter …"), QStringLiteral("Beenden"));
            if (answer == 2 && saveAllFilesDest() != 0)
                return TerminateReply::Cancel;
            if (answer == 1)
                return TerminateReply::Cancel;
        }
        if (theApp && !switching_ && !theApp->applicationShouldTerminate()) {
            // A stop by the system whose questions nobody answered ends
            // the program all the same: the windows had their chance to
            // save without asking, the data files are saved below.
            if (terminating_ && boxesDismissed()) {
                protocolError("Beenden auf Anforderung des Systems: ein Fenster ließ sich nicht schließen; Orvidan "
                              "wird trotzdem beendet");
            } else {
                if (mainWindow)
                    mainWindow->show();
                return TerminateReply::Cancel;
            }
        }
        sendSyncAll();
        for (const Value &v : prefArray(QStringLiteral("ClientsArray")).items())
            v.toDict().remove(QStringLiteral("Online"));
        const SaveOutcome saved = readOnly ? SaveOutcome::NotWritten : saveAllFiles(true);
        if (saved == SaveOutcome::Refused && terminating_ && !switching_) {
            reportLostChanges(QStringLiteral("das Sichern ist fehlgeschlagen"));
        } else if (saved == SaveOutcome::Refused && !g.noSaveAtQuit) {
            // "Beenden" in the in-use question: quit without saving.
            const QString what = partlySaved_ ? QStringLiteral("Die Daten wurden nicht vollständig gesichert")
                                              : QStringLiteral("Die Daten wurden nicht gesichert");
            errList(what + (switching_ ? QStringLiteral("; der Mandant wird nicht gewechselt.")
                                       : QStringLiteral("; Orvidan wird nicht beendet.")),
                    MessageColor::Red);
            if (mainWindow)
                mainWindow->show();
            return TerminateReply::Cancel;
        }
    }
    if (syncServer)
        syncServer->stopConnection();
    if (theApp && theApp->bonjour)
        theApp->bonjour->stopBonjourServer();
    protocolLog("Programm Quit");
    protocolRollover();
    // The lock ends with its descriptor; the file stays. Last, so that the
    // protocol's cut-back above still happens under it.
    unlockDataFolder();
    g.running = false;
    return TerminateReply::Now;
}

void ClOrVi::requestTermination()
{
    if (terminationEnded_)
        return;
    if (!terminating_) {
        protocolInfo("Beenden auf Anforderung des Systems");
        terminationStart_ms_ = qint64(msTimer());
    }
    terminating_ = true;
    // Nobody is there to answer: a box waiting now is answered as cancelled
    // and no further box is shown, so the quit below asks nothing (an
    // editor asked that way keeps its record as it stands). A box of a
    // start that is being stopped leaves that start unfinished: status 1.
    if (dismissBoxes() && starting_)
        exitCode_ = 1;
    // The dialogs and menus open now end too (a start's password dialog
    // counts as not answered).
    closeModalWindows();
    // An import under way stops between two lines; the quit then follows.
    if (theApp && theApp->timebar)
        theApp->timebar->cancel();
    requestQuit();
}

bool ClOrVi::mustWaitToQuit()
{
    // A request that arrives inside a save or a progress window's spin (a
    // signal, the session) waits until that work has ended.
    if (saving_ || g.busy)
        return true;
    if (!terminating_ || !insideNestedLoop())
        return false;
    // A stop by the system never saves from inside another loop (a box, an
    // editor's question, a dialog, a menu): what the code around that loop
    // does once it returns would come after the save. The loops are closed
    // first; one that will not end within seconds is not waited for.
    closeModalWindows();
    if (qint64(msTimer()) - terminationStart_ms_ < kLoopsEndWithin_ms)
        return true;
    protocolError("Beenden auf Anforderung des Systems: ein Fenster ließ sich nicht schließen; Orvidan wird "
                  "trotzdem beendet");
    return false;
}

// A stop by the system ends the program also when the data could not be
// saved: the old files stay as they were, the protocol says so (a box would
// wait for nobody), and the exit status tells the service manager.
void ClOrVi::reportLostChanges(const QString &why)
{
    exitCode_ = 1;
    if (partlySaved_) {
        protocolError("Beenden auf Anforderung des Systems: %@; ein Teil der Dateien ist schon gesichert, der Rest "
                      "wird beim nächsten Start nachgeholt.",
                      why);
        return;
    }
    protocolError("Beenden auf Anforderung des Systems: %@; die Änderungen seit dem letzten Sichern gehen verloren, "
                  "die bisherigen Dateien im Daten-Ordner %@ bleiben erhalten.",
                  why, g.dataFolder);
}

void ClOrVi::requestQuit()
{
    if (terminationEnded_)
        return;
    if (inQuit_) {
        // A stop by the system during a quit (its box answered as cancelled):
        // should that quit be cancelled, the stop runs its own.
        if (terminating_)
            quitRetry_.start(50);
        return;
    }
    if (starting_) {
        quitPending_ = true;
        return;
    }
    if (mustWaitToQuit()) {
        // One retry pending at a time, however many requests came.
        quitRetry_.start(terminating_ ? 50 : 250);
        return;
    }
    quitRetry_.stop();
    if (applicationShouldTerminate() == TerminateReply::Now) {
        finishQuit();
        return;
    }
    // A stop by the system still ends the program: once more, now without
    // any box (the quit ends whatever its windows answer).
    if (terminating_)
        quitRetry_.start(50);
}

void ClOrVi::quitByUser()
{
    // "Vor dem Beenden warnen": a quit chosen by mistake (Strg+Q beside
    // Strg+W, the main window's close button) costs nothing. A quit the
    // program or the system asks for never waits for this question.
    if (!terminating_ && !inQuit_ && !starting_ && !switching_ && g.running &&
        prefBool(QStringLiteral("QuitWarning"), true)) {
        const int answer = askBox(fmt("Möchten Sie %@ beenden?||Diese Frage lässt sich in den Einstellungen "
                                      "(Seite „Programm“, „Vor dem Beenden warnen“) abschalten.",
                                      g.displayName),
                                  QStringLiteral("Abbrechen"), QString(), QStringLiteral("Beenden"));
        if (answer != 2)
            return;
    }
    requestQuit();
}

void ClOrVi::finishQuit()
{
    if (terminating_)
        terminationEnded_ = true;
    if (terminateAction_)
        terminateAction_();
}

void ClOrVi::quitNoSave()
{
    if (g.syncedSinceSave) {
        errorBox(QStringLiteral("Ende ohne Sichern ist nicht möglich, weil nach dem letzten Sichern Datensätze mit "
                                "anderen Computern synchronisiert wurden"));
        return;
    }
    if (hasUnsavedChanges()) {
        const int answer =
            askBox(QStringLiteral("|Wirklich ohne Sichern beenden?"), localized("No"), QString(), localized("Yes"));
        if (answer != 2)
            return;
        for (const DataFile &f : dataFiles())
            f.store()->setFileChanged(false);
    }
    g.noSaveAtQuit = true;
    requestQuit();
    // Still here: the quit was refused (a window would not close).
    g.noSaveAtQuit = false;
}

void ClOrVi::changeMandant(qint64 position)
{
    if (g.master) {
        const int answer = askBox(QStringLiteral("Daten des aktuellen Mandanten sichern?"), QStringLiteral("Sichern"),
                                  QString(), localized("Nicht sichern"));
        if (answer == 2)
            g.noSaveAtQuit = true;
    }
    if (inQuit_ || starting_) {
        g.noSaveAtQuit = false;
        return;
    }
    // The switch runs the quit sequence; its windows close here, not in the
    // application's part, and closing the last one is no quit. Which were
    // open is recorded first: once closed, every window would count as shut.
    if (!g.noSaveAtQuit)
        rememberOpenWindows();
    switching_ = true;
    QList<QPointer<QWidget>> shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            shown.append(w);
    if (theApp && theApp->closeAllOwnWindows()) {
        // A window that stays open (a list still being edited) keeps the old
        // firm, with every window the switch had closed already.
        for (const QPointer<QWidget> &w : std::as_const(shown))
            if (w && !w->isVisible())
                w->show();
        errList(QStringLiteral("Der Mandant wird nicht gewechselt: ein Fenster konnte nicht geschlossen werden."),
                MessageColor::Red);
        switching_ = false;
        g.noSaveAtQuit = false;
        return;
    }
    const TerminateReply reply = applicationShouldTerminate();
    switching_ = false;
    if (reply == TerminateReply::Now) {
        protocolLog("--------------------------------- Change Mandant ----------------------------");
        g.noSaveAtQuit = false;
        setMandant(position);
    } else if (mainWindow) {
        mainWindow->show();
    }
    g.noSaveAtQuit = false;
}

void ClOrVi::rememberOpenWindows()
{
    if (prefBool(QStringLiteral("OpenDefaultPos"), false))
        return;
    for (const QString &name : windowNames()) {
        const QWidget *w = windows_.value(name);
        setPrefBool(name + QStringLiteral("Open"), w && w->isVisible());
    }
}

void ClOrVi::setMandant(qint64 position)
{
    g.running = false;
    if (theApp) {
        switching_ = true;
        theApp->closeAllOwnWindows();
        switching_ = false;
    }
    const Dict entry = g.mandantList.at(position).toDict();
    g.mandantLink = dicLong(entry, reckey::kLink);
    g.dataReadOnly = false;
    iniOrViForMandant(position);
}

void ClOrVi::saveWindowPositions(int tag)
{
    if (tag == 1) {
        setPrefBool(QStringLiteral("OpenDefaultPos"), false);
        return;
    }
    setPrefBool(QStringLiteral("OpenDefaultPos"), true);
    for (const QString &name : windowNames()) {
        const QWidget *w = windows_.value(name);
        const bool visible = w && w->isVisible();
        setPrefBool(name + QStringLiteral("Open"), visible);
        if (visible)
            setPrefObject(name + QStringLiteral("Frame"), Value(QString::fromLatin1(w->saveGeometry().toBase64())));
    }
    if (const QWidget *form = windows_.value(QStringLiteral("Formular")); form && form->isVisible())
        setPrefObject(QStringLiteral("FormularFrame"), Value(QString::fromLatin1(form->saveGeometry().toBase64())));
}

void ClOrVi::newFileID()
{
    const int answer = askBox(QStringLiteral("Sie wollen wirklich eine neue Datei-ID erstellen?||Es kann nur mit "
                                             "Kopien dieser Dateien synchronisiert werden"),
                              localized("Abbrechen"), QString(), QStringLiteral("Neue Datei-ID"));
    if (answer != 2)
        return;
    for (const DataFile &f : dataFiles()) {
        if (!f.firmKeys)
            continue;
        f.store()->baseDic().remove(QStringLiteral("FileId"));
        f.store()->setListChanged(true);
    }
}

} // namespace orv
