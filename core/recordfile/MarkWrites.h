#pragma once
// Counts the changes of flag bits (the mark among them) written into fixed
// records through their typed views and the list marks. A list that keeps
// the marked rows of its last pass reads the marks again only when this
// moved; changes that come with a record change are seen by the record
// mutation count instead.

#include <QtGlobal>

namespace orv {

inline quint64 &fixedFlagWrites()
{
    static quint64 count = 0;
    return count;
}

} // namespace orv
