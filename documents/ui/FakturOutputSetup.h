#pragma once
// Connects the document output to the parts it needs from the print
// formats and the bookkeeping: the rows built from the document's format,
// its page graphics and the booking at output. Called once at program
// start; a test that outputs documents as the program does calls it too.

namespace orv {

void installFakturOutput();

} // namespace orv
