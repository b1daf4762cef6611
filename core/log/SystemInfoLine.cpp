/*
 * Gathers machine facts from the platform layer and state from `g` and the preferences into one
 * line of text ending in a line break. Empty model and processor names are replaced before they
 * reach the line. Building it also has a side effect: the processor lookup can set a flag in `g`.
 */
#include "core/log/SystemInfoLine.h"

#include "core/Globals.h"
#include "core/record/PrefAccessors.h"
#include "core/text/Format.h"
#include "platform/SystemInfo.h"

#include <QRegularExpression>

namespace orv {

namespace {
// The running kernel's release as three numbers: on Linux the reported
// system version is a fixed value, so the information line names the
// kernel instead ("6.1.0-18-amd64" gives 6, 1, 0).
void kernelParts(qint64 &major, qint64 &minor, qint64 &patch)
{
    // The second and third groups are optional, and a group that did not take part is captured as
    // empty text, which converts to 0: "6.1-rc2" gives 6, 1, 0. A release without leading digits
    // gives three zeros.
    static const QRegularExpression re(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const QRegularExpressionMatch m = re.match(platform::kernelRelease());
    major = m.captured(1).toLongLong();
    minor = m.captured(2).toLongLong();
    patch = m.captured(3).toLongLong();
}
} // namespace

QString machineModel()
{
    const QString model = platform::machineModel();
    return model.isEmpty() ? QStringLiteral("Unknown Model") : model;
}

QString cpuName()
{
    QString name = platform::cpuName();
    if (name.isEmpty())
        name = QStringLiteral("Unknown CPU");
    // The flag is only ever raised here, not cleared for another name.
    if (name.contains(QLatin1String("Intel")))
        g.isIntel = true;
    return name;
}

QString userAtHost() { return fmt("%@@%@", platform::loginName(), platform::computerName()); }

QString systemInfoLine()
{
    qint64 major = 0, minor = 0, patch = 0;
    kernelParts(major, minor, patch);
    const QSizeF screen = platform::mainScreenSize();
    QString line = fmt("%@ / %@ / %@ / OS %ld.%ld.%ld / %ld MB / %g*%g %ld/%ld%@", g.versionLine, machineModel(),
                       cpuName(), major, minor, patch, platform::physicalMemoryBytes() >> 20, screen.width(),
                       screen.height(), prefLong(QStringLiteral("CrashsAll"), 0),
                       prefLong(QStringLiteral("CrashsLastMail"), 0), g.darkMode ? QStringLiteral(" / DM") : QString());
    const qint64 station = prefLong(QStringLiteral("ClientServer"), 0);
    // Station 1 is the server and higher numbers are clients; 0 or below counts as working alone.
    if (station >= 1)
        line += fmt(" / Network: %@ %ld / %@\n", station == 1 ? "Server" : "Client", station, userAtHost());
    else
        line += QStringLiteral(" / Solo\n");
    return line;
}

} // namespace orv
