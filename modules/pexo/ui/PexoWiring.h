#pragma once
// The bicycle-trade bookings plugged into the program at start-up: their
// list window with its list output, and the module's box in the contact
// editor, whose save passes a changed member number or payment status on
// to the member's bookings.

namespace orv {

class WindowRegistry;

void installPexo(WindowRegistry &windows);

} // namespace orv
