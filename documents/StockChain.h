#pragma once
// Goods leave stock once per chain of copies: an order copied to a
// delivery note and that copied to an invoice moves the goods with the
// first of them that is output. Used by the stock question of the output.

#include "core/record/Value.h"

namespace orv {

class ClFaktur;

// The document earlier in the copy chain of fPos (its "SourceLink", any
// number of steps back) whose output already took the goods off stock: a
// delivery note for its invoice, an invoice for its delivery note. A copy
// of the same class of kind is a sale of its own (a recurring invoice, a
// second delivery) and ends the search. -1 when there is none.
qint64 stockTakenBy(ClFaktur &store, qint64 fPos);

// What of the lines is not off stock yet once the source's lines are: per
// article, the pieces beyond those the source moved, as plain lines
// (bundle members count as articles of their own). Empty when the source
// moved all of them.
Array linesBeyondSource(ClFaktur &store, const Array &lines, qint64 source);

} // namespace orv
