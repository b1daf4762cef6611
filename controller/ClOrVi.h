#pragma once
// The main controller: the one object that starts a firm (its data folder,
// stores, password, data files, checks and windows), runs the controller's
// part of the main timer (autosave, sync pacing, store timers, password
// lapse), saves the preferences and data files, and owns the one quit
// sequence that the quit menu, the last window closing, the session's
// logout, SIGTERM and the firm switch all go through. Every subsystem
// reaches it through adr4c().

#include "controller/SaveOutcome.h"
#include "core/record/Value.h"
#include "core/ui/ClAppBase.h"
#include "framework/ui/WindowRegistry.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QSessionManager;
class QToolBar;
class QWidget;

namespace orv {

// Whether the current firm is the first of the firm list (the one the
// program made at its first start with the demo data).
bool isFirstFirm();

class AddressBookActions;
class ArtikelActions;
class ClAfa;
class ClArtikel;
class ClAusgabe;
class ClBase;
class ClBuchung;
class ClFaktur;
class ClFormular;
class DocumentWindows;
class ClKonto;
class ClMandant;
class ClMandantBox;
class ClOrViPrefs;
class ClPerson;
class ClPexo;
class ClProfit;
class StartPage;
class ClRegel;
class PersonActions;
struct DataFile;
struct StoreDesc;

class ClOrVi : public ClAppBase, public WindowRegistry {
    Q_OBJECT
public:
    explicit ClOrVi(QObject *parent = nullptr);
    ~ClOrVi() override;

    // The one main controller (null before the interface file "Main" made it).
    static ClOrVi *adr4c();

    // The stores and lists the controller drives (one object each for the
    // whole run; a firm start sets them up anew).
    ClBuchung *Buchung;
    ClPerson *Person;
    ClArtikel *Artikel;
    ClFaktur *Faktur;
    ClKonto *Konto;
    ClProfit *Profit;
    ClAfa *Afa;
    ClRegel *Regel;
    ClPexo *Pexo;

    // Menu outlets (filled by the interface file, each may be null).
    QWidget *mainWindow = nullptr;
    QMenuBar *menuBar = nullptr;
    QMenu *mandantMenu = nullptr;
    QMenu *functionMenu = nullptr;
    QToolBar *mainToolbar = nullptr;
    StartPage *startPage = nullptr; // the main window's content
    QAction *newFormularMenuItem = nullptr;
    QAction *setNewFileIDItem = nullptr;
    QAction *importStratoMenuItem = nullptr;
    QAction *importAmazonMenuItem = nullptr;
    QAction *tagesjournalMenuItem = nullptr;
    QAction *pexoBuchungenMenuItem = nullptr;

    // The actions of the contact and article lists (the entry points other
    // parts call: the contact editor, a contact marked changed).
    PersonActions *personActions = nullptr;
    ArtikelActions *artikelActions = nullptr;
    // The contact list's exchange with the address book.
    AddressBookActions *addressBookActions = nullptr;

    // The list output of the record lists (made on first use).
    QPointer<ClAusgabe> Ausgabe;
    // Opens the list output on the formats kept in the list's root: the
    // print action of every record list.
    ClAusgabe *openAusgabeWindow(StoreDesc *w, ClBase *list, const QString &header, const Dict &baseDic);
    void openListOutput(StoreDesc *records, ClBase *list, const QString &header, const Dict &baseDic) override
    {
        openAusgabeWindow(records, list, header, baseDic);
    }

    // The open document windows, and the one made last.
    DocumentWindows *documentWindows = nullptr;
    QPointer<ClFormular> Formular;

    // The settings window (made by the interface file "OrViPrefs" at the
    // first firm start; the controller deletes it).
    QPointer<ClOrViPrefs> OrViPrefs;

    // The firm list and its add-firm dialog (made on first use).
    ClMandantBox *MandantBox = nullptr;
    ClMandant *MandantWin = nullptr;

    // Windows whose open state and frame are remembered, by their stored
    // name ("Buchungen", "Personen" ...). A window of the menu "Fenster"
    // is registered here once, where the program's wiring builds it
    // (app/InterfaceFiles.cpp): its menu item then opens it (behind the
    // data password for the bookkeeping windows) and runs `onOpen` after
    // it shows; an item whose window is not registered says that the
    // window does not exist yet. A window that has no item of its own
    // yet gets one titled menuTitle (objectName "open" and the name
    // without blanks), now or when the main window is set up.
    void registerWindow(const QString &name, QWidget *window, std::function<void()> onOpen = {},
                        const QString &menuTitle = QString()) override;
    // Opens the window registered under the stored name (under `name` for
    // its frame) and runs its onOpen; false when there is none.
    bool openRegistered(const QString &stored, const QString &name);
    static const QStringList &windowNames();
    // The stored names of the windows the wiring registered.
    QStringList registeredWindowNames() const { return windows_.keys(); }
    QWidget *window(const QString &name) const override;

    // ---- Main window (MainWindow.cpp)
    // Puts the menu bar, the firm and function menus, the window menu's
    // record windows and the toolbar into the main window and restores its
    // frame; the title follows the open firm.
    void setupMainWindow(QMainWindow *window, QMenuBar *bar);
    void updateMainTitle();
    // The main window's frame of the last run (machine-wide), once per run.
    void restoreMainFrame();

    // ---- Firm list (MandantMenu.cpp)
    void fillMandantMenu(bool log);
    // Opens the firm list editor.
    void mandantAnpassen();

    // ---- Window actions (WindowActions.cpp)
    // Shows a window: its stored frame with "OpenDefaultPos", the
    // opacity "Transparenz", in front.
    void openWindow(QWidget *window, const QString &name);
    // The same behind the data password when "BuchOnlyWithPW" is set.
    void loadBuchWindow(QWidget *window, const QString &name);
    void loadFaktWindow(QWidget *window, const QString &name);
    void openBuchungWindow();
    void openPersonWindow();
    void openArtikelWindow();
    void openRegelWindow();
    void openFakturWindow();
    void openKontoWindow();
    void openProfitWindow();
    void openAfaWindow();
    void openPexoWindow();
    void topFormularWindow();
    void openScanner();
    void preferences();
    void tagesjournal();
    void neuesFormular();
    void neuerBrief();
    void importAuftrag();
    void importStrato();
    void importQuandeltAmazon();
    void setNewRechnungItem();
    // The window of document n (its index in the document store), made when
    // it has none: cascaded from the front document window. Shown in front;
    // null for no such document.
    ClFormular *getFormularWindow(qint64 n);
    // A new document of the kind in its window, its contact chosen first;
    // null when cancelled.
    ClFormular *newFormular(int kind);
    // A new document of the kind ("Neues Angebot, Rechnung, ...", "Neuer
    // Brief"): its contact is the first one marked in the contact list, or
    // none yet; null when the store cannot make one.
    ClFormular *newFormularForMarked(int kind);
    // The front-most visible document window, or null.
    std::function<QWidget *()> frontDocumentWindow;
    // The day journal of the cash account (the account list's output).
    std::function<void()> tagesjournalAction;

    // ---- Pictures (OptimizePics.cpp) and the data mail (DataMail.cpp)
    void optimizePics();
    void sendEmailWithFiles();

    // ---- Firm start
    // Once per object: becomes the main controller and starts the firm the
    // firm list chooses.
    void awakeFromNib();
    // n = -1 at program start, otherwise the firm's position in the list.
    void iniOrViForMandant(qint64 n);
    void ini_data_folder_depend();
    void checkSyncPrefs();
    // The station of the firm's network role ("ClientServer"), started
    // anew: the old one stops first; a firm that works alone has none.
    void startNetworkRoles();
    bool finishInterruptedSaveOfFirm();
    void refuseStart();
    void copy_default_files();
    int load_fm_data();
    bool checkPassword(bool force);
    void openWindows();
    void dueRecurringInvoices();
    // Where the demo files are read from (default: "Data" beside the program).
    static QString demoFolder();
    static void setDemoFolder(const QString &folder);
    // The firm name of the demo firm's owner; empty without demo files.
    static QString demoOwnerFirma();

    // ---- Main timer (the controller's part; called by the application's timer)
    void timer();

    // ---- Saving
    SaveOutcome saveAllFiles(bool quit);
    // "Sichern": saves and says so in the main window's status line.
    void saveAll();
    void saveAllAs();
    // Writes every file into the folder (no chooser); 0 or -1.
    int saveAllFilesInto(const QString &folder);
    int saveAllFilesDest();
    int saveOrViPreferences(const QString &path, bool backup);
    // True while one of the lists has unsaved changes.
    bool hasUnsavedChanges() const;
    // True once every data file a start needs has been loaded (or made new
    // for a new firm); before that no save writes anything.
    static bool firmLoaded();
    // The save at the end of every import (installed for the imports at the
    // start): false, with a red line, when the imported records stay unsaved.
    bool saveAfterImport();

    // ---- Quitting and firm switch
    // The quit sequence; Now when the program (or the firm) may end.
    TerminateReply applicationShouldTerminate();
    // The one way to quit: runs the quit sequence and, when it agrees,
    // ends the event loop. Ignored while a quit sequence runs; during a
    // firm start it runs when the start has returned.
    void requestQuit();
    // The quit the user chose (the menu item, the main window's close
    // button): with "QuitWarning" on it asks first, then requestQuit.
    void quitByUser();
    // A stop asked for by the system (SIGTERM, SIGINT, SIGHUP, a service
    // manager): the same quit sequence, but it asks nothing, runs only once
    // the boxes, dialogs and menus open now have closed and their loops
    // returned, and always ends the program; when the data cannot be saved
    // the protocol says so, every old file stays, and the exit status is 1.
    void requestTermination();
    // The session ends (a logout): the same quit sequence, which may refuse:
    // true when the program ended, false when the session must wait (the
    // save failed, a window would not close, a quit is already under way).
    bool endSession();
    // The status the program ends with (1 after a stop that lost changes).
    int exitCode() const { return exitCode_; }
    void quitNoSave();
    void changeMandant(qint64 position);
    void setMandant(qint64 position);
    void saveWindowPositions(int tag);
    void newFileID();

    // What ends the event loop once the quit sequence agreed (tests replace it).
    void setTerminateAction(std::function<void()> action) { terminateAction_ = std::move(action); }
    bool quitPending() const { return quitPending_; }

private:
    void commitData(QSessionManager &manager);
    void finishQuit();
    void lastWindowClosed();
    bool startStopped() const { return quitPending_; }
    // Every store of the firm set up empty, holding no file's data.
    static void emptyFirmStores();
    bool restoreMissingFiles(bool newFirm);
    void refuseUnwritableFolder(const QString &why);
    bool startEmptyKnowingly(const QString &name);
    // Texts a stop kept as recovery copies, offered once at the start.
    void offerRecoveredTexts();
    void reportLostChanges(const QString &why);
    void replaceOldCopy(const QString &path);
    // The preferences and the data files written into the folder as one
    // transaction; false after the message (nothing in the folder changed).
    // `obsolete`, asked just before the commit, names a file of the folder
    // the new files make obsolete (the receive journal): it goes with the
    // commit.
    bool saveTogether(const QString &folder, const QList<const DataFile *> &files, bool keepOld, bool quit,
                      bool forCopy, const std::function<QString()> &obsolete = {});
    // Finishes a save of the folder that stopped half-way (its journal is
    // still there); false after the message when it can't be finished.
    bool finishPendingSave(const QString &folder);
    void updatePrefsForSave();
    // Each window's "…Open" preference from whether it is shown now (unless
    // the saved positions rule).
    void rememberOpenWindows();

    bool awoken_ = false;
    bool newFirm_ = false;
    qint64 firmPosition_ = -1; // of the firm being started in the firm list
    bool starting_ = false;
    bool inQuit_ = false;
    bool switching_ = false;
    bool quitPending_ = false;
    bool saving_ = false;
    bool terminating_ = false;
    // The last save failed after moving part of its files into place.
    bool partlySaved_ = false;
    // An import during the firm start (the address book's offer) is saved
    // once the start has checked every file.
    bool importSavePending_ = false;
    bool saveImportNow();
    // A stop by the system: when it came, and that its quit has ended.
    qint64 terminationStart_ms_ = 0; // msTimer
    bool terminationEnded_ = false;
    // How long a stop waits for the loops it closed to end.
    static constexpr qint64 kLoopsEndWithin_ms = 2500;
    // The quit asked for again once the work or loop it waits for has ended.
    QTimer quitRetry_;
    bool mustWaitToQuit();
    int exitCode_ = 0;
    // Data files that did not load this run: never written over.
    QSet<QString> unloadedFiles_;
    // Data files whose ".old" copy still holds a data password in the clear:
    // it follows the file at its next save.
    QSet<QString> clearPasswordOldCopies_;
    std::function<void()> terminateAction_;
    QMap<QString, QPointer<QWidget>> windows_;
    using OpenStep = std::function<void()>;
    QMap<QString, OpenStep> windowOpened_;                // the onOpen of registerWindow
    QList<std::pair<QString, QString>> windowMenuTitles_; // name, title: items registerWindow adds
    void addWindowMenuItem(const QString &name, const QString &title);
    bool mainFrameRestored_ = false;
    void windowMissing(const QString &title);
    // The newest document window, whose frame "Fensterpositionen merken" keeps.
    void setFormular(ClFormular *window);

    // Timer state (msTimer milliseconds unless said otherwise).
    qint64 timerNow_ms_ = 0;
    qint64 lastAutosave_ms_ = 0;
    qint64 lastConnectTry_ms_ = 0;
    // The stations of "ClientsArray" as the preferences file holds them: a
    // station that joins is saved at once, so no crash loses the pairing.
    QList<qint64> savedPartners_;
    static QList<qint64> partnerNumbers();
    void savePartnersWhenJoined();
    qint64 lastSyncPass_ms_ = 0;
    qint64 lastSyncLog_ = 0; // Seconds1904
    qint64 lastCount_ms_ = 0;
};

} // namespace orv
