#pragma once
// Where a program window opens: never larger than the screen's free area
// (the desktop's panels left out) and always wholly inside it, so that a
// window made for a large screen still shows its title bar and its
// buttons on a 1366×768 one.

#include <QRect>

class QWidget;

namespace orv {

// Room the window manager's title bar and frame take around a window.
inline constexpr int kWindowFrameAllowance = 40;

// The property holding the size a window was made with when the screen
// made it smaller.
inline constexpr char kMadeSizeProperty[] = "orvMadeSize";

// The frame moved (and, where it must be, shrunk) into the free area.
QRect placeInside(const QRect &frame, const QRect &available);
// The same for a window on its screen; popups and tooltips stay as they are.
void keepInsideScreen(QWidget *window);

} // namespace orv
