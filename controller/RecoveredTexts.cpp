// Texts and window input that a stop by the system kept as recovery copies
// (the folder in the data folder) are offered at the next start, each once
// a person answered the offer, an input with the reason it could not be
// stored: opened in the text editor, or left in their folder.

#include "controller/ClOrVi.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/log/MessageList.h"
#include "core/log/Protocol.h"
#include "core/record/PrefAccessors.h"
#include "core/text/DisplayPath.h"
#include "core/text/Format.h"
#include "core/ui/ClApp.h"
#include "output/RecoveryCopies.h"

#include <QDir>

namespace orv {

void ClOrVi::offerRecoveredTexts()
{
    const QString folder = recoveryFolder();
    const QString offeredKey = QStringLiteral("WiederherstellungAngeboten");
    const Array offered = prefArray(offeredKey);
    QStringList known;
    for (const Value &v : offered.items())
        known << v.toString();
    QStringList fresh;
    for (const QString &name :
         QDir(folder).entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Time | QDir::Reversed))
        if (!known.contains(name))
            fresh << name;
    if (fresh.isEmpty())
        return;
    protocolInfo("Aufbewahrte Texte in %@: %@", folder, fresh.join(QStringLiteral(", ")));
    QStringList lines;
    for (const QString &name : std::as_const(fresh)) {
        const QString reason = recoveryReason(folder + u'/' + name);
        lines << (reason.isEmpty() ? name : fmt("%@ (nicht übernommen: %@)", name, reason));
    }
    const int answer =
        askBox(fmt("Beim letzten Beenden durch das System wurden ungesicherte Texte aufbewahrt:||%@||im Ordner "
                   "\"%@\".||Jetzt öffnen?",
                   lines.join(u'|'), displayPath(folder)),
               QStringLiteral("Später"), QString(), QStringLiteral("Öffnen"));
    // A stop by the system while the box was up (or before it came) left
    // it unanswered: nobody has seen them, so the next start offers them again.
    if (boxesDismissed()) {
        protocolInfo("Aufbewahrte Texte nicht angeboten (Programm wird beendet): %@", fresh.join(QStringLiteral(", ")));
        return;
    }
    // Offered once: they stay in their folder either way.
    Array now = Array::make();
    for (const QString &name : QDir(folder).entryList({QStringLiteral("*.rtf")}, QDir::Files))
        now.append(Value(name));
    setPrefValue(offeredKey, Value(now));
    if (answer != 2) {
        errList(fmt("Aufbewahrte Texte liegen im Ordner \"%@\".", displayPath(folder)));
        return;
    }
    for (const QString &name : std::as_const(fresh))
        if (theApp)
            theApp->openTextFile(folder + u'/' + name, false);
}

} // namespace orv
