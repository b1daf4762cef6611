#pragma once
// The figures of a net invoice or credit note as its e-invoice states them:
// one entry per charged line with the line amount the document totals add
// up (the same function), the document discount per VAT slot as the totals
// take it off, and the EN 16931 sums. The sums are checked against the
// document's own totals and against the rules the receiving side checks,
// so that no e-invoice disagrees with its PDF or fails for its arithmetic.

#include "core/money/Money.h"
#include "core/money/VatTable.h"
#include "core/record/Value.h"

#include <QList>
#include <QStringList>
#include <array>

namespace orv {

class ClFaktur;

struct EInvoiceLine {
    QString id;            // "3", a bundle member "3.1"
    Dict line;             // the document line
    Quantity quantity = 0; // hundredths, for the whole line
    Amount amount = 0;     // net, after line discount and commission
    int slot = 0;          // VAT slot
};

struct EInvoiceSlot {
    bool used = false;
    VatRate rate = 0;
    Amount lines = 0;     // sum of the line amounts
    Amount allowance = 0; // the document discount
    Amount net = 0;       // lines - allowance
    Amount gross = 0;     // as the document totals hold it
    Amount tax = 0;       // gross - net
};

struct EInvoiceFigures {
    QList<EInvoiceLine> lines;
    std::array<EInvoiceSlot, kVatSlots> slots{};
    double discountPercent = 0.0; // 0 without a document discount
    Amount lineSum = 0;           // BT-106
    Amount allowanceSum = 0;      // BT-107
    Amount taxExclusive = 0;      // BT-109
    Amount tax = 0;               // BT-110
    Amount taxInclusive = 0;      // BT-112
    Amount prepaid = 0;           // BT-113
    Amount payable = 0;           // BT-115
    // Lines whose VAT rate the firm has not set up ("Position 3: 16 %").
    QStringList unknownRates;
};

// The figures of a net document whose totals were computed.
EInvoiceFigures eInvoiceFigures(ClFaktur &store, qint64 fPos);

// The sum rules the figures break, by rule id, including a disagreement
// with the document's totals; empty when all hold.
QStringList eInvoiceSumProblems(const EInvoiceFigures &figures, ClFaktur &store, qint64 fPos);

} // namespace orv
