#pragma once
// The bicycle-trade bookings plugged into the program at start-up: their
// list window with its list output, and the follow-up of a contact whose
// association number or payment status changed.

namespace orv {

class WindowRegistry;

void installPexo(WindowRegistry &windows);

} // namespace orv
