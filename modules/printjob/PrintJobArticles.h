#pragma once
// Which articles a print job may take for each of its choices - papers
// and rolls, sheet papers, sublimation media, inks, finishing work - and
// the finishing entries the job's finishing lists show and take back.
// Used by the pick lists, the ink list and the calculation dialog.

#include "core/money/Money.h"
#include "core/record/Value.h"

#include <QString>

namespace orv {

enum class PaperMode { Medium, InkjetSheet, InkjetRoll, Digital };

// The mode of a pick: medium, else by the sheet and inkjet flags.
PaperMode paperMode(bool medium, bool inkjet, bool sheet);
// Whether the article carries the kind flag of the mode.
bool paperMatches(const Dict &article, PaperMode mode);
// Not deleted, and active unless "ShowInaktiveArtikel" is on.
bool articleShown(const Dict &article);

// The entries of the internal (external false) or external finishing list:
// every shown article flagged for it, taken or not by the line, with the
// line's count or the default (internal surface finishing: the finishing
// area in m²; external: the run).
Array finishingEntries(const Dict &line, bool external, Quantity finishingArea);
// The line's list rebuilt from the taken entries.
void takeFinishingEntries(const Dict &line, bool external, const Array &entries);
// Whether any of the four finishing boxes of the line is on.
bool anyFinishing(const Dict &line);
// With no finishing box on, the surface finishing leaves the internal list.
void dropSurfaceFinishing(const Dict &line);

} // namespace orv
