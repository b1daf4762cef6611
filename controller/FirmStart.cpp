// The start of a firm: firm list and preferences, the data folder with its
// lock, the stores, the data password, the data files, the checks, the
// network roles and the windows.

#include "contacts/ui/AddressBookActions.h"
#include "controller/ClCrashlog.h"
#include "controller/ClOrVi.h"
#include "controller/DamagedDataFile.h"
#include "controller/DataFiles.h"
#include "controller/TimerRules.h"
#include "core/crypto/NoteCipher.h"

#include "articles/ClArtikel.h"
#include "bookkeeping/ClBuchung.h"
#include "contacts/ClPerson.h"
#include "controller/ControllerState.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/crypto/PasswordHash.h"
#include "core/files/AtomicFile.h"
#include "core/files/Bookmarks.h"
#include "core/files/FileKind.h"
#include "core/files/FileOps.h"
#include "core/files/SaveTransaction.h"
#include "core/files/WriteTest.h"
#include "core/locale/Localizable.h"
#include "core/log/MessageList.h"
#include "core/log/Protocol.h"
#include "core/log/RecordStats.h"
#include "core/money/VatTable.h"
#include "core/net/SyncInterfaces.h"
#include "core/prefs/ClientSettings.h"
#include "core/prefs/Preferences.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/recordfile/DataLock.h"
#include "core/recordfile/RecordFile.h"
#include "core/recordfile/StoreDesc.h"
#include "core/system/AppNap.h"
#include "core/text/DisplayPath.h"
#include "core/time/DateText.h"
#include "core/ui/ClApp.h"
#include "core/ui/ClEditPassword.h"
#include "core/ui/ClTimebarWindow.h"
#include "documents/ClFaktur.h"
#include "documents/FakturListFilter.h"
#include "documents/ui/ClFakturList.h"
#include "platform/Clock.h"
#include "platform/ProgramFile.h"
#include "sync/ClSyncServer.h"
#include "sync/ReceiveJournal.h"
#include "sync/SyncPass.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>
#include <utility>

namespace orv {

namespace {

QString demoFolderOverride;
std::unique_ptr<ClSyncServer> ownSyncServer;

// The demo files beside the data files, in the order they are copied.
const char *const kDemoFiles[] = {"Firmen_Logo.pdf",
                                  "Formate/Konten/Buchungen Gegenkonten.Form",
                                  "Formate/Konten/Buchungen Geldkonten.Form",
                                  "Formate/Konten/Gegenkonten Übersicht.Form",
                                  "Formate/Konten/Geldkonten Übersicht.Form",
                                  "Formate/Konten/Mehrwertsteuer Ausgaben.Form",
                                  "Formate/Konten/Mehrwertsteuer Einnahmen.Form",
                                  "Formate/Gewinn/AfA-Tabelle.Form",
                                  "Formate/Gewinn/Bilanz.Form",
                                  "Formate/Gewinn/Einnahme-Überschuß.Form",
                                  "Formate/Gewinn/Geldkonten.Form",
                                  "Formate/Gewinn/Geschäftsgegenkonten.Form",
                                  "Formate/Gewinn/Privatgegenkonten.Form",
                                  "Formate/Pexo/Für Kunden.Form"};

// Every file the program replaces in the data folder, for the removal of
// the temporary files a stop half-way left behind.
QStringList ownReplacedFiles()
{
    QStringList names = {QStringLiteral("Preferences"), QStringLiteral("Protokoll.txt"), QStringLiteral("SchreibTest"),
                         kSaveJournalName};
    for (const DataFile &f : dataFiles())
        names.append(f.fileName());
    for (const QString &name : QStringList(names))
        names.append(name + QStringLiteral(".old"));
    return names;
}

// The demo data files first (only into a new firm), then the other files.
QStringList demoFiles()
{
    QStringList names;
    for (const DataFile &f : dataFiles())
        if (f.demo)
            names.append(f.fileName());
    for (const char *file : kDemoFiles)
        names.append(QString::fromUtf8(file));
    return names;
}

// A record is reminding when it is not deleted and its "RemindTime" lies
// before now (`nowMs`). The entries keep "Deleted" as a flag, and
// "RemindTime" is looked up once: the start asks every contact and article.
bool reminding(const Dict &d, double nowMs)
{
    static const QString kRemindTime = QStringLiteral("RemindTime");
    if (d.isNull() || d.entries().flag(DictEntries::DeletedFlag))
        return false;
    const Value *remind = d.entries().find(kRemindTime);
    return remind && remind->toDate().secs * 1000.0 < nowMs;
}

// Read in place, no handle copied: the records of a whole store are asked.
bool anyReminding(const Array &records, bool fromLast)
{
    const double nowMs = double(platform::clock().wallMs());
    const QList<Value> &items = records.items();
    const qsizetype n = items.size();
    for (qsizetype k = 0; k < n; ++k)
        if (reminding(items.at(fromLast ? n - 1 - k : k).dictRef(), nowMs))
            return true;
    return false;
}

QJsonObject demoOwner()
{
    QFile file(QDir(ClOrVi::demoFolder()).filePath(QStringLiteral("Inhaber.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The owner entries of the demo firm ("OwnerFirma", "OwnerStreet" ...);
// an entry the firm has already stays.
void takeDemoOwner()
{
    const QJsonObject owner = demoOwner();
    for (auto it = owner.begin(); it != owner.end(); ++it)
        if (prefObject(it.key(), Value()).toString().isEmpty())
            setPrefValue(it.key(), Value(it.value().toString()));
}

} // namespace

QString ClOrVi::demoFolder()
{
    if (!demoFolderOverride.isEmpty())
        return demoFolderOverride;
    const QString beside = QDir(platform::programFolder()).filePath(QStringLiteral("Data"));
    if (QFileInfo(beside).isDir() || !theApp)
        return beside;
    return QDir(theApp->resourceFolder()).filePath(QStringLiteral("Data"));
}

void ClOrVi::setDemoFolder(const QString &folder) { demoFolderOverride = folder; }

QString ClOrVi::demoOwnerFirma() { return demoOwner().value(QStringLiteral("OwnerFirma")).toString(); }

void ClOrVi::emptyFirmStores()
{
    for (int slot = 0; slot <= kSlotPexo; ++slot)
        storeTable()[size_t(slot)].count = 0;
    setUpFirmStores();
}

void ClOrVi::iniOrViForMandant(qint64 n)
{
    starting_ = true;
    importSavePending_ = false;
    // A stop by the system that came during a firm switch's quit is not
    // lost: this start stops at its first step and the quit follows.
    quitPending_ = terminating_;
    struct StartEnd {
        ClOrVi *self;
        ~StartEnd()
        {
            self->starting_ = false;
            // A quit asked for during the start (a refused password, data in
            // use and "Beenden") runs now, through the one quit sequence.
            if (self->quitPending_) {
                self->quitPending_ = false;
                self->requestQuit();
            }
        }
    } startEnd{this};

    // The stores of a firm switch's previous firm go before anything of
    // this firm is read: a stop from here on finds no store that it could
    // write into this firm's folder. They are set up for this firm's
    // preferences below.
    emptyFirmStores();

    // 1-2: firm list and preferences.
    loadClientSettings(n);
    resetProtocolFile();
    if (loadPreferences() < 0) {
        refuseStart();
        return;
    }
    if (startStopped())
        return;
    firmPosition_ = n;
    checkSyncPrefs();

    // 5: the data folder (its lock first).
    ini_data_folder_depend();
    if (startStopped())
        return;
    logBanner(QStringLiteral("Programm Start"));

    // 7: the stations that receive changes.
    updateActiveClients();

    // 8-9: the stores, empty for this firm (the objects stay: the list
    // windows view them for the whole run).
    emptyFirmStores();

    // 10: the interface files, once per run.
    if (n == -1 && theApp) {
        ClTimebarWindow *bar = theApp->showTimebar(QStringLiteral("Ressourcen werden geladen"), 0);
        const std::pair<const char *, long> files[] = {
            {"Orvidan", 80},   {"OrViPrefs", 160}, {"Ausgabe", 240}, {"Buchung", 320},
            {"Person", 380},   {"Artikel", 460},   {"Regel", 540},   {"Faktur", 600},
            {"Konto", 680},    {"Profit", 760},    {"AfA", 840},     {"Formular", 900},
            {"Spezial1", 900}, {"Spezial2", 900},  {"Pramsel", 900}, {"Pexo", 1023}};
        for (const auto &[name, progress] : files) {
            const QString nib = QString::fromUtf8(name);
            if (theApp->hasNib(nib))
                theApp->loadNib(nib, this);
            bar->doTimebar(progress);
        }
        Person->setListChanged(false);
        Artikel->setListChanged(false);
        Faktur->setListChanged(false);
        bar->hideTimebar(QStringLiteral("Ressourcen wurden geladen"));
    }
    fillMandantMenu(true);

    // 12: a firm that starts only with its password.
    if (dicBool(secData, QStringLiteral("StartOnlyWithPW")) && !checkPassword(false)) {
        g.noSaveAtQuit = true;
        requestQuit();
        return;
    }

    // 13-14: the data files.
    // A refused data file (here or in the password check below) ends the
    // program with a failure status, so that scripts and service managers
    // see that the start did not happen.
    if (load_fm_data() == -1) {
        refuseStart();
        return;
    }

    // 16: every data file carries the same data password.
    const QString master = dicString(secData, QStringLiteral("MasterPW"));
    for (const DataFile &f : dataFiles()) {
        if (f.firmKeys && !storedPasswordsAgree(master, dicString(f.store()->baseDic(), QStringLiteral("MasterPW")))) {
            errorBox(passwordMismatchText());
            refuseStart();
            return;
        }
    }
    // A data password an older file keeps in the clear becomes the hash
    // (the same text as in the preferences) at the next save, and the
    // ".old" copy follows that save.
    clearPasswordOldCopies_.clear();
    for (const DataFile &f : dataFiles()) {
        if (!f.firmKeys)
            continue;
        RecordStore *store = f.store();
        const QString stored = dicString(store->baseDic(), QStringLiteral("MasterPW"));
        if (stored.isEmpty() || isPasswordHash(stored))
            continue;
        setDicStr(store->baseDic(), QStringLiteral("MasterPW"), master);
        store->setListChanged(true);
        clearPasswordOldCopies_.insert(f.fileName());
    }
    // The same for the preferences: the file (hashed in memory since it
    // was read) and a ".old" copy an earlier save left.
    if (preferencesKeepClearPassword(g.prefsPath) || preferencesKeepClearPassword(g.prefsPath + QStringLiteral(".old")))
        clearPasswordOldCopies_.insert(QStringLiteral("Preferences"));

    // 17: a pending password change.
    const QString wecker = prefObject(QStringLiteral("WeckerPW"), Value()).toString();
    if (!wecker.isEmpty()) {
        setDicStr(secData, QStringLiteral("MasterPW"), wecker);
        for (const DataFile &f : dataFiles()) {
            if (!f.firmKeys)
                continue;
            setDicStr(f.store()->baseDic(), QStringLiteral("MasterPW"), wecker);
            f.store()->setListChanged(true);
        }
        prefs.remove(QStringLiteral("WeckerPW"));
    }

    // 18: the password in force.
    firmState.passwordGiven = dicString(secData, QStringLiteral("MasterPW")).isEmpty();
    firmState.passwordTime_ms = 0;

    // 19-20: menus and the output engine's state.
    if (theApp)
        theApp->fillAppMenu();
    setNewRechnungItem();
    updateActiveClients();
    checkAnzChanged(false);
    setNetworkMenu(true, false);
    for (QAction *item :
         {setNewFileIDItem, importStratoMenuItem, importAmazonMenuItem, tagesjournalMenuItem, pexoBuchungenMenuItem})
        if (item)
            item->setVisible(true);
    g.formZoom = prefDouble(QStringLiteral("FormZoomFaktor"), 0.0);

    // 21-22: network roles and discovery.
    startNetworkRoles();
    if (theApp && theApp->bonjour)
        theApp->bonjour->startBonjourServer();

    // 23-26: windows and what has fallen due.
    openWindows();
    dueRecurringInvoices();
    offerRecoveredTexts();

    // 27: a crash report of an earlier run that was not answered yet.
    findCrashReport();

    // The start page showed the firm before its data files were read: its
    // figures now count what they hold.
    updateMainTitle();

    // 28
    g.running = true;
    if (std::exchange(importSavePending_, false))
        saveImportNow();
    protocolLog("End iniOrViForMandant");
}

void ClOrVi::startNetworkRoles()
{
    if (ownSyncServer)
        ownSyncServer->stopConnection();
    ownSyncServer.reset();
    syncServer = nullptr;
    savedPartners_ = partnerNumbers();
    const bool networked = prefLong(QStringLiteral("ClientServer"), 0) > 0;
    // A station that lost its role keeps what it received as one: its
    // journal is taken in all the same.
    if (!networked && !QFileInfo::exists(g.dataFolder + ReceiveJournal::fileName()))
        return;
    if (networked)
        setAppNapDisabled(prefBool(QStringLiteral("DisableAppNap"), false));
    qint64 tcp = prefLong(QStringLiteral("TcpPort"), kDefaultSyncPort);
    if (tcp >= 65536)
        tcp = kDefaultSyncPort;
    ownSyncServer = std::make_unique<ClSyncServer>(QString(), QString(), QString(), int(tcp));
    syncServer = ownSyncServer.get();
    // What was received and answered before the last stop, when no save
    // followed: before any peer is heard again, and after the stations
    // its records go to are read from the preferences.
    ownSyncServer->replayReceiveJournal();
    syncServer->startConnection();
}

// 3-4: the sync port; only the first firm of the list synchronises.
void ClOrVi::checkSyncPrefs()
{
    const qint64 port = prefLong(QStringLiteral("TcpPort"), kDefaultSyncPort);
    if (port == 0 || port == 46)
        setPrefLong(QStringLiteral("TcpPort"), kDefaultSyncPort);
    if (firmPosition_ > 0 && !(g.master && prefLong(QStringLiteral("ClientServer"), 0) > 0))
        setPrefLong(QStringLiteral("ClientServer"), 0);
}

// A save that a stop interrupted between moving two files into place is
// finished from its journal, so the firm's files belong to one save again;
// the preferences are read anew when they were among them. False when the
// start must stop.
// A start that can't go on ends the program without saving and with a
// failure status, so that scripts and service managers see that the start
// did not happen.
void ClOrVi::refuseStart()
{
    exitCode_ = 1;
    g.noSaveAtQuit = true;
    requestQuit();
}

bool ClOrVi::finishInterruptedSaveOfFirm()
{
    QString error;
    const int moved = finishInterruptedSave(g.dataFolder, firmSaveNames(), &error);
    if (moved < 0) {
        protocolError("Das unterbrochene Sichern in %@ konnte nicht abgeschlossen werden: %@", g.dataFolder, error);
        errorBox(fmt("Das letzte Sichern im Daten-Ordner||\"%@\"||wurde unterbrochen und kann nicht abgeschlossen "
                     "werden (%@).||Bitte prüfen Sie den Ordner, bevor Sie weiterarbeiten.",
                     displayPath(g.dataFolder), error));
        refuseStart();
        return false;
    }
    if (moved == 0)
        return true;
    protocolInfo("Unterbrochenes Sichern abgeschlossen (%ld Dateien)", qint64(moved));
    errList(QStringLiteral("Das letzte Sichern wurde unterbrochen und ist jetzt abgeschlossen."));
    if (loadPreferences() < 0) {
        refuseStart();
        return false;
    }
    checkSyncPrefs();
    return true;
}

void ClOrVi::ini_data_folder_depend()
{
    // The lock comes first: nothing is written into the folder without it.
    QString why;
    const int lock = lockDataFolder(g.dataFolder, &why);
    if (lock == kLockNotCreated) {
        refuseUnwritableFolder(why);
        return;
    }
    if (lock == kLockHeldElsewhere) {
        checkDataInUse();
        if (startStopped())
            return;
    }
    const bool locked = holdsDataLock();
    protocolLog("Daten-Ordner %@", locked ? QStringLiteral("gesperrt") : QStringLiteral("nur lesbar"));
    if (locked && !finishInterruptedSaveOfFirm())
        return;

    // 1-3: preferences with their defaults; a new firm gets its first settings.
    if (!prefHas(QStringLiteral("DefGrafik1Path")))
        setPrefObject(QStringLiteral("DefGrafik1Path"), Value(g.dataFolder + QStringLiteral("Firmen_Logo.pdf")));
    const bool newFirm = dicObject(prefs, QStringLiteral("FaktColorArray")).toArray().count() == 0;
    if (newFirm) {
        Array colors = Array::make();
        for (int i = 0; i < 16; ++i)
            colors.append(Value(Color::named(QStringLiteral("controlTextColor"))));
        setPrefValue(QStringLiteral("FaktColorArray"), Value(colors));
        const int year = QDateTime::fromMSecsSinceEpoch(platform::clock().wallMs()).date().year();
        setPrefBool(QStringLiteral("ShowKontoBrutto"), true);
        setPrefBool(QStringLiteral("UseGrafik1"), true);
        setPrefLong(QStringLiteral("AktJahr"), year);
        setPrefLong(QStringLiteral("Zeitraum"), 17);
        setPrefLong(QStringLiteral("TimeStart"), 0);
        setPrefLong(QStringLiteral("TimeEnd"), 65535);
        setPrefLong(QStringLiteral("AutosaveMinuten"), 15);
        setPrefDouble(QStringLiteral("EuroFaktor"), 1.08);
        setPrefLong(QStringLiteral("VerzugsZins"), 750);
        setPrefLong(QStringLiteral("DefaultChilds"), 1);
        setPrefLong(QStringLiteral("BorderLeft"), 16);
        setPrefLong(QStringLiteral("BorderRight"), 16);
        setPrefLong(QStringLiteral("BorderTop"), 5);
        setPrefDouble(QStringLiteral("LinesZoll"), 6.0);
        setPrefDouble(QStringLiteral("SpaltenZoll"), 12.0);
        setPrefLong(QStringLiteral("SofortBuchen"), 1);
        setPrefLong(QStringLiteral("Rabatt1Proz"), 300);
        setPrefLong(QStringLiteral("Rabatt2Proz"), 500);
        setPrefLong(QStringLiteral("FristAngebot"), 14);
    }
    prefObject(QStringLiteral("SymbolEuro"), Value(QStringLiteral("€")));
    prefObject(QStringLiteral("SymbolCHF"), Value(QStringLiteral("CHF")));
    prefDouble(QStringLiteral("FormZoomFaktor"), 1.0);
    firmState.showGeldkonten = prefBool(QStringLiteral("ShowGeldkonten"), true);
    firmState.euroIsMain = prefBool(QStringLiteral("Euro"), true) ? 1 : 0;

    // 4: the VAT table (missing slots of a short table read as 0).
    const Array umst = dicObject(prefs, QStringLiteral("UmstArray")).toArray();
    for (int i = 0; i < kVatSlots; ++i)
        firmState.vatTable[size_t(i)] =
            umst.isNull() ? kDefaultVatRates[size_t(i)] : dicLong(umst.at(i).toDict(), QStringLiteral("UmstProz"));

    // 5: folders.
    // The default folders exist before their bookmarks are resolved.
    if (locked)
        for (const char *name : {"PDFs/", "Anhänge/"})
            QDir().mkpath(g.dataFolder + QString::fromUtf8(name));
    firmState.jobsFolder = bookmarkPath(QStringLiteral("JobsPath"), QString(), QString());
    firmState.pdfFolder =
        bookmarkPath(QStringLiteral("PdfPath"), g.dataFolder + QStringLiteral("PDFs/"), QStringLiteral("PDFs"));
    firmState.anhangFolder = bookmarkPath(QStringLiteral("AnhangPath"), g.dataFolder + QStringLiteral("Anhänge/"),
                                          QStringLiteral("Anhänge"));
    protocolLog("Ordner verbunden: %@, %@", firmState.pdfFolder, firmState.anhangFolder);
    if (locked) {
        for (const QString &folder :
             {firmState.pdfFolder, firmState.anhangFolder, g.dataFolder + QStringLiteral("Formate/"),
              g.dataFolder + QStringLiteral("Formate/Konten/"), g.dataFolder + QStringLiteral("Formate/Gewinn/"),
              g.dataFolder + QStringLiteral("Formate/Pexo/")})
            if (!folder.isEmpty() && !QFileInfo(folder).isDir())
                QDir().mkpath(folder);
    }

    // 6: payment purpose texts and the document period.
    if (!prefHas(QStringLiteral("BankXZweckGut"))) {
        setPrefObject(QStringLiteral("BankXZweck"), Value(QStringLiteral("Rechnung Nr. <FRECHNR> vom <FRECHDATUM>")));
        // A new firm numbers its credit notes in the invoices' sequence: an
        // e-invoice of a credit note needs that number, and the printed
        // credit note and its transfer show the same one.
        setPrefBool(QStringLiteral("GutschriftRechNr"), true);
        setPrefObject(QStringLiteral("BankXZweckGut"),
                      Value(QStringLiteral("Gutschrift Nr. <FRECHNR> vom <FDATUM>")));
        setPrefObject(QStringLiteral("BankXZweckEinkauf"),
                      Value(QStringLiteral("Bestellung Nr. <FNR> Kunden-Nr. <KEIGNR>")));
    }
    if (prefLong(QStringLiteral("FaktAktJahr"), 0) == 0) {
        setPrefLong(QStringLiteral("FaktAktJahr"),
                    QDateTime::fromMSecsSinceEpoch(platform::clock().wallMs()).date().year());
        setPrefLong(QStringLiteral("FaktZeitraum"), 17);
        setPrefLong(QStringLiteral("FaktTimeStart"), 0);
        setPrefLong(QStringLiteral("FaktTimeEnd"), 65535);
    }

    // 7-8: missing files and the write test, only under our lock.
    if (!locked)
        return;
    if (const int stale = removeStaleTempFiles(g.dataFolder, ownReplacedFiles()); stale > 0)
        protocolInfo("%ld temporäre Dateien eines abgebrochenen Sicherns entfernt", qint64(stale));
    if (!restoreMissingFiles(newFirm))
        return;
    newFirm_ = newFirm;
    copy_default_files();
    protocolLog("Fehlende Dateien geprüft");
    if (!writeTest(&why)) {
        refuseUnwritableFolder(why);
        return;
    }
    protocolLog("Schreibtest: beschreibbar");
}

// Whatever would be typed into a firm whose folder cannot be written would
// be lost at the quit: the start says so at once and ends.
void ClOrVi::refuseUnwritableFolder(const QString &why)
{
    protocolError("Der Daten-Ordner %@ kann nicht beschrieben werden (%@); Orvidan wird beendet", g.dataFolder, why);
    errorBox(fmt("Der Daten-Ordner||\"%@\"||kann nicht beschrieben werden (%@).||Orvidan könnte dort nichts sichern "
                 "und wird beendet, damit keine Eingabe verloren geht. Bitte geben Sie den Ordner zum Schreiben frei "
                 "(Schreibrechte, schreibgeschütztes Laufwerk, Sperrdatei \"%@\") und starten Sie Orvidan neu.",
                 displayPath(g.dataFolder), why, QString::fromUtf8(kDataLockFileName)));
    refuseStart();
}

// A data file of an existing firm that went missing is never replaced by
// demo data (the next save would push the good ".old" copy out): the user
// is told and may restore the ".old" copy. False when the start must stop.
bool ClOrVi::restoreMissingFiles(bool newFirm)
{
    // A firm with its preferences and some of its data files is no new
    // one: a data file missing without its ".old" copy is lost, not new.
    bool anyData = false;
    for (const DataFile &f : dataFiles())
        if (f.demo)
            anyData = anyData || fileKindAt(g.dataFolder + f.fileName()) != FileKind::Missing ||
                      fileKindAt(g.dataFolder + f.fileName() + QStringLiteral(".old")) != FileKind::Missing;
    const bool existingFirm = !newFirm && anyData && fileKindAt(g.prefsPath) == FileKind::Regular;
    for (const DataFile &f : dataFiles()) {
        if (!f.demo)
            continue;
        const QString name = f.fileName();
        const QString path = g.dataFolder + name;
        const QString old = path + QStringLiteral(".old");
        // Only a file that is not there at all is missing; a folder, a device
        // or a dangling link in its place is refused when it is loaded.
        if (fileKindAt(path) != FileKind::Missing)
            continue;
        if (fileKindAt(old) == FileKind::Missing && existingFirm) {
            if (!startEmptyKnowingly(name))
                return false;
            continue;
        }
        if (fileKindAt(old) != FileKind::Regular)
            continue;
        const int answer = askBox(fmt("Die Datei \"%@\" fehlt im Daten-Ordner||\"%@\".||Es gibt eine ältere Kopie "
                                      "\"%@.old\" vom letzten Sichern. Soll sie wiederhergestellt werden?||Ohne "
                                      "sie wird Orvidan ohne Sichern beendet; die Kopie bleibt erhalten.",
                                      name, displayPath(g.dataFolder), name),
                                  QStringLiteral("Beenden"), QString(), QStringLiteral("Wiederherstellen"));
        if (answer != 2) {
            refuseStart();
            return false;
        }
        QFile in(old);
        QString error;
        if (!in.open(QIODevice::ReadOnly) || replaceFileAtomically(path, in.readAll(), &error) < 0) {
            protocolError("Wiederherstellen %@: %@", path, error);
            errorBox(fmt("\"%@\"||konnte nicht wiederhergestellt werden.", displayPath(path)));
            refuseStart();
            return false;
        }
        protocolInfo("%@ aus %@.old wiederhergestellt", path, name);
    }
    return true;
}

// The user decides whether the store of a lost data file starts empty (its
// numbers start again) or the program ends and the file can be put back
// first. Answered by nobody (a stop), the program ends. False when it ends.
bool ClOrVi::startEmptyKnowingly(const QString &name)
{
    protocolError("Die Datei %@ und ihre Kopie %@.old fehlen im Daten-Ordner %@", name, name, g.dataFolder);
    const int answer = askBox(fmt("Die Datei \"%@\" fehlt im Daten-Ordner||\"%@\",||und es gibt auch keine ältere "
                                  "Kopie \"%@.old\". Die übrigen Daten des Mandanten sind da.||Beenden Sie Orvidan, "
                                  "um die Datei aus einer Datensicherung zurückzulegen, oder fangen Sie diese Daten "
                                  "leer neu an (ihre Nummern beginnen dann wieder bei 1).",
                                  name, displayPath(g.dataFolder), name),
                              QStringLiteral("Beenden"), QString(), QStringLiteral("Leer neu anfangen"));
    if (answer != 2) {
        refuseStart();
        return false;
    }
    protocolInfo("%@ fehlt und wird leer neu angefangen (so gewählt)", name);
    return true;
}

void ClOrVi::copy_default_files()
{
    const QString source = demoFolder();
    if (!QFileInfo(source).isDir()) {
        errorBox(QStringLiteral("Dieses Programmpaket enthält keine Demo-Dateien."));
        return;
    }
    // Demo data only into a firm that has none of its data files yet.
    bool anyData = false;
    for (const DataFile &f : dataFiles())
        if (f.demo)
            anyData = anyData || fileKindAt(g.dataFolder + f.fileName()) != FileKind::Missing ||
                      fileKindAt(g.dataFolder + f.fileName() + QStringLiteral(".old")) != FileKind::Missing;
    const bool takeData = newFirm_ && !anyData;
    for (const QString &name : demoFiles()) {
        if (isDemoDataFile(name) && !takeData)
            continue;
        const QString target = g.dataFolder + name;
        const QString from = QDir(source).filePath(name);
        if (fileKindAt(target) != FileKind::Missing || !QFileInfo(from).isFile())
            continue;
        QFile in(from);
        // A copy that fails is passed over.
        if (in.open(QIODevice::ReadOnly))
            replaceFileAtomically(target, in.readAll());
    }
    // The demo firm's owner, so that its documents print a sender, a footer
    // and a signature. Any later firm starts without them, and without the
    // names of the firm it was added from: another firm prints its own
    // name, typed into its settings.
    if (takeData && isFirstFirm())
        takeDemoOwner();
}

bool isFirstFirm()
{
    return g.mandantList.count() == 0 || dicLong(g.mandantList.at(0).toDict(), QStringLiteral("Link")) == g.mandantLink;
}

bool ClOrVi::checkPassword(bool force)
{
    if (firmState.passwordGiven && !force)
        return true;
    const QString stored = dicString(secData, QStringLiteral("MasterPW"));
    if (stored.isEmpty())
        return true;
    if (!theApp || !theApp->getPasswortBox())
        return false;
    const std::optional<QString> entered = theApp->getPasswortBox()->open();
    if (!entered)
        return false;
    if (passwordMatches(*entered, stored)) {
        setNoteKeyFromPassword(*entered, stored);
        firmState.passwordGiven = true;
        firmState.passwordTime_ms = qint64(msTimer());
        return true;
    }
    errorBox(QStringLiteral("Das Passwort war falsch"));
    return false;
}

int ClOrVi::load_fm_data()
{
    // A file that did not load stays as it is: this run never writes it.
    unloadedFiles_.clear();
    const ReadMemoryCarry carry; // one file's block memory is the next one's
    for (const DataFile &f : dataFiles()) {
        RecordStore *store = f.store();
        store->setFilepath(g.dataFolder + f.fileName());
        if (store->load() == 0)
            continue;
        if (f.required) {
            if (takeOldCopyOfDamaged(f))
                continue;
            return -1;
        }
        unloadedFiles_.insert(f.fileName());
        protocolError("%@ nicht geladen: die Datei wird in diesem Lauf nicht gesichert", f.fileName());
        errList(fmt("Die Datei \"%@\" konnte nicht geladen werden. Sie bleibt unverändert und wird in diesem Lauf "
                    "nicht gesichert.",
                    displayPath(store->filepath())),
                MessageColor::Red);
    }
    // The address-book question needs persons in the address book to take.
    if (Person->data().count() < 6 && addressBookActions && addressBookActions->hasPeople()) {
        const int answer = askBox(QStringLiteral("Soll Orvidan ihre Kontakte aus dem Adressbuch übernehmen?"),
                                  QString(), QStringLiteral("Nein"), QStringLiteral("Übernehmen"));
        if (answer == 3) {
            addressBookActions->importAdressbook(false);
            protocolLog("Adressbuch geladen");
        }
    }
    // The record-count line of the protocol and the crash reports.
    const auto statsOf = [](RecordStore *store) {
        return [store] { return RecordStats{store->data().count(), store->filepath()}; };
    };
    setRecordStatsSource(RecordStatsStore::Personen, statsOf(Person));
    setRecordStatsSource(RecordStatsStore::Artikel, statsOf(Artikel));
    setRecordStatsSource(RecordStatsStore::Fakturierung, [docs = Faktur] {
        return RecordStats{docs->count(), docs->filepath()};
    });
    setRecordStatsSource(RecordStatsStore::Buchungen, statsOf(Buchung));
    protocolLog("%@", recordStatsText());
    g.lastSaveTime = nowSeconds();
    return 0;
}

void ClOrVi::openWindows()
{
    // Each window at its kept frame, or below the main window one step
    // further than the last, as when the user opens it from the menu.
    auto show = [this](const QString &name) { openRegistered(name, name); };
    restoreMainFrame();
    if (mainWindow)
        mainWindow->show();
    if (!prefBool(QStringLiteral("NoFristVorbeiFilter"), false)) {
        if (anyReminding(Person->data(), true))
            show(QStringLiteral("Personen"));
        if (anyReminding(Artikel->data(), true))
            show(QStringLiteral("Artikel"));
        // A document that needs action: a due invoice or reminder, an expired quote, a past reminder date.
        const FakturDuePass due;
        const FakturDueDates &dates = Faktur->dueDates();
        for (qint64 i = 0; i < Faktur->count(); ++i) {
            const FaktStruct &r = Faktur->fakt(i);
            if (!r.deleted() && due.isDue(r, dates.at(r.fDicIdx()))) {
                // The filter first: the list shows its rows once, the due ones.
                if (auto *list = qobject_cast<ClFakturList *>(windows_.value(QStringLiteral("Fakturierung"))))
                    list->setFilter(kFilterDue);
                show(QStringLiteral("Fakturierung"));
                break;
            }
        }
    }
    if (anyReminding(dicArray(Buchung->baseDic(), QStringLiteral("BuchArray")), true))
        show(QStringLiteral("Buchungen"));
    for (const QString &name : windowNames())
        if (prefBool(name + QStringLiteral("Open"), false))
            show(name);

    const QDate today = dateOfDayNumber(g.date).toDateTime().date();
    const qint64 due = dueRegelCount(today.month(), today.year());
    if (due > 0)
        errList(due == 1 ? QStringLiteral("1 regelmäßige Buchung ist fällig")
                         : fmt("%ld regelmäßige Buchungen sind fällig", due));

    if (theApp && g.progVersion > dicLong(g.userDefDic, QStringLiteral("LastProgVersion")))
        theApp->readMe(false);
}

void ClOrVi::dueRecurringInvoices() { Faktur->checkRecurringInvoices(); }

} // namespace orv
