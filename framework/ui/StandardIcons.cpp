#include "framework/ui/StandardIcons.h"

#include <QApplication>
#include <QHash>
#include <QPointer>

namespace orv {

QIcon standardStyleIcon(QStyle::StandardPixmap pixmap)
{
    // A style set later (or the same address reused by a new one) starts
    // the icons anew: the pointer forgets a style that went.
    static QPointer<QStyle> madeBy;
    static QHash<int, QIcon> made;
    QStyle *style = QApplication::style();
    if (madeBy != style) {
        made.clear();
        madeBy = style;
    }
    const auto at = made.constFind(int(pixmap));
    if (at != made.cend())
        return *at;
    const QIcon icon = style->standardIcon(pixmap);
    made.insert(int(pixmap), icon);
    return icon;
}

QIcon themeOrStandardIcon(const char *themeName, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(QString::fromLatin1(themeName), standardStyleIcon(fallback));
}

} // namespace orv
