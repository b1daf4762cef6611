#pragma once
// Whether reminders of records go into a calendar, and into which one (the
// firm preference "IcalCalendar"): the calendar part of the preferences,
// opened from the application menu.

#include "core/ui/ClSmallDialog.h"

class QCheckBox;
class QComboBox;

namespace orv {

class ClReminderCalendar : public ClSmallDialog {
public:
    ClReminderCalendar();

    QCheckBox *saveToIcalCheck = nullptr;
    QComboBox *iCalPopup = nullptr;

    // Shows the stored choice; on OK stores the chosen calendar. Switching
    // the box off clears the choice at once, also when later cancelled.
    bool open();
    void changeSaveIcal();
};

// Opens the dialog once; true when it was confirmed.
bool chooseReminderCalendar();

} // namespace orv
