#pragma once
// The two text sources of the order import, each one order for the whole
// file: the marketplace order report (comma-separated, fields may be
// quoted and hold line breaks) and the distributor's sales report
// (tab-separated, a header line, sales lines, a correction part that is
// left out). Each reads the whole file into one order (newOrderDic); none
// when the run was cancelled meanwhile.

#include "core/record/Value.h"
#include "documents/import/OrderImportState.h"

#include <QString>
#include <optional>

namespace orv {

// Columns 1 order number, 3 fulfilment centre, 5 article number, 8 name,
// 11 quantity, 15 price; the header line (fifth column "Externe ID") adds
// no item.
std::optional<Dict> readShopCsv(OrderImportState &state, const QString &text);

// After the line that begins "Datum der Transaktion": columns 2 EAN, 3
// article number, 4 name, 5 price, 7 quantity; sales of the same EAN at the
// same price add up to the exact quantity, decimals and all (a quantity
// with more decimals than hundredths stays a line of its own, for the
// lines' check to refuse). "VERKAUFSBERICHT-KORREKTUR" ends the sales.
std::optional<Dict> readSalesReport(OrderImportState &state, const QString &text);

} // namespace orv
