#include "core/ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace orv {

QRect placeInside(const QRect &frame, const QRect &available)
{
    if (!available.isValid())
        return frame;
    // The title bar sits above the client area; leave room for it.
    const QRect room = available.adjusted(0, kWindowFrameAllowance / 2, 0, 0);
    const int width = std::min(frame.width(), room.width());
    const int height = std::min(frame.height(), room.height() - kWindowFrameAllowance / 2);
    const int x = std::clamp(frame.x(), room.left(), room.left() + room.width() - width);
    const int y = std::clamp(frame.y(), room.top(), room.top() + room.height() - height);
    return {x, y, width, height};
}

void keepInsideScreen(QWidget *window)
{
    if (!window || !window->isWindow())
        return;
    const Qt::WindowType type = window->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop)
        return;
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect frame(window->pos(), window->size());
    const QRect inside = placeInside(frame, screen->availableGeometry());
    if (inside.size() != frame.size()) {
        // The size it was made with, for a later look at what a larger screen shows.
        if (!window->property(kMadeSizeProperty).isValid())
            window->setProperty(kMadeSizeProperty, frame.size());
        window->resize(inside.size().expandedTo(window->minimumSize()));
    }
    if (inside.topLeft() != frame.topLeft())
        window->move(inside.topLeft());
}

} // namespace orv
