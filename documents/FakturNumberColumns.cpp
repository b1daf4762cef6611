/*
 * Copies searchable numbers into parallel columns, where position i in each belongs to record i,
 * and scans them together.
 */
#include "documents/FakturNumberColumns.h"

namespace orv {

void FakturNumberColumns::read(const FaktStruct *records, qint64 n)
{
    // A negative count is treated as none, which empties the columns.
    const size_t count = n > 0 ? size_t(n) : 0;
    faktNr_.resize(count);
    rechNr_.resize(count);
    buchNr_.resize(count);
    grossUnits_.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const FaktStruct &r = records[i];
        faktNr_[i] = r.fFakt_nr();
        rechNr_[i] = r.fRech_nr();
        buchNr_[i] = r.fBuch_nr();
        grossUnits_[i] = r.fSum_brutto() / 100;
    }
}

std::vector<qint32> FakturNumberColumns::matching(qint64 number) const
{
    std::vector<qint32> found;
    if (number == 0)
        return found;
    const size_t n = faktNr_.size();
    // Without branches per record: few match, and which ones follows no pattern.
    for (size_t i = 0; i < n; ++i) {
        // The 32-bit columns widen to 64 bits for comparison, so a larger search number cannot
        // match by truncation.
        const bool hit =
            (number == faktNr_[i]) | (number == rechNr_[i]) | (number == buchNr_[i]) | (number == grossUnits_[i]);
        if (hit) [[unlikely]]
            found.push_back(qint32(i));
    }
    return found;
}

} // namespace orv
