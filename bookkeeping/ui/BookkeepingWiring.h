#pragma once
// The bookkeeping windows plugged into the program at start-up: the
// journal and the recurring bookings, the chart of accounts, the account
// groups with the profit figures and the fixed assets, each registered
// under its stored name with its list output, and the hooks by which the
// stores and the other bookkeeping windows redraw and follow them.

#include <functional>

namespace orv {

class ClKontoList;
class WindowRegistry;

// What the bookkeeping windows open through the main controller (behind
// the data password where it is set).
struct BookkeepingOpeners {
    std::function<void()> openJournal;
    std::function<void()> openAccounts;
};

// Returns the account list, whose day journal the function menu prints.
ClKontoList *installBookkeepingWindows(WindowRegistry &windows, const BookkeepingOpeners &open);

} // namespace orv
