#pragma once
// Goods leave stock once per chain of copies: an order copied to a
// delivery note and that copied to an invoice moves the goods with the
// first of them that is output. Used by the stock question of the output.

#include "core/record/Value.h"

#include <QList>

namespace orv {

class ClFaktur;

// The document earlier in the copy chain of fPos (its "SourceLink", any
// number of steps back) whose output already took the goods off stock: a
// delivery note for its invoice, an invoice for its delivery note. A copy
// of the same class of kind is a sale of its own (a recurring invoice, a
// second delivery) and ends the search. -1 when there is none.
qint64 stockTakenBy(ClFaktur &store, qint64 fPos);

// Every document whose output already took goods of fPos's lines off
// stock: the one of stockTakenBy, and for a document merged of several
// ("SourceLinkArray") each merged document that took its lines off stock
// or whose own chain did. A merge is never a sale of its own, so the
// kinds do not matter there. Empty when there is none.
QList<qint64> stockTakenBySources(ClFaktur &store, qint64 fPos);

// What of the lines is not off stock yet once the sources' lines are: per
// article, the pieces beyond those the sources moved together, as plain
// lines (bundle members count as articles of their own). Empty when the
// sources moved all of them.
Array linesBeyondSources(ClFaktur &store, const Array &lines, const QList<qint64> &sources);

} // namespace orv
