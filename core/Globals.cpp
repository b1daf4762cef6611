/*
 * Holds the process-wide state and sets it to its start values. initGlobals() clears g and fills
 * it from constants and the platform, while resetProcessState() also empties the firm's state and
 * settings. Both run the resets that layerState() registers when a layer's struct is first used.
 */
#include "core/Globals.h"

#include "core/LayerState.h"
#include "core/boxes/Boxes.h"
#include "core/crypto/NoteCipher.h"

#include "core/text/Format.h"
#include "platform/Appearance.h"
#include "platform/MaintenanceSwitches.h"
#include "platform/SystemInfo.h"

#include <vector>

namespace orv {

Globals g;
FirmState firmState;
Dict prefs;
Dict secData;
SyncEndpoint *syncServer = nullptr;

namespace {
// The static inside the function is built at the first call, so a registration during static
// initialisation already finds the vector.
std::vector<void (*)()> &layerStateResets()
{
    static std::vector<void (*)()> resets;
    return resets;
}
} // namespace

void registerLayerStateReset(void (*reset)()) { layerStateResets().push_back(reset); }

void resetLayerStates()
{
    for (void (*reset)() : layerStateResets())
        reset();
}

QString versionString(qint64 v, bool beta)
{
    const qint64 major = (v >> 24) & 0xFF, minor = (v >> 16) & 0xFF, sub = (v >> 8) & 0xFF, build = v & 0xFF;
    const QString subText = (sub || build) ? fmt(".%ld", sub) : QString();
    const QString buildText = build ? fmt(".%ld", build) : QString();
    return fmt("%ld.%ld%@%@%@", major, minor, subText, buildText, beta ? QStringLiteral(" Beta") : QString());
}

void resetProcessState()
{
    g = Globals{};
    resetBoxDismissal();
    resetLayerStates();
    firmState = FirmState{};
    clearNoteKey();
    prefs = Dict();
    secData = Dict();
    syncServer = nullptr;
}

int initGlobals()
{
    g = Globals{};
    resetLayerStates();
    g.osVersion = platform::systemVersion();
    g.progVersion = kProgVersion;
    g.dataVersion = kDataVersion;
    g.displayName = QString::fromLatin1(kDisplayName);
    g.osBefore13 = g.osVersion < 0x0D000000;
    g.os13OrLater = !g.osBefore13;
    g.keyedArchiver = true;
    g.bonjourType = fmt("_%@._tcp.", "orvidan");
    g.paperHeight = 842.0;
    g.paperWidth = 595.0;
    g.progName = QStringLiteral("Orvidan");
    // Reads displayName, progVersion and betaBuild, so it must come after they are set.
    g.versionLine = fmt("%@ %@   %@", g.displayName, versionString(g.progVersion, g.betaBuild), kBuildDate);
    g.date = todayDayNumber();
    // The monotonic clock counts nanoseconds: one tick is one nanosecond.
    g.timebaseNumer = 1;
    g.timebaseDenom = 1;
    // The mask keeps the low 31 bits, so the id is never negative and fits a signed 32-bit field.
    g.instanceId = qint64(usTimer() & 0x7FFFFFFF);
    g.fieldSeparator = QStringLiteral(",");
    g.germanTexts = true;
    g.calendar = QCalendar(QCalendar::System::Gregorian);
    g.syncChunk = 1000;
    g.numberFormatter = QLocale();
    g.decimalSeparator = g.numberFormatter.decimalPoint();
    g.nextSync_ms = 2000;
    g.isIntel = platform::cpuName().contains(QLatin1String("Intel"));
    g.darkMode = platform::isDarkAppearance();
    const platform::MaintenanceSwitches sw = platform::readMaintenanceSwitches();
    g.master = sw.master;
    // The debug and showDeleted switches count only together with master.
    g.debug = sw.master && sw.debug;
    g.showDeleted = sw.master && sw.showDeleted;
    return 0;
}

} // namespace orv
