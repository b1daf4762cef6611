#pragma once
// Every message and log text of the list framework, word for word as the
// program has always shown them (spelling included: users and support know
// them by these words). Texts that go through the "Localizable" table are
// its keys.

namespace orv::texts {

inline constexpr auto kModulNameEmpty = "![modulName length]";
inline constexpr auto kCalcDispLog = "calcDisp %ld %@ = %lld ms";
inline constexpr auto kRowOutOfRange = "%@: key=%@ row < 0 OR row(%ld) >= [disp count](%ld)";
inline constexpr auto kRowOutOfRangeCell = "row >= [disp count]";
inline constexpr auto kInfoLine = "Marked: %ld    Displayed: %ld    All: %ld";
inline constexpr auto kInfoLineDebug = "Marked: %ld    Displayed: %ld    All: %ld    Del: %ld";
inline constexpr auto kRecordChanged = "%@-Record 0x%lX changed";
inline constexpr auto kNewRecord = "ClBase: Neuer %@ Datensatz";
inline constexpr auto kDoubleLinkLine = "Doppelte Links (0x%lX) in %@-Daten";
inline constexpr auto kDoubleLinkBox = "%ld doppelte Links (0x%lX) in %@-Daten||Bitte Kelvardt Software anrufen";
inline constexpr auto kSortingLog = "dic4sortLink: Sorting %ld %@ %lld ms";
inline constexpr auto kStaleLink = "%@-Link stimmt nicht! Link=%lX FoundLink=%lX  Bitte Kelvardt Software anrufen";
inline constexpr auto kStaleCount = "[sortLinkArray count]=%ld, i=%ld";
inline constexpr auto kStaleNeighbours = "%ld=%lX, %ld=%lX, %ld=%lX, %ld=%lX, %ld=%lX";
inline constexpr auto kTailSearch = "dic4sortLink: dataLen (%ld) > (len+1000) (%ld): [sortLinkArray removeAllObjects]";
inline constexpr auto kEscPressed = "ESC-Key pressed";
inline constexpr auto kClearColumns = "Alle Spatlten-Einstellungen löschen?";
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
inline constexpr auto kDropNotFound = "Listbox acceptDrop: [data indexOfObjectIdenticalTo:dic] == NSNotFound";
inline constexpr auto kOrderTab = "---- Order Tab ----";
inline constexpr auto kModalListStart = "Modale Listbox %@ Start";
inline constexpr auto kModalListEnd = "Modale Listbox %@ Ende";
inline constexpr auto kSortLog = "Sort %ld %@ %@ = %lld ms";

} // namespace orv::texts
