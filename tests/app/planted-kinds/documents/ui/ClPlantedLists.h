#pragma once
// Planted for the check that every dialog and list kind has a stop row or
// declares that a stop drops its input; never built. Each kind reaches a
// dialog or list base through a class between.

#include "controller/NetworkLists.h"
#include "framework/ui/ClEditCondition.h"
#include "framework/ui/ClListbox.h"

namespace orv {

// Through the program's own condition dialog; no row, no opt-out.
class ClPlantedCondition : public ClEditCondition {
    Q_OBJECT
public:
    ClPlantedCondition();
};

// A base between that nobody makes: no kind of its own.
class ClPlantedListBase : public ClListbox {
    Q_OBJECT
public:
    explicit ClPlantedListBase(const QString &name);
};

// Two steps down from the list base; no row, no opt-out.
class ClPlantedLineList final : public ClPlantedListBase {
    Q_OBJECT
public:
    ClPlantedLineList();
};

// A base between that is made itself: a kind of its own, with no row.
class ClPlantedMadeList : public ClListbox {
    Q_OBJECT
public:
    ClPlantedMadeList();
};

// Below the made base, declaring the opt-out in its constructor.
class ClPlantedQuietList : public ClPlantedMadeList {
    Q_OBJECT
public:
    ClPlantedQuietList();
};

// Its base, the network list, declares the opt-out.
class ClPlantedNetworkList : public ClNetworkListbox {
    Q_OBJECT
public:
    ClPlantedNetworkList();
};

} // namespace orv
