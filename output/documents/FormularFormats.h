#pragma once
// The print formats of documents ("FormularFormatArray" in the root of the
// document store): one entry per format with a name and one kind entry per
// document kind ("ArtArray": "Text", "Name", the page graphics). Documents
// name their format by "FormatLink". Used by the document rows, the output
// routine (page graphics) and the format list window.

#include "core/record/Value.h"

#include <QString>

namespace orv {

namespace formular {
inline const QString kArray = QStringLiteral("FormularFormatArray");
inline const QString kArtArray = QStringLiteral("ArtArray");
inline const QString kText = QStringLiteral("Text");
inline const QString kName = QStringLiteral("Name");
inline const QString kGrafik1Mode = QStringLiteral("FormatGrafik1Mode");
inline const QString kGrafik2Mode = QStringLiteral("FormatGrafik2Mode");
inline const QString kGrafik1Path = QStringLiteral("FormatGrafik1Path");
inline const QString kGrafik2Path = QStringLiteral("FormatGrafik2Path");
inline constexpr int kKindCount = 14;
// The graphic modes of a kind entry.
enum GrafikMode : int { kGrafikDefault = 0, kGrafikOwn = 1, kGrafikNone = 2 };
} // namespace formular

// The format list of the open firm's document store.
Array formularFormatArray();

// The format with the Link unless it is flagged "Deleted"; else the first
// not flagged "Deleted"; else entry 0; a null Dict when the list is empty.
Dict findFormularFormat(qint64 link);

// The kind entry of the format for the kind. A format whose "ArtArray" has
// no usable entry for the kind is reported once in the message window and
// the first usable format's entry is taken instead; a null Dict when no
// format has one.
Dict formatKindEntry(const Dict &format, int kind);

// The kind entry of the document's format ("FormatLink") for its kind.
Dict formatTextForDocument(qint64 documentIndex);

// The absolute path of the document's page graphic (which: 0 page 1,
// 1 pages 2 to n), or empty for none. A named file that is missing or
// empty, or a format's own file outside the data folder, is reported in
// the message window and gives none.
QString formatGraphicPaths(qint64 documentIndex, int which);

// The absolute path of a graphic named absolute or relative to the data
// folder when it lies inside that folder; empty otherwise.
QString graphicInsideDataFolder(const QString &path);

// A new format entry named "Neu" (no Link yet) whose kind entries copy the
// texts of the first format of the list.
Dict newFormularFormatEntry();

// Whether a document not flagged deleted names the format; its index, or -1.
qint64 documentUsingFormat(qint64 formatLink);

} // namespace orv
