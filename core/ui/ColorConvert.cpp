/*
 * Converts colours between the record model and Qt. A symbolic colour becomes plain components on
 * the way, so its name does not survive a round trip.
 */
#include "core/ui/ColorConvert.h"

#include <QGuiApplication>
#include <QPalette>

namespace orv {

QColor toQColor(const Color &color)
{
    if (!color.isSymbolic())
        return QColor::fromRgbF(float(color.r), float(color.g), float(color.b), float(color.a));
    // Read at each conversion: a QColor handed out earlier keeps its old value when the palette
    // changes.
    const QPalette pal = QGuiApplication::palette();
    if (color.name == QLatin1String("controlTextColor") || color.name == QLatin1String("textColor"))
        return pal.color(QPalette::Text);
    if (color.name == QLatin1String("disabledControlTextColor"))
        return pal.color(QPalette::Disabled, QPalette::Text);
    if (color.name == QLatin1String("selectedControlTextColor"))
        return pal.color(QPalette::HighlightedText);
    if (color.name == QLatin1String("grayColor") || color.name == QLatin1String("secondaryLabelColor"))
        return QColor(Qt::gray);
    // A symbolic name not handled above shows as normal text.
    return pal.color(QPalette::Text);
}

Color fromQColor(const QColor &color)
{
    const QColor c = color.toRgb();
    return Color::rgba(c.redF(), c.greenF(), c.blueF(), c.alphaF());
}

} // namespace orv
