#include "core/ui/ClTimebarWindow.h"

#include "core/Globals.h"
#include "core/locale/Localizable.h"
#include "core/log/Protocol.h"
#include "core/net/SyncPause.h"
#include "core/time/TimeBase.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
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
    cancelButton = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setVisible(false);
    connect(cancelButton, &QPushButton::clicked, this, &ClTimebarWindow::cancel);
    layout->addWidget(cancelButton, 0, Qt::AlignRight);
    setFixedWidth(420);
    // A bar takes no keys from the field the user is typing in; only a bar
    // with "Abbrechen" asks for them (Escape).
    setAttribute(Qt::WA_ShowWithoutActivating);
}

namespace {

// While a cancellable bar is up: the input of other windows is dropped
// (the work runs on, nothing else may start), that of the bar goes through.
class InputOnlyFor : public QObject {
public:
    explicit InputOnlyFor(QWidget *window) : window_(window) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride: {
            auto *w = qobject_cast<QWidget *>(watched);
            return !(w && (w == window_ || window_->isAncestorOf(w)));
        }
        default: return false;
        }
    }

private:
    QWidget *window_;
};

} // namespace

void ClTimebarWindow::pass()
{
    if (!cancelButton->isVisible()) {
        spin();
        return;
    }
    InputOnlyFor filter(this);
    qApp->installEventFilter(&filter);
    const bool wasBusy = g.busy;
    g.busy = true;
    // Socket events go through with the bar's input: no sync block may
    // change the records under the work the bar shows.
    const SyncPauseGuard syncHold;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    g.busy = wasBusy;
    qApp->removeEventFilter(&filter);
}

void ClTimebarWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && cancelButton->isVisible()) {
        cancelButton->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ClTimebarWindow::cancel()
{
    if (!cancelButton->isVisible())
        return; // work that can't be stopped
    cancelled_ = true;
    stoptext->setText(QStringLiteral("Wird abgebrochen …"));
}

void ClTimebarWindow::showCancellable(const QString &text)
{
    showTimebar(text, 0);
    cancelButton->setVisible(true);
    adjustSize();
    activateWindow();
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
    cancelled_ = false;
    cancelButton->setVisible(false);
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
    if (!isVisible() && QApplication::activeWindow() != this)
        windowBefore_ = QApplication::activeWindow();
    show();
    raise();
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
    pass();
}

void ClTimebarWindow::hideTimebar(const QString &text)
{
    if (type)
        barWave->setRange(0, 1);
    protocolLog("hideTB: %@ %lld ms", text, qint64(msTimer()) - t_start);
    cancelButton->setVisible(false);
    // Where the platform made the bar active all the same, the window the
    // user worked in gets the keys back, not whichever the system picks.
    const bool wasActive = isActiveWindow();
    close();
    if (wasActive && windowBefore_ && windowBefore_->isVisible())
        windowBefore_->activateWindow();
}

} // namespace orv
