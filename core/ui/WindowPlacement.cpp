/*
 * Moves and, where needed, shrinks a top-level window so that it fits the free area of its screen.
 * The sums are done on the outer frame, and the margins are taken off again before resizing, since
 * Qt sizes a window without its frame.
 */
#include "core/ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace orv {

namespace {

// The frame the window manager drew around the window, or the assumed one
// while it has drawn none.
QMargins frameMargins(const QWidget *window)
{
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    const QMargins drawn(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    // Margins that are all zero count as a frame not drawn yet, which also holds for a window
    // without a frame.
    return drawn.isNull() ? kAssumedFrameMargins : drawn;
}

} // namespace

QRect placeInside(const QRect &frame, const QRect &available)
{
    if (!available.isValid())
        return frame;
    // The size is limited first, so the upper bound of each clamp cannot fall below the lower one.
    const int width = std::min(frame.width(), available.width());
    const int height = std::min(frame.height(), available.height());
    // With a free area from 0 to 1920, a frame 400 wide at x = 1800 moves to 1520.
    const int x = std::clamp(frame.x(), available.left(), available.left() + available.width() - width);
    const int y = std::clamp(frame.y(), available.top(), available.top() + available.height() - height);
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
    const QMargins margins = frameMargins(window);
    // pos() already includes the frame but size() does not, so only the size is grown.
    const QRect frame(window->pos(), window->size().grownBy(margins));
    const QRect inside = placeInside(frame, screen->availableGeometry());
    if (inside.size() != frame.size()) {
        // The size it was made with, for a later look at what a larger screen shows.
        if (!window->property(kMadeSizeProperty).isValid())
            window->setProperty(kMadeSizeProperty, window->size());
        // The window's minimum size wins over the fit, so a window with a large minimum can still
        // reach past the screen.
        window->resize(inside.size().shrunkBy(margins).expandedTo(window->minimumSize()));
    }
    if (inside.topLeft() != frame.topLeft())
        window->move(inside.topLeft());
}

} // namespace orv
