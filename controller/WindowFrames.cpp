/*
 * Remembers where a window stood and puts it back later. keepFrameOf() hangs a filter on the
 * window that writes its geometry as Base64 text at each Hide event, and restoreKeptFrame() reads
 * it back under the same keptKey(). placeBelowMainWindow() is the fallback when there is no such
 * frame.
 */
#include "controller/WindowFrames.h"

#include "core/Globals.h"
#include "core/record/PrefAccessors.h"
#include "core/ui/WindowPlacement.h"

#include <QEvent>
#include <QWidget>

namespace orv {

namespace {

QString keptKey(const QString &name) { return name + QStringLiteral("LastFrame"); }

class WindowFrameKeeper : public QObject {
public:
    // The window is the parent, so the filter is deleted with it.
    WindowFrameKeeper(QWidget *window, const QString &name) : QObject(window), name_(name) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Nothing is written while no firm runs, or while OpenDefaultPos makes windows open on
        // their fixed frames.
        if (event->type() == QEvent::Hide && g.running && !prefBool(QStringLiteral("OpenDefaultPos"), false)) {
            const auto *w = static_cast<QWidget *>(watched);
            setPrefObject(keptKey(name_), Value(QString::fromLatin1(w->saveGeometry().toBase64())));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QString name_;
};

} // namespace

void keepFrameOf(QWidget *window, const QString &name)
{
    // The property keeps a second call from adding a second filter.
    if (!window || window->property("framesKept").toBool())
        return;
    window->setProperty("framesKept", true);
    window->installEventFilter(new WindowFrameKeeper(window, name));
}

bool restoreKeptFrame(QWidget *window, const QString &name)
{
    if (!window || !prefHas(keptKey(name)))
        return false;
    return window->restoreGeometry(QByteArray::fromBase64(prefObject(keptKey(name), Value()).toString().toLatin1()));
}

void placeBelowMainWindow(QWidget *window, const QWidget *mainWindow, int cascade)
{
    if (!window)
        return;
    constexpr int kStep = 28;
    QPoint origin(kStep, kStep);
    if (mainWindow && mainWindow->isVisible())
        origin = mainWindow->frameGeometry().bottomLeft() + QPoint(0, 8);
    // A cascade of 2 moves the window 56 further right and down.
    window->move(origin + QPoint(cascade * kStep, cascade * kStep));
    keepInsideScreen(window);
}

} // namespace orv
