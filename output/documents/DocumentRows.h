#pragma once
// One document as printed rows: loads the print format of its kind, sets
// the records the placeholders read and places the document's rows in
// their fixed order (head, text above, column header, lines with their
// texts and bundle members, discount, VAT groups, down payments, cash
// discount, weight, VAT-free note, text below, payment-method row, info
// row), computing the document's totals on the way. The document window,
// the preview, printing, PDF and mails all show the rows built here.

#include "core/money/Money.h"
#include "core/record/Value.h"
#include "output/engine/OutputState.h"

namespace orv {

// The kinds of the rows of a document (RowRecord::kind).
namespace docrow {
inline constexpr char16_t kPlain = u'=';
inline constexpr char16_t kLine = u'>';      // "#T", "#A1", "#A3", "#A5"
inline constexpr char16_t kLineText = u'?';  // "#A4": the text under a line
inline constexpr char16_t kMember = u'@';    // "#A2", and "#A3" of a bundle member
inline constexpr char16_t kInsertion = u'D'; // the row after the last line
inline constexpr char16_t kTextBelow = u'E';
inline constexpr char16_t kTextAbove = u'F';
inline constexpr char16_t kFiller = char16_t(0xFFFF); // the rest of a page left blank
} // namespace docrow

// Builds o.printData of the document at the index of the document store:
// 0, or -1 when its format could not be opened. Set o.mailTextOnly for the
// mail text alone ("#M"). The page count of "<SEITEN" needs two passes:
// run it through buildWithPageCount.
int buildDocumentRows(OutputState &o, qint64 documentIndex);

// The booking made from a document, for the booking placeholders of its
// rows: its index in the journal, or -1. The journal lies above the
// output; the bookkeeping sets the lookup when it installs its providers.
using DocumentBookingLookup = qint64 (*)(qint64 documentIndex);
void setDocumentBookingLookup(DocumentBookingLookup lookup);

// The rows of the additional text above or below the lines; 0 or -1.
int addZusatztextRows(OutputState &o, const Dict &faktDic, bool above);

// The line rows and every total row of the document; recomputes the stored
// totals ("MwstArray", fSum_netto, fSum_brutto, "Gewicht", "Volumen",
// "DLBrutto", "DLNetto", a raised "RabProz").
int addTotalRows(OutputState &o, qint64 documentIndex);

// How addArticleRows takes the lines: only those with "FormArtklNoRabatt"
// (0), only those without (1), or all (2).
enum class LinePass { Exempt = 0, Discounted = 1, All = 2 };

// The rows of a line list, recursing into bundles; factor in hundredths.
void addArticleRows(OutputState &o, qint64 documentIndex, const Array &lines, bool member, qint64 parentPosition,
                    Quantity factor, LinePass pass);
// One line: its values, its share of the VAT slots and its row; 0 or -1.
int addArticleRow(OutputState &o, qint64 documentIndex, const Dict &line, qint64 position, bool member,
                  Quantity factor);

// The totals alone, without a format (new documents of the order import).
void calcFakturTotals(qint64 documentIndex);

// Marks the row after the last line ('>', '?', '@') with 'D'; without
// lines the row min(29, count - 1).
void markInsertionRow(PrintData &rows);

} // namespace orv
