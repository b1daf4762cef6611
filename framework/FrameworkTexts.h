#pragma once
// Every message and log text of the list framework. What a user sees (boxes,
// the message window, cells, the info line) is plain German; the verbose
// protocol entries keep the words support searches the protocol for. Texts
// that go through the "Localizable" table are its keys, and the name of the
// hidden order record travels to the peers as it stands.

namespace orv::texts {

inline constexpr auto kModulNameEmpty = "Diese Liste hat keinen Namen.||Bitte Kelvardt Software anrufen.";
inline constexpr auto kCalcDispLog = "calcDisp %ld %@ = %lld ms";
inline constexpr auto kRowOutOfRange = "%@: key=%@ row < 0 OR row(%ld) >= [disp count](%ld)";
inline constexpr auto kInfoLine = "Marked: %ld    Displayed: %ld    All: %ld";
inline constexpr auto kInfoLineDebug = "Marked: %ld    Displayed: %ld    All: %ld    Del: %ld";
inline constexpr auto kRecordChanged = "%@-Record 0x%lX changed";
inline constexpr auto kNewRecord = "ClBase: Neuer %@ Datensatz";
inline constexpr auto kDoubleLinkLine = "%@-Daten: Die Datensatznummer %lX ist doppelt vergeben.";
// The count comes with its noun ("1 Datensatznummer", "3 Datensatznummern").
inline constexpr auto kDoubleLinkBox =
    "%@-Daten: %@ doppelt vergeben (zuletzt %lX).||Bitte Kelvardt Software anrufen.";
inline constexpr auto kSortingLog = "dic4sortLink: Sorting %ld %@ %lld ms";
inline constexpr auto kStaleLink = "%@-Daten: Das Verzeichnis der Datensatznummern ist veraltet (gesucht %lX, "
                                   "gefunden %lX); der Datensatz wird in allen Daten gesucht. Bitte Kelvardt "
                                   "Software anrufen.";
inline constexpr auto kStaleCount = "[sortLinkArray count]=%ld, i=%ld";
// The neighbours in the index go to the protocol, for support.
inline constexpr auto kStaleNeighbours = "%ld=%lX, %ld=%lX, %ld=%lX, %ld=%lX, %ld=%lX";
inline constexpr auto kTailSearch = "dic4sortLink: dataLen (%ld) > (len+1000) (%ld): [sortLinkArray removeAllObjects]";
inline constexpr auto kEscPressed = "ESC-Key pressed";
inline constexpr auto kClearColumns = "Alle Spalteneinstellungen löschen?";
inline constexpr auto kClearColors = "Farbe für alle markierten Datensätze löschen?";
inline constexpr auto kCancel = "Abbrechen";
inline constexpr auto kDelete = "Löschen";
inline constexpr auto kNothingSelected = "Es ist kein Bereich markiert!";
inline constexpr auto kInsertDate = "Datum einfügen";
inline constexpr auto kDeleteAttributes = "Attribute löschen";
inline constexpr auto kPrintList = "Liste drucken";
inline constexpr auto kMoveOnlyInPosOrder =
    "|Einträge lassen sich nur verschieben, wenn die Liste nach „Pos“ sortiert ist.";
inline constexpr auto kListOutputMissing = "|Das Drucken und Exportieren von Listen gibt es noch nicht.";
inline constexpr auto kDropNotFound = "Ein verschobener Eintrag gehört nicht zu dieser Liste und wird nicht verschoben.";
inline constexpr auto kOrderTab = "---- Order Tab ----";
inline constexpr auto kModalListStart = "Modale Listbox %@ Start";
inline constexpr auto kModalListEnd = "Modale Listbox %@ Ende";
inline constexpr auto kSortLog = "Sort %ld %@ %@ = %lld ms";

} // namespace orv::texts
