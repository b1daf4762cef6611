#include "core/ui/ClApp.h"

#include "core/Globals.h"
#include "core/log/Protocol.h"
#include "core/net/SyncInterfaces.h"
#include "core/power/PowerCallback.h"
#include "core/time/TimeBase.h"
#include "platform/Appearance.h"
#include "platform/LogindPower.h"
#include "platform/MaintenanceSwitches.h"
#include "platform/Modifiers.h"

#include <QInputEvent>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QTimer>

namespace orv {

ClApp *theApp = nullptr;

ClApp::ClApp(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Orvidan"));
    setApplicationDisplayName(QStringLiteral("Orvidan X"));
    setOrganizationName(QStringLiteral("Orvidan"));
}

ClApp::~ClApp()
{
    if (theApp == this)
        theApp = nullptr;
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
    case QEvent::Wheel:
        sendEvent(static_cast<QInputEvent *>(event)->modifiers());
        break;
    default:
        break;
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
    QPageSetupDialog dialog(printInfo());
    dialog.exec();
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
    case platform::LogindPower::Registration::Refused:
        return false;
    case platform::LogindPower::Registration::Unavailable:
        protocolInfo("Keine Energieverwaltung erreichbar (%@): Ruhezustand wird nicht überwacht",
                     detail ? *detail : QString());
        return true;
    case platform::LogindPower::Registration::Registered:
        break;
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
    g.debug = sw.master && sw.debug;
    g.showDeleted = sw.master && sw.showDeleted;
    g.darkMode = platform::isDarkAppearance();
    updateSleepVeto();
    if (!g.running || g.busy)
        return;
    if (controllerTimer_)
        controllerTimer_();
}

} // namespace orv
