#pragma once
// What the bookkeeping stores need from the layers above them, set by the
// program's start-up.

#include <QString>
#include <functional>

namespace orv {

struct BookkeepingHooks {
    // Warns a network client without server connection before it hands
    // out numbers of the kind named ("Buchungsnummern", "Kontonummern",
    // "Kontogruppennummern"): they might be given twice.
    std::function<void(const QString &what)> warnNotConnected;
    // Whether the account list is open: a new booking then takes the
    // accounts marked there.
    std::function<bool()> kontenListShown;
};
BookkeepingHooks &bookkeepingHooks();

// Calls the warning when it is set.
void warnBookkeepingNumbers(const QString &what);

} // namespace orv
