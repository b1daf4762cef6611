#include "core/ui/ClApp.h"
#include "core/ui/WindowPlacement.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/locale/Localizable.h"
#include "core/log/MessageList.h"
#include "core/log/Protocol.h"
#include "core/net/SyncInterfaces.h"
#include "core/net/SyncPause.h"
#include "core/power/PowerCallback.h"
#include "core/prefs/ClientSettings.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/text/Format.h"
#include "core/time/DateText.h"
#include "core/time/TimeBase.h"
#include "core/ui/ClEditDatum.h"
#include "core/ui/ClEditDatumGrafik.h"
#include "core/ui/ClEditName.h"
#include "core/ui/ClEditPassword.h"
#include "core/ui/ClEditor.h"
#include "core/ui/ClErrorWindow.h"
#include "core/ui/ClInfoWindow.h"
#include "core/ui/ClPageSetup.h"
#include "core/ui/ClTimebarWindow.h"
#include "core/ui/MakerAddresses.h"
#include "core/ui/Panels.h"
#include "desktop/update/UpdateAddress.h"
#include "platform/Appearance.h"
#include "platform/LogindPower.h"
#include "platform/MaintenanceSwitches.h"
#include "platform/Modifiers.h"
#include "platform/ProgramFile.h"
#include "platform/Workspace.h"

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QInputEvent>
#include <QMenu>
#include <QPointer>
#include <QPrinter>
#include <QTimer>

namespace orv {

ClApp *theApp = nullptr;

ClApp::ClApp(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Orvidan"));
    // No display name for Qt: the window titles name the program where
    // they should, and the desktop would get it appended to every title again.
    setOrganizationName(QStringLiteral("Orvidan"));
    setMessageSink([this](const QString &text, MessageColor color) {
        errList(text, color == MessageColor::Red ? QColor(Qt::red) : QColor());
    });
}

ClApp::~ClApp()
{
    setMessageSink({});
    // The shared windows live as long as the application object.
    deleteEditorWindows();
    Editor = nullptr;
    delete ErrorWin;
    delete timebar;
    delete InfoWin;
    delete EditPassword;
    delete EditNameBox;
    delete EditDatum;
    delete EditDatumGrafik;
    delete headerContextMenu;
    for (const QPointer<QWidget> &window : std::as_const(runWindows_))
        delete window.data();
    ColumnBox = nullptr;
    if (theApp == this)
        theApp = nullptr;
}

void ClApp::deleteEditorWindows()
{
    // Deleting an editor deletes its pop-ups, which are in the list too:
    // the editors are picked out first and held so that one already gone
    // is passed over.
    QList<QPointer<ClEditor>> editors;
    for (QWidget *w : topLevelWidgets())
        if (auto *editor = qobject_cast<ClEditor *>(w))
            editors.append(editor);
    for (const QPointer<ClEditor> &editor : std::as_const(editors))
        delete editor.data();
}

void ClApp::keepForRun(QWidget *window)
{
    runWindows_.removeAll(nullptr);
    runWindows_.append(window);
}

void ClApp::errList(const QString &text, const QColor &color)
{
    if (!ErrorWin)
        ErrorWin = new ClErrorWindow(); // a line before the interface is loaded is kept too
    ErrorWin->setWindowTitle(fmt("%@ %@ / Information", g.displayName, versionString(g.progVersion, g.betaBuild)));
    ErrorWin->setText(text, color);
    ErrorWin->show();
    ErrorWin->raise();
    ErrorWin->activateWindow();
    protocolLog("%@", text);
}

void ClApp::openMeldungen()
{
    if (!ErrorWin)
        return;
    ErrorWin->show();
    ErrorWin->raise();
    ErrorWin->activateWindow();
}

ClTimebarWindow *ClApp::showTimebar(const QString &text, int type)
{
    if (!timebar)
        timebar = new ClTimebarWindow(); // callers rely on getting one
    timebar->showTimebar(text, type);
    return timebar;
}

QPoint ClApp::datumGrafikOrigin(const QPoint &mouse, const QSize &size)
{
    // Below the mouse, centred on it: y grows downward, so the top edge is
    // the mouse's own y.
    return mouse - QPoint(size.width() / 2, 0);
}

ClEditDatumGrafik *ClApp::getDatumGrafikBox()
{
    if (EditDatumGrafik) {
        QDialog *w = EditDatumGrafik->window();
        w->adjustSize();
        w->move(datumGrafikOrigin(QCursor::pos(), w->frameGeometry().size()));
        w->update();
    }
    return EditDatumGrafik;
}

ClEditor *ClApp::openTextFile(const QString &path, bool newCalc)
{
    loadNib(QStringLiteral("Editor"), this);
    if (!Editor)
        return nullptr;
    Editor->openEditorText(path, newCalc);
    Editor->show();
    Editor->raise();
    return Editor;
}

ClEditor *ClApp::openEditorWithString(const AttrString &text, qint64 formatID, QObject *listbox, int formatArt)
{
    loadNib(QStringLiteral("Editor"), this);
    if (!Editor)
        return nullptr;
    ClEditor *editor = Editor->openEditorWithString(text, formatID, listbox, formatArt);
    if (editor) {
        editor->show();
        editor->raise();
    }
    return editor;
}

void ClApp::openText()
{
    const std::optional<QStringList> paths =
        openPanel(QStringLiteral("LastTextDirectory"), localized("Open Text"),
                  {QStringLiteral("txt"), QStringLiteral("TXT"), QStringLiteral("text"), QStringLiteral("TEXT"),
                   QStringLiteral("rtf"), QStringLiteral("RTF"),
                   // The older enciphered texts the editor still reads.
                   QStringLiteral("dypt"), QStringLiteral("rypt")});
    if (!paths)
        return; // cancelled: nothing opens
    for (const QString &path : *paths)
        openTextFile(path, false);
}

void ClApp::newText()
{
    if (g.optionKey)
        return;
    loadNib(QStringLiteral("Editor"), this);
    if (!Editor)
        return;
    Editor->setWindowTitle(localized("Untitled"));
    Editor->show();
    Editor->raise();
}

void ClApp::about()
{
    if (InfoWin)
        InfoWin->open();
}

QString ClApp::resourceFolder() const
{
    if (!resourceFolder_.isEmpty())
        return resourceFolder_;
    return QDir(platform::programFolder()).absoluteFilePath(QStringLiteral("../share/orvidan"));
}

namespace {
bool nonEmptyFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.size() > 0;
}
} // namespace

void ClApp::documentation()
{
    const QDir res(resourceFolder());
    QString page;
    if (g.germanTexts && nonEmptyFile(res.filePath(QStringLiteral("Dokumentation/Dokumentation.html"))))
        page = res.filePath(QStringLiteral("Dokumentation/Dokumentation.html"));
    else if (nonEmptyFile(res.filePath(QStringLiteral("Documentation/Documentation.html"))))
        page = res.filePath(QStringLiteral("Documentation/Documentation.html"));
    if (page.isEmpty()) {
        errorBox(localized("||Folder 'Documentation' not found"));
        return;
    }
    // Without a browser the desktop opens nothing: say where the manual is.
    if (!platform::workspace().openFile(page))
        errorBox(fmt("|Die Dokumentation konnte nicht geöffnet werden: Es ist kein Programm zum Anzeigen von "
                     "HTML-Seiten (Browser) eingerichtet.|Sie liegt in der Datei „%@“ und lässt sich in jedem "
                     "Browser öffnen.",
                     QDir::toNativeSeparators(page)));
}

void ClApp::changes()
{
    const QString notes = QDir(resourceFolder()).filePath(QStringLiteral("Dokumentation/Aenderungen.html"));
    if (g.germanTexts && nonEmptyFile(notes))
        platform::workspace().openFile(notes);
    else
        readMe(true);
}

void ClApp::readMe(bool forced)
{
    if (readMeShown_ && !forced)
        return;
    readMeShown_ = true;
    const QDir res(resourceFolder());
    const QString german = res.filePath(QStringLiteral("Unbedingt lesen!.rtf"));
    const QString english = res.filePath(QStringLiteral("ReadMe.rtf"));
    if (g.germanTexts && nonEmptyFile(german))
        openTextFile(german, false);
    else if (nonEmptyFile(english))
        openTextFile(english, false);
    else if (forced)
        errorBox(localized("||File 'ReadMe.rtf' not found"));
}

void ClApp::homepage() { platform::workspace().openUrl(QUrl(QString::fromUtf8(kMakerWebsite))); }

void ClApp::email() { platform::workspace().openUrl(QUrl(fmt("mailto:%@", kMakerSupportEmail))); }

void ClApp::fillAppMenu()
{
    if (aboutMenuItem)
        aboutMenuItem->setText(fmt("Über %@", g.displayName));
    if (quitMenuItem)
        quitMenuItem->setText(fmt("%@ beenden", g.displayName));
    if (checkUpdateMenuItem)
        checkUpdateMenuItem->setText(dicString(g.userDefDic, QString::fromLatin1(kUpdateServerKey)).trimmed().isEmpty()
                                         ? QStringLiteral("Nach neuer Version suchen (nicht eingerichtet)")
                                         : QStringLiteral("Nach neuer Version suchen …"));
}

QMenu *ClApp::headerContextMenuFor(QObject *listWindow, std::function<void()> manageColumns,
                                   std::function<void()> clearColumnColor)
{
    if (!headerContextMenu)
        return nullptr;
    const QList<QAction *> items = headerContextMenu->actions();
    if (items.size() < 2)
        return headerContextMenu;
    // Aimed at one list at a time: the previous list's connections go.
    items.at(0)->disconnect();
    items.at(1)->disconnect();
    connect(items.at(0), &QAction::triggered, listWindow, [f = std::move(manageColumns)] {
        if (f)
            f();
    });
    connect(items.at(1), &QAction::triggered, listWindow, [f = std::move(clearColumnColor)] {
        if (f)
            f();
    });
    return headerContextMenu;
}

QWidget *ClApp::getTopDialog(const QMetaObject &cls) const
{
    // The active window is the front-most; the others follow in no fixed order.
    QWidget *active = activeWindow();
    if (active && active->isVisible() && active->metaObject()->inherits(&cls))
        return active;
    const QWidgetList windows = topLevelWidgets();
    for (QWidget *w : windows)
        if (w->isVisible() && w->metaObject()->inherits(&cls))
            return w;
    return nullptr;
}

void ClApp::registerNib(const QString &name, NibBuilder builder) { nibs_.insert(name, std::move(builder)); }

QObjectList ClApp::loadNib(const QString &name, QObject *owner)
{
    const auto it = nibs_.constFind(name);
    if (it == nibs_.cend()) {
        protocolError("Load Nib: %@ nicht vorhanden", name);
        return {};
    }
    const quint64 start = msTimer();
    QObjectList objects = it.value()(owner);
    if (owner == this)
        awakeFromNib();
    protocolLog("Load Nib: %@ %lld ms", name, qint64(msTimer() - start));
    return objects;
}

void ClApp::awakeFromNib()
{
    if (isInit)
        return;
    isInit = true;
    protocolLog("ClApp awakeFromNib");
    // A Qt timer also fires inside modal dialogs and menus (nested loops).
    mainTimer_ = new QTimer(this);
    mainTimer_->setInterval(250);
    connect(mainTimer_, &QTimer::timeout, this, &ClApp::timer);
    mainTimer_->start();
    if (discoveryFactory_)
        bonjour = discoveryFactory_();
}

void ClApp::sendEvent(Qt::KeyboardModifiers modifiers)
{
    const platform::ModifierKeys k = platform::modifierKeys(modifiers);
    g.optionKey = k.option;
    g.masterOptionKey = k.option && g.master;
    g.commandKey = k.command;
    g.controlKey = k.control;
    g.functionKey = k.function;
    g.shiftKey = k.shift;
}

bool ClApp::notify(QObject *receiver, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel: sendEvent(static_cast<QInputEvent *>(event)->modifiers()); break;
    case QEvent::Show:
        // Every window opens inside the screen, whatever size it was made for.
        if (receiver->isWidgetType() && static_cast<QWidget *>(receiver)->isWindow())
            keepInsideScreen(static_cast<QWidget *>(receiver));
        break;
    default: break;
    }
    return QApplication::notify(receiver, event);
}

QPrinter *ClApp::printInfo()
{
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setPageSize(QPageSize(QPageSize::A4));
    }
    return printer_.get();
}

void ClApp::runPageLayout()
{
    ClPageSetup dialog;
    const SyncPauseGuard syncHold; // no sync block is handled in this loop
    if (!dialog.open(printInfo()))
        return;
    const QRectF page = printInfo()->pageLayout().fullRect(QPageLayout::Point);
    g.paperWidth = page.width();
    g.paperHeight = page.height();
    g.paperChosen = true;
}

bool ClApp::applicationOpenFile(const QString &) { return true; }

bool ClApp::registerForPower(QString *detail)
{
    power_ = new platform::LogindPower(this);
    switch (power_->registerForPower(detail)) {
    case platform::LogindPower::Registration::Refused: return false;
    case platform::LogindPower::Registration::Unavailable:
        protocolInfo("Keine Energieverwaltung erreichbar (%@): Ruhezustand wird nicht überwacht",
                     detail ? *detail : QString());
        return true;
    case platform::LogindPower::Registration::Registered: break;
    }
    connect(power_, &platform::LogindPower::willSleep, this, [this] {
        powerCallback(PowerMessage::SystemWillSleep, bonjour.get());
        power_->allowSleep();
    });
    connect(power_, &platform::LogindPower::hasPoweredOn, this,
            [this] { powerCallback(PowerMessage::SystemHasPoweredOn, bonjour.get()); });
    return true;
}

// The desktop never asks whether it may sleep: we hold a block inhibitor
// for as long as the answer would be "no" and let it go when it turns.
void ClApp::updateSleepVeto()
{
    if (!power_ || !power_->registered())
        return;
    if (sleepRefused(nowSeconds(), g.lastSyncActivity) == power_->sleepBlocked())
        return;
    const PowerAnswer answer = powerCallback(PowerMessage::CanSystemSleep, bonjour.get());
    power_->setSleepBlocked(answer == PowerAnswer::Deny);
}

void ClApp::timer()
{
    ++ticks_;
    const platform::MaintenanceSwitches sw = platform::readMaintenanceSwitches();
    g.master = sw.master;
    g.debug = dicBool(prefs, QStringLiteral("Debug")) || (sw.master && sw.debug);
    g.showDeleted = sw.master && sw.showDeleted;
    if (clearSyncMenuItem)
        clearSyncMenuItem->setVisible(g.master);
    g.darkMode = platform::isDarkAppearance();
    updateSleepVeto();
    if (!g.running || g.busy)
        return;
    const quint64 now = msTimer();
    // One pass per quarter second, however often the timer is called. Qt's
    // timer may fire a few ms early (249 ms after the last pass); such a
    // call is the timer's own tick, and skipping it would halve the rate.
    // (A counter below the last tick is a new clock, as tests install one.)
    constexpr quint64 kTickGap_ms = 250 - 25;
    if (appTick_ms_ != 0 && now >= appTick_ms_ && now < appTick_ms_ + kTickGap_ms)
        return;
    ++tickCount_;
    if (tickCount_ % 1200 == 0)
        protocolLog("Timer Loop = %ld", tickCount_);
    appTick_ms_ = now;

    // The day follows the wall clock; a clock set back writes nothing.
    g.date = todayDayNumber();
    if (g.date > lastDayNumber_) {
        protocolLog("g.date = %@", dayNumberText(g.date, 1));
        if (lastDayNumber_ != 0)
            protocolRollover();
        lastDayNumber_ = g.date;
    }

    updateCheckPass();

    if (controllerTimer_)
        controllerTimer_();

    if (!welcomeShown_) {
        welcomeShown_ = true;
        showTimebar(QStringLiteral("Willkommen"), 1)->hideTimebar(QStringLiteral("Willkommen End"));
    }

    if (g.lastSaveTime != 0 && nowSeconds() > g.lastSaveTime + 86400) {
        errList(QStringLiteral("Die Daten wurden seit 24 Stunden nicht gesichert! Sie sollten die automatische "
                               "Sicherung einschalten oder manuell speichern."),
                QColor(Qt::red));
        g.lastSaveTime = nowSeconds();
    }
}

bool ClApp::closeAllOwnWindows()
{
    // Closing one window may delete others of the list (its pop-ups, a
    // window that deletes itself on close): each is held by a guard.
    QList<QPointer<QWidget>> windows;
    for (QWidget *w : topLevelWidgets())
        windows.append(w);
    for (const QPointer<QWidget> &w : std::as_const(windows)) {
        if (!w || !w->isVisible() || w->isHidden())
            continue;
        // close() asks the window (closeEvent) and reports a refusal.
        if (!w->close())
            return true;
    }
    return false;
}

bool ClApp::applicationShouldTerminate()
{
    if (closeAllOwnWindows())
        return false;
    if (saveClientSettings() != 0)
        errorBox(QStringLiteral("Die Einstellungen konnten nicht gesichert werden."));
    return true;
}

} // namespace orv
