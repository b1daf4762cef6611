#include "core/ui/ClTimebarWindow.h"

#include "core/Globals.h"
#include "core/locale/Localizable.h"
#include "core/log/Protocol.h"
#include "core/net/SyncPause.h"
#include "core/time/TimeBase.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace orv {

ClTimebarWindow::ClTimebarWindow(QWidget *parent) : QWidget(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("timebar"));
    textline1 = new QLabel(this);
    textline1->setObjectName(QStringLiteral("textline1"));
    textline2 = new QLabel(this);
    textline2->setObjectName(QStringLiteral("textline2"));
    stoptext = new QLabel(this);
    stoptext->setObjectName(QStringLiteral("stoptext"));
    barScale = new QProgressBar(this);
    barScale->setObjectName(QStringLiteral("barScale"));
    barScale->setRange(0, int(kWhole));
    barScale->setTextVisible(false);
    barWave = new QProgressBar(this);
    barWave->setObjectName(QStringLiteral("barWave"));
    barWave->setRange(0, 1);
    barWave->setTextVisible(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(textline1);
    layout->addWidget(barScale);
    layout->addWidget(barWave); // both bars take the same place: one is hidden
    layout->addWidget(textline2);
    layout->addWidget(stoptext);
    setFixedWidth(420);
}

void ClTimebarWindow::spin()
{
    const bool wasBusy = g.busy;
    g.busy = true;
    const SyncPauseGuard syncHold; // no sync block is handled in this loop
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    g.busy = wasBusy;
}

QString ClTimebarWindow::estimateText(double elapsedSeconds, long progress)
{
    const double remaining = elapsedSeconds * (double(kWhole) / std::max(double(progress), 0.1) - 1.0);
    return fmt(localized("Approx. %.0f seconds"), remaining);
}

void ClTimebarWindow::showTimebar(const QString &text, int timebarType)
{
    t_start = qint64(msTimer());
    type = timebarType != 0;
    protocolLog("showTB: %@", text);
    setWindowTitle(g.displayName);
    textline1->setText(text);
    textline2->clear();
    stoptext->clear();
    barScale->setVisible(!type);
    barWave->setVisible(type);
    if (type)
        barWave->setRange(0, 0); // a busy indicator animates by itself
    else
        barScale->setValue(0);
    starttime = platform::clock().wallMs();
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    activateWindow();
    spin();
}

void ClTimebarWindow::doTimebar(long progress, const QString &text2)
{
    if (!text2.isEmpty())
        textline2->setText(text2);
    else if (progress >= 0)
        textline2->setText(estimateText(double(platform::clock().wallMs() - starttime) / 1000.0, progress));
    else
        textline2->clear();
    textline2->repaint();
    if (type)
        return; // the animated bar needs no pass of the loop
    if (progress < 0)
        barScale->reset(); // drawn empty
    else
        barScale->setValue(int(std::min(progress, kWhole)));
    repaint();
    spin();
}

void ClTimebarWindow::hideTimebar(const QString &text)
{
    if (type)
        barWave->setRange(0, 1);
    protocolLog("hideTB: %@ %lld ms", text, qint64(msTimer()) - t_start);
    close();
}

} // namespace orv
