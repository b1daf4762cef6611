#pragma once
// Where the program's wiring registers the windows of the menu "Fenster"
// and opens the list output of a record list. The main controller is the
// one registry; subsystems and modules add their windows through it at
// start-up, so that nothing below the controller needs to know it.

#include "core/record/Value.h"

#include <QString>
#include <functional>

class QWidget;

namespace orv {

class ClBase;
struct StoreDesc;

class WindowRegistry {
public:
    virtual ~WindowRegistry() = default;

    // The window under its stored name ("Buchungen", "Personen" …): its
    // menu item opens it and runs onOpen after it shows; a window without
    // an item of its own gets one titled menuTitle.
    virtual void registerWindow(const QString &name, QWidget *window, std::function<void()> onOpen = {},
                                const QString &menuTitle = QString()) = 0;
    virtual QWidget *window(const QString &name) const = 0;
    // The list output of a record list on the formats kept in baseDic.
    virtual void openListOutput(StoreDesc *records, ClBase *list, const QString &header, const Dict &baseDic) = 0;
};

} // namespace orv
