#pragma once
// The bookkeeping's part of the list output: the journal's bookings and the
// recurring rules placed row by row, the account the journal is filtered
// on, and the booking of a booked document. installBookkeepingListOutput()
// sets them into the list output at start-up; installing twice is harmless.

namespace orv {

void installBookkeepingListOutput();

} // namespace orv
