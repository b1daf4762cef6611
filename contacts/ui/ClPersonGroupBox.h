#pragma once
// The contact groups and projects (the "GroupArray" of the contact file)
// with their conditions and combinations. Opened from the contact list to
// edit the groups and to choose its group filter (with the filter mode,
// the status and firm filters of the condition filter and the group preset
// the list starts with), and from the contact editor to give one contact
// its groups (no filter controls then). New and changed groups are marked
// for the other stations, deleted ones only flagged.

#include "framework/ui/ClGroupListbox.h"

class QCheckBox;

namespace orv {

class ClPerson;

class ClPersonGroupBox : public ClGroupListbox {
    Q_OBJECT
public:
    explicit ClPersonGroupBox(ClPerson *store, QWidget *parent = nullptr);

    // ---- outlets ----
    QComboBox *filterStatusPopup = nullptr; // item index: 0 any, else "RechStatus" + 3
    QComboBox *filterFirmaPopup = nullptr;  // 0 all, 1 firms only, 2 persons only
    QCheckBox *presetCheck = nullptr;

    // hide: opened to give one contact its groups (no filter controls,
    // no condition groups). 0 after OK, 1 after Cancel.
    int openPersGroupBox(const Array &groups, bool hide);
    // On: the groups now ticked become the contact list's group preset
    // ("PersGroupPreset"); off removes it.
    void changePreset(bool on);
    void ok() override;

private:
    ClPerson *persons_;
};

} // namespace orv
