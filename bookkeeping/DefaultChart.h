#pragma once
// The chart of accounts a new firm starts with (the demo firm's too): cash
// box, bank and private money; goods and running costs with input VAT;
// revenue at 19 %, 7 % and 0 %; the VAT-only account (Link 31); and the
// account groups of the profit statement. The Links are fixed and carry
// station 0, so every station of a firm that starts without data makes the
// same chart.

namespace orv {

// Fills an empty account table (and group table); does nothing when the
// firm has accounts already. Nothing is marked changed.
void addDefaultChart();

} // namespace orv
