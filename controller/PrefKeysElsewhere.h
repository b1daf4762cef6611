#pragma once
// The firm settings the program reads that the settings window does not
// set, each with where it is set instead: another window's own control,
// the program itself, or nothing, and why. Together with the settings
// window's tables (ClPrefPanel::generalControls, ClOrViPrefs::firmControls,
// prefTables and the module pages) this names every setting the program
// reads; the application tests hold the sources against it, so a setting
// read with no way to set it does not come unnoticed.

#include <QList>

namespace orv {

struct PrefKeyElsewhere {
    const char *key;
    const char *setBy; // where it is set, or why nothing sets it
};

const QList<PrefKeyElsewhere> &prefKeysElsewhere();

} // namespace orv
