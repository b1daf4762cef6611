#pragma once
// The journal's import: the separator and number question, the file
// (remembered folder "LastTextDirectory"), its encoding named in the
// message window, the import with the progress window, the recomputed list.

namespace orv {

class ClBase;

void importBuchungenFromFile(ClBase *list);

} // namespace orv
