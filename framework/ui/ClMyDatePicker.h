#pragma once
// The date field of dialogs. A right click opens the graphical date dialog
// ("Datum") on the field's date (today when it holds none, day 0); after
// OK the field takes the chosen day and the weekday label, when connected,
// shows its short name. Return and Enter go to the dialog's default button.
// A date is typed over from its day on, the points moving on to month and year.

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

private:
    void showWeekday();

    bool movedOn_ = false; // the last digit filled its section and moved on
};

} // namespace orv
