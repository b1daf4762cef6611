/*
 * Edits one preference, the title of the calendar that takes reminders, by means of a check box
 * and a popup. open() sets both from the stored title and stores the popup's text on OK, while
 * changeSaveIcal() reacts to clicks during the modal run. The popup is filled by fillCalendarMenu,
 * whose true result switches the box off again.
 */
#include "core/ui/ClReminderCalendar.h"

#include "core/calendar/CalendarEvents.h"
#include "core/record/PrefAccessors.h"
#include "core/ui/CalendarMenu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QVBoxLayout>

namespace orv {

namespace {

// The stored title "Kein Eintrag" counts as no calendar, so callers need to test only for an empty
// string.
QString storedCalendar()
{
    const QString title = prefObject(QString::fromLatin1(kReminderCalendarPref), Value()).toString();
    return title == QLatin1String("Kein Eintrag") ? QString() : title;
}

} // namespace

ClReminderCalendar::ClReminderCalendar() : ClSmallDialog(QStringLiteral("ReminderCalendar"))
{
    window()->setWindowTitle(QStringLiteral("Kalender für Erinnerungen"));
    saveToIcalCheck = new QCheckBox(QStringLiteral("Erinnerungen in den Kalender eintragen"), window());
    saveToIcalCheck->setObjectName(QStringLiteral("saveToIcalCheck"));
    iCalPopup = new QComboBox(window());
    iCalPopup->setObjectName(QStringLiteral("iCalPopup"));
    fields()->addWidget(saveToIcalCheck);
    fields()->addWidget(iCalPopup);
    // clicked fires for the user only, not for setChecked. With toggled instead, the setChecked
    // calls in open() would run changeSaveIcal and could overwrite the preference before the
    // dialog shows.
    connect(saveToIcalCheck, &QCheckBox::clicked, this, &ClReminderCalendar::changeSaveIcal);
}

bool ClReminderCalendar::open()
{
    // Network clients never write calendar events.
    saveToIcalCheck->setEnabled(prefLong(QStringLiteral("ClientServer"), 0) < 2);
    const QString title = storedCalendar();
    saveToIcalCheck->setChecked(!title.isEmpty());
    iCalPopup->clear();
    iCalPopup->setEnabled(!title.isEmpty());
    if (!title.isEmpty() && fillCalendarMenu(iCalPopup, title, false))
        saveToIcalCheck->setChecked(false);
    if (!runModal())
        return false;
    // With the box off, OK writes nothing here. Index -1 means that the popup has no current
    // entry, and the stored title then stays.
    if (saveToIcalCheck->isChecked() && iCalPopup->currentIndex() >= 0)
        setPrefValue(QString::fromLatin1(kReminderCalendarPref), iCalPopup->currentText());
    return true;
}

void ClReminderCalendar::changeSaveIcal()
{
    if (!saveToIcalCheck->isChecked()) {
        setPrefValue(QString::fromLatin1(kReminderCalendarPref), QStringLiteral(""));
        iCalPopup->setEnabled(false);
        return;
    }
    iCalPopup->setEnabled(true);
    // Reads the preference again, so a title that an earlier click on the box has overwritten is
    // not preselected any more.
    if (fillCalendarMenu(iCalPopup, storedCalendar(), false))
        saveToIcalCheck->setChecked(false);
}

bool chooseReminderCalendar()
{
    ClReminderCalendar dialog;
    return dialog.open();
}

} // namespace orv
