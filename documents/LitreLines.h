#pragma once
// The litres of the mixture bundles in a document: a line whose article
// number holds a comma and then at least two characters counts those two
// characters as litres per piece ("M123,05402040" is a 5-litre can). The
// litres go on two lines of their own before the document is issued: the
// article "999S" carries the sum of ordinary mixtures, "999ES" the sum of
// those whose number contains "224,"; the print formats show them (the
// "<FLITER" placeholders). Called by the document output.

#include <QtGlobal>

namespace orv {

class ClFaktur;

// Appends the missing litre lines (none when both are there, a sum is 0 or
// the firm has no such article). The number of lines added.
int addLitreLines(ClFaktur &store, qint64 fPos);

} // namespace orv
