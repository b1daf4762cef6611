#pragma once
// The application object: the Qt application with the program's shared
// windows and boxes as members, the 0.25 s main timer, the interface-file
// registry ("All", "Listbox", "Main" ... are built in code), the modifier
// keys of the last input event and the page setup. Every subsystem reaches
// the shared windows through `theApp`.

#include "core/record/ValueKinds.h"
#include "core/time/TimeBase.h"

#include <QApplication>
#include <QColor>
#include <QElapsedTimer>
#include <QMap>
#include <QObjectList>
#include <QPointer>
#include <functional>
#include <memory>

class QMenu;
class QMenuBar;
class QAction;
class QPrinter;
class QTimer;

namespace orv {

class DiscoveryService;
class ClEditor;
class ClUpdateWindow;
class ClErrorWindow;
class ClTimebarWindow;
class ClInfoWindow;
class ClEditPassword;
class ClEditName;
class ClEditDatum;
class ClEditDatumGrafik;
class ClConnectionListbox;
class ClBonjourListbox;
class ClAnhangBox;
class ClColumnBox;
class ClDownload;
class ClCrashlog;
class ClListbox;
namespace platform {
class LogindPower;
}

class ClApp : public QApplication {
    Q_OBJECT
public:
    using NibBuilder = std::function<QObjectList(QObject *owner)>;
    using DiscoveryFactory = std::function<std::unique_ptr<DiscoveryService>()>;

    ClApp(int &argc, char **argv);
    ~ClApp() override;

    // Outlets: the shared windows and boxes, filled by the interface files.
    ClEditor *Editor = nullptr;
    ClUpdateWindow *UpdateWin = nullptr;
    ClErrorWindow *ErrorWin = nullptr;
    ClTimebarWindow *timebar = nullptr;
    ClInfoWindow *InfoWin = nullptr;
    ClEditPassword *EditPassword = nullptr;
    ClEditName *EditNameBox = nullptr;
    ClEditDatum *EditDatum = nullptr;
    ClEditDatumGrafik *EditDatumGrafik = nullptr;
    QMenuBar *menuBar = nullptr;
    QAction *aboutMenuItem = nullptr;
    QAction *quitMenuItem = nullptr;
    QAction *clearSyncMenuItem = nullptr;
    QAction *optimizePicMenuItem = nullptr;
    QAction *checkUpdateMenuItem = nullptr;
    QMenu *netzwerkMenu = nullptr;
    QAction *netzwerkMenuTitle = nullptr;
    QMenu *headerContextMenu = nullptr;
    ClConnectionListbox *ConnectionBox = nullptr;
    ClBonjourListbox *BonjourBox = nullptr;
    ClAnhangBox *AnhangBox = nullptr;
    ClColumnBox *ColumnBox = nullptr;
    std::unique_ptr<DiscoveryService> bonjour;
    ClDownload *Download = nullptr;
    ClCrashlog *CrashlogBox = nullptr;
    bool isInit = false;
    ClListbox *Listbox = nullptr;
    // The update check's item chosen with Alt held opens the network's
    // connection and station lists instead (set by the start-up).
    std::function<void()> openNetworkLists;

    // Interface files: builders registered by name, loaded with an owner.
    void registerNib(const QString &name, NibBuilder builder);
    QObjectList loadNib(const QString &name, QObject *owner);
    bool hasNib(const QString &name) const { return nibs_.contains(name); }

    // How the discovery object is made (set by the entry point).
    void setDiscoveryFactory(DiscoveryFactory factory) { discoveryFactory_ = std::move(factory); }

    // Runs once per run, whichever interface file triggers it first.
    void awakeFromNib();

    // Records the modifier keys held at an input event.
    void sendEvent(Qt::KeyboardModifiers modifiers);

    // Page setup on the shared printer; stores the paper size in points.
    void runPageLayout();
    QPrinter *printInfo();

    // A shared window that a layer above makes on demand and keeps for the
    // run (the column chooser): deleted with the application object, like
    // the outlets above. A window deleted before is simply forgotten.
    void keepForRun(QWidget *window);

    // A file handed to the program: answered yes; the main controller opens it.
    bool applicationOpenFile(const QString &path);

    // Power messages of the system.
    bool registerForPower(QString *detail = nullptr);
    platform::LogindPower *power() const { return power_; }

    // The main controller's part of each timer pass.
    void setControllerTimer(std::function<void()> fn) { controllerTimer_ = std::move(fn); }

    // The message window: a time-stamped line in `color` (the text colour
    // when invalid), window to the front, text logged as a verbose entry.
    void errList(const QString &text, const QColor &color = QColor());
    void openMeldungen();

    // Shows the progress window (type 0 bar, 1 animated) and returns it;
    // the caller advances and hides it on that object.
    ClTimebarWindow *showTimebar(const QString &text, int type);

    // The shared small dialogs.
    ClEditPassword *getPasswortBox() const { return EditPassword; }
    ClEditDatum *getDatumBox() const { return EditDatum; }
    // Placed with its top edge at the mouse, centred on it horizontally.
    ClEditDatumGrafik *getDatumGrafikBox();
    static QPoint datumGrafikOrigin(const QPoint &mouse, const QSize &size);

    // Text editor entry points: each makes a fresh editor ("Editor").
    void openText();
    void newText();
    ClEditor *openTextFile(const QString &path, bool newCalc);
    ClEditor *openEditorWithString(const AttrString &text, qint64 formatID, QObject *listbox, int formatArt);

    void about();
    // "Nach neuer Version suchen …": a check the user asked for; it says
    // so when no update server is set up.
    void checkUpdate();
    void documentation();
    // The ReadMe: shown once per run, or again when forced (menu action).
    // The change notes of this version in the browser (the ReadMe text
    // where a build carries no change notes).
    void changes();
    void readMe(bool forced);
    void homepage();
    void email();
    void fillAppMenu();

    // The column-header menu aimed at one list window: its first item runs
    // `manageColumns`, its second `clearColumnColor`, both for as long as
    // `listWindow` lives. Returns the menu for the table header to show.
    QMenu *headerContextMenuFor(QObject *listWindow, std::function<void()> manageColumns,
                                std::function<void()> clearColumnColor);

    // The front-most visible window of that class (or a subclass), or none.
    QWidget *getTopDialog(const QMetaObject &cls) const;
    template <typename T> T *getTopDialog() const { return static_cast<T *>(getTopDialog(T::staticMetaObject)); }

    // The folder of the program's resources (documentation, ReadMe texts).
    QString resourceFolder() const;
    void setResourceFolder(const QString &folder) { resourceFolder_ = folder; }

    QTimer *mainTimer() const { return mainTimer_; }
    qint64 ticks() const { return ticks_; }
    // Working passes of the timer (running, not busy, 250 ms apart).
    qint64 tickCount() const { return tickCount_; }

    // The application's part of the quit sequence: closes the own windows
    // (any refusal cancels) and writes the machine-wide settings. True when
    // the program may end now.
    bool applicationShouldTerminate();
    // Closes every visible window that agrees; true when one refused.
    bool closeAllOwnWindows();
    // Deletes every editor window, with what it owns (its pop-up menus are
    // windows of their own and go with it).
    static void deleteEditorWindows();

public Q_SLOTS:
    void timer();

Q_SIGNALS:
    // A news message of the update check switched on read-only mode.
    void readOnlyChanged();

protected:
    bool notify(QObject *receiver, QEvent *event) override;

private:
    void updateSleepVeto();
    // The daily update check and the consumption of a fetched version text.
    void updateCheckPass();

    QMap<QString, NibBuilder> nibs_;
    QList<QPointer<QWidget>> runWindows_;
    DiscoveryFactory discoveryFactory_;
    std::function<void()> controllerTimer_;
    QTimer *mainTimer_ = nullptr;
    platform::LogindPower *power_ = nullptr;
    std::unique_ptr<QPrinter> printer_;
    qint64 ticks_ = 0;
    qint64 tickCount_ = 0;
    quint64 appTick_ms_ = 0;
    DayNumber lastDayNumber_ = 0;
    bool welcomeShown_ = false;
    QString resourceFolder_;
    bool readMeShown_ = false;
};

extern ClApp *theApp;

} // namespace orv
