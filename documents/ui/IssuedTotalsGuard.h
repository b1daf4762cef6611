#pragma once
// An issued document keeps its totals: a change made in its window (a
// line, a switch, the kind, the header's discount) or by taking articles
// from the article list that alters the net or gross total of a document
// already printed, sent, booked, handed to the bank or written as
// e-invoice asks first; "Abbrechen" (Escape) puts the document back as it
// was. Placed at the start of each such action; the question comes when
// the action is done. An action within another (the header editor from a
// row) leaves the asking to the outer one.

#include "core/money/Money.h"
#include "core/record/Value.h"
#include "documents/FaktStruct.h"

#include <functional>

namespace orv {

class ClFaktur;

// Whether the document has left the program: printed, mailed, faxed,
// booked, handed to a banking application or written as e-invoice.
bool isFakturIssued(const FaktStruct &f, const Dict &faktDic);

class IssuedTotalsGuard {
public:
    // redraw rebuilds the window's rows (and with them the totals).
    IssuedTotalsGuard(ClFaktur &store, const Dict &faktDic, std::function<void()> redraw);
    ~IssuedTotalsGuard();
    IssuedTotalsGuard(const IssuedTotalsGuard &) = delete;
    IssuedTotalsGuard &operator=(const IssuedTotalsGuard &) = delete;

private:
    qint64 index() const;

    ClFaktur &store_;
    Dict faktDic_;
    std::function<void()> redraw_;
    bool issued_ = false;
    FaktStruct record_;
    Dict before_;
};

} // namespace orv
