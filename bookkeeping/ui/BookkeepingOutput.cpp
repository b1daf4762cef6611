/*
 * Lets one call of build fill the print data and a plain text copy together, so the question asked
 * afterwards only picks which of the two goes out. Every way that ends without a printout returns
 * before the preview is touched, and lastFile changes only after a successful write.
 */
#include "bookkeeping/ui/BookkeepingOutput.h"

#include "core/boxes/Boxes.h"
#include "core/files/TextFile.h"
#include "core/ui/Panels.h"
#include "output/draw/RowPainter.h"
#include "output/ui/ClGraphic.h"

namespace orv {

BookkeepingOutput::~BookkeepingOutput() { delete preview.data(); }

BookkeepingOutput::Result BookkeepingOutput::run(const QString &name, bool withCancel,
                                                 const std::function<bool(OutputState &)> &build)
{
    OutputState o;
    QString text;
    o.textBuffer = &text;
    const bool placed = build(o);
    o.textBuffer = nullptr;
    if (!placed)
        return Failed;
    // Buttons: "Drucken" first, "In Datei" second (Escape), "Abbrechen" third.
    const int answer = askBox(QStringLiteral("Drucken oder in Datei ausgeben?"), QStringLiteral("In Datei"),
                              withCancel ? QStringLiteral("Abbrechen") : QString(), QStringLiteral("Drucken"));
    // "Drucken" is the last button, so its number shifts with the button count: 3 when "Abbrechen"
    // stands before it, 2 without it.
    const bool toPrinter = answer == (withCancel ? 3 : 2);
    if (withCancel && answer == 2)
        return Cancelled;
    if (!toPrinter) {
        const std::optional<QString> path =
            savePanel(QStringLiteral("LastListOutputDirectory"), QStringLiteral("Ausgabe-Datei wählen"), name,
                      QStringLiteral("txt"), QString(), QString());
        if (!path)
            return withCancel ? Failed : Cancelled;
        if (writeText(text, *path, 0) < 0)
            return Failed;
        lastFile = *path;
        return Done;
    }
    // The QPointer turns null when the window is deleted elsewhere, and a new preview is made
    // then.
    if (!preview)
        preview = new ClGraphic();
    preview->setData(o.printData, name, false, drawGeometryOf(o));
    preview->showWindow(true);
    preview->print();
    preview->close();
    return Done;
}

} // namespace orv
