#pragma once
// The date field of dialogs. A right click opens the graphical date dialog
// ("Datum") on the field's date (today when it holds none, day 0); after
// OK the field takes the chosen day and the weekday label, when connected,
// shows its short name. Return and Enter go to the dialog's default button.
// A date is typed over from its day on, the points moving on to month and year.
// In an empty field, or once the whole text is selected (Strg+A, or Delete
// over it), a date is typed freely as text ("15.10.2026", "1.3.27",
// "151026") and taken when the field is left or Return is pressed; a date
// typed whole over the sections is read the same way. Both go through the
// one date reader (core/time/TypedDate.h). A text it refuses (a day the
// calendar lacks such as "31.02.2026", a sign such as "+3") is quoted as
// typed in a message naming the forms taken, and the field keeps the date
// it had.

#include "core/time/TimeBase.h"

#include <QDateEdit>

class QLabel;

namespace orv {

class ClMyDatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit ClMyDatePicker(QWidget *parent = nullptr);

    QLabel *weekdayTxt = nullptr;

    DayNumber dayNumber() const;
    void setDayNumber(DayNumber day);
    Date dateValue() const; // 12:00 of the day
    void setDateValue(const Date &date);

    // The right click: the graphical date dialog.
    void openCalendar();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Coming into the field, the day is selected whatever was clicked:
    // a date typed in full ("31.12.2027") then replaces the whole date.
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // Tab after a freely typed date leaves the field instead of moving
    // from day to month.
    bool focusNextPrevChild(bool next) override;

private:
    void showWeekday();
    // Free typing: true when the key went into the typed text.
    bool typeFreely(QKeyEvent *event);
    void showTyped();
    // The typed text becomes the date, or is refused (false); free typing ends.
    bool takeTyped();

    bool typing_ = false; // a date is being typed as free text
    QString typed_;

    bool movedOn_ = false; // the last digit filled its section and moved on

    // What was typed over the sections since the field was entered, and
    // the date before it; a day it names that the calendar lacks is refused.
    bool checkSectionTyped();
    QString sectionTyped_;
    QDate beforeSectionTyping_;
};

} // namespace orv
