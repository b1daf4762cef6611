/*
 * Registers a callback that opens a panel for four file extensions and returns the first chosen
 * path.
 */
#include "output/ui/FormatFilePanel.h"

#include "core/ui/Panels.h"
#include "output/engine/OutputEngine.h"

namespace orv {

void installFormatFilePanel()
{
    setFormatFilePicker([](const QString &title) {
        const std::optional<QStringList> chosen =
            openPanel(QStringLiteral("LastFormatDirectory"), title,
                      {QStringLiteral("rtf"), QStringLiteral("form"), QStringLiteral("txt"), QStringLiteral("text")});
        // A cancelled panel and an empty list both give a null string.
        return chosen && !chosen->isEmpty() ? chosen->first() : QString();
    });
}

} // namespace orv
