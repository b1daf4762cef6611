#pragma once
// The print-job calculation: a print job kept in one document line
// (inkjet on roll or sheet, digital or laser as brochure or single sheet)
// becomes the list of articles it consumes - paper or media by area or
// sheets, click charges, inks, printer time, finishing and the fixed
// planning articles - stored as the line's members, and the line is priced
// from them with its discount and commission. Plain logic in hundredths;
// the calculation dialog shows what it returns.

#include "core/money/Money.h"
#include "core/record/Value.h"

#include <QList>
#include <QString>
#include <optional>

namespace orv {

// What the calculation needs of the line's document.
struct PrintJobDocument {
    bool euro = true;              // amounts in Euro
    bool netPrices = false;        // the document keeps net prices
    qint64 customerLink = -1;      // -1: no customer
    bool profitOnPurchase = false; // preference "GewinnProzAufEK"
};

// One row of the calculation's display list.
struct PrintJobRow {
    enum class Look { Plain, Heading };
    QString name;
    Look look = Look::Plain;
};

struct PrintJobResult {
    bool tooNarrow = false; // an inkjet roll narrower than one copy: nothing was calculated
    QList<PrintJobRow> rows;
    Quantity finishingArea = 0; // hundredths of m², the default of surface finishing
    // Inkjet only: copies across the roll, the rest of its width, the area texts.
    qint64 copiesAcross = 0;
    qint64 rest = 0;
    double area = 0.0;          // m² with roll-up waste
    Quantity paperQuantity = 0; // hundredths of m²
    bool paperShort = false;    // the paper's stock is below the quantity
    // The price shown.
    Amount netTotal = 0, grossTotal = 0, unitNet = 0, unitGross = 0, purchase = 0, profit = 0;
    std::optional<qint64> profitPercent; // none when it has no divisor
};

inline constexpr double kRollTooNarrow = 98765.0;
inline constexpr qint64 kLargePrintMm = 489;

// Inkjet: line kind 3 or "PramselTyp" 2.
bool isInkjetJob(const Dict &line);
// Inkjet on a roll ("TypRolleBogen" not 1).
bool isInkjetRoll(const Dict &line);

// Area in m² that a roll of `roll` uses for the line's copies printed
// w x h (gap, run, extra prints and pages from the line); 0 when w or h is
// 0; kRollTooNarrow when not one copy fits across.
double calcOrientation(const Dict &line, const Dict &roll, qint64 w, qint64 h, qint64 *copiesAcross, qint64 *rest);

// Recalculates the line: its members, its price keys, the display.
PrintJobResult berechnen(const Dict &line, const PrintJobDocument &doc);

// Inkjet roll jobs: takes the orientation that uses less paper, then
// recalculates. Both too narrow: the message and an empty result with
// tooNarrow set. Other jobs are only recalculated.
PrintJobResult calcVLF(const Dict &line, const PrintJobDocument &doc);

// The messages.
inline constexpr auto kRollTooNarrowText = "Die Papierrolle ist zu schmal!";

} // namespace orv
