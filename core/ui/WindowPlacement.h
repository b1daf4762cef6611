#pragma once
// Where a program window opens: never larger than the screen's free area
// (the desktop's panels left out) and always wholly inside it, so that a
// window made for a large screen still shows its title bar and its
// buttons on a 1366×768 one.

#include <QMargins>
#include <QRect>

class QWidget;

namespace orv {

// Room the window manager's title bar and frame take around a window.
inline constexpr int kWindowFrameAllowance = 40;
// The frame assumed around a window the window manager has not framed yet
// (its first showing): a title bar above, thin borders at the sides.
inline constexpr QMargins kAssumedFrameMargins(kWindowFrameAllowance / 8, kWindowFrameAllowance * 3 / 4,
                                               kWindowFrameAllowance / 8, kWindowFrameAllowance / 8);

// The property holding the size a window was made with when the screen
// made it smaller.
inline constexpr char kMadeSizeProperty[] = "orvMadeSize";

// The frame (title bar and borders included) moved, and where it must be
// shrunk, into the free area.
QRect placeInside(const QRect &frame, const QRect &available);
// The same for a window on its screen; popups and tooltips stay as they are.
// A window's position is its frame's (move() places the frame under X11),
// its size the inner area's: the frame around it is the one the window
// manager drew, or kAssumedFrameMargins before it drew one.
void keepInsideScreen(QWidget *window);

} // namespace orv
