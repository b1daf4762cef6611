#pragma once
// The calendar pop-up of the preferences and of the document header: one
// item per calendar of the reminder store, tagged with its position.

class QComboBox;
class QString;

namespace orv {

// Refills the pop-up (keeping its first item when keepFirst) and selects
// the calendar titled `select`, else the item tagged 0. True when the
// calendars cannot be reached; the pop-up is then disabled.
bool fillCalendarMenu(QComboBox *popup, const QString &select, bool keepFirst);

// Lets the user choose the folder whose "*.ics" files are the calendars;
// the next reminder uses it. False when the user cancelled.
bool chooseCalendarFolder();

} // namespace orv
