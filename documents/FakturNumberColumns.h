#pragma once
// The numbers a document search compares with (document, invoice and
// booking number, the gross total in whole units), copied out of the fixed
// records into columns of their own: a number typed is looked for in one
// run over a few megabytes instead of three cache lines of every one of
// 200,000 records. FakturListFilter keeps one while the records stay as
// they are.

#include "documents/FaktStruct.h"

#include <QtGlobal>
#include <vector>

namespace orv {

class FakturNumberColumns {
public:
    // The numbers of the `n` records as they are now.
    void read(const FaktStruct *records, qint64 n);
    qint64 count() const { return qint64(faktNr_.size()); }
    // The record indexes, ascending, whose document, invoice or booking
    // number or whose gross total in whole units (truncated) is `number`;
    // none for 0, which a search never looks for.
    std::vector<qint32> matching(qint64 number) const;

private:
    std::vector<qint32> faktNr_, rechNr_, buchNr_;
    std::vector<qint64> grossUnits_;
};

// Whether the document's number, invoice or booking number or its gross
// total in whole units is `number` (never for 0).
inline bool fakturNumberMatches(const FaktStruct &r, qint64 number)
{
    return number != 0 && (number == r.fFakt_nr() || number == r.fRech_nr() || number == r.fBuch_nr() ||
                           number == r.fSum_brutto() / 100);
}

} // namespace orv
