#pragma once
// The progress of an import that the user may cancel: a bar with the share
// of the file done and a cancel button (on screen the progress window, see
// core/ui/ImportTimebar.h). An empty member does nothing and never cancels.
// Every import ends through `finished`, which also saves what it made.

#include "core/system/ImportSave.h"
#include "platform/HugePages.h"

#include <QString>
#include <functional>

namespace orv {

struct ImportProgress {
    std::function<void(const QString &text)> begin;
    // The share done; false once the user cancelled.
    std::function<bool(qint64 done, qint64 whole)> step;
    std::function<void(const QString &text)> end;

    void started(const QString &text) const
    {
        if (begin)
            begin(text);
    }
    // Each import asks at every line, so the heap its new records fill is
    // made present (huge pages where given) as it grows, not a fault per
    // page as the records are written.
    bool advance(qint64 done, qint64 whole) const
    {
        platform::adviseHeapGrowth();
        return !step || step(done, whole);
    }
    // The import's end, also a cancelled or stopped one (what it made
    // stays): the bar closes and the records are saved in one step, before
    // the import reports what it did.
    void finished(const QString &text) const
    {
        closed(text);
        saveImportedRecords();
    }
    // The end of a pass that makes no records (reading a folder before the
    // choice of what to import): only the bar closes.
    void closed(const QString &text) const
    {
        if (end)
            end(text);
    }
};

} // namespace orv
