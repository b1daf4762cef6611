#pragma once
// The lines the load check of a record store writes to the message window
// when its list and its data records do not match. The check only reports:
// each line says what was found and that nothing is changed.

#include "core/text/CountText.h"

#include <QString>

namespace orv {

// "Formulardaten: 2 Formulare in der Liste, aber 3 Datensätze. …"
inline QString consistencyCountText(const QString &area, qint64 records, const QString &one, const QString &many,
                                    qint64 dataRecords)
{
    return area + QStringLiteral(": ") + countText(records, one, many) + QStringLiteral(" in der Liste, aber ") +
           countText(dataRecords, QStringLiteral("Datensatz"), QStringLiteral("Datensätze")) +
           QStringLiteral(". Es wird nichts geändert.");
}

// Two entries of the list point at one data record: `second` and `first`
// name them ("Formular 2 (Nr. 2, Jahr 2026)"), `dataRecord` counts from 1.
inline QString consistencySharedText(const QString &area, const QString &second, qint64 dataRecord,
                                     const QString &first)
{
    return area + QStringLiteral(": ") + second + QStringLiteral(" verwendet denselben Datensatz ") +
           QString::number(dataRecord) + QStringLiteral(" wie ") + first +
           QStringLiteral(". Beide zeigen dieselben Daten; es wird nichts geändert.");
}

// A data record no entry of the list points at; `none` is "keinem Formular",
// "keiner Buchung" …, `dataRecord` counts from 1.
inline QString consistencyUnusedText(const QString &area, qint64 dataRecord, const QString &none)
{
    return area + QStringLiteral(": Datensatz ") + QString::number(dataRecord) + QStringLiteral(" gehört zu ") + none +
           QStringLiteral(". Er bleibt unverändert in der Datei.");
}

} // namespace orv
