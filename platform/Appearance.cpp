/*
 * Judges the scheme by the lightness of the palette's window colour, on a scale of 0 to 255.
 */
#include "platform/Appearance.h"

#include <QGuiApplication>
#include <QPalette>

namespace orv::platform {

bool isDarkAppearance()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

} // namespace orv::platform
