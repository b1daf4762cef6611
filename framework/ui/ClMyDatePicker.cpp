#include "framework/ui/ClMyDatePicker.h"

#include "core/time/ClDate.h"
#include "core/ui/ClApp.h"
#include "core/ui/ClEditDatumGrafik.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

namespace orv {

namespace {

QDate qdateOfDay(DayNumber day) { return ClDate(dateOfDayNumber(day)).local().date(); }

DayNumber dayOfQDate(const QDate &d) { return dayNumberOfDate(Date::fromDateTime(QDateTime(d, QTime(12, 0)))); }

} // namespace

ClMyDatePicker::ClMyDatePicker(QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setMinimumDate(qdateOfDay(0));
    // Day 0 is no date: it shows blank, never as the first day of the calendar.
    setSpecialValueText(QStringLiteral(" "));
    setDate(qdateOfDay(0));
    connect(this, &QDateEdit::dateChanged, this, [this] { showWeekday(); });
}

DayNumber ClMyDatePicker::dayNumber() const { return dayOfQDate(date()); }

void ClMyDatePicker::setDayNumber(DayNumber day) { setDate(qdateOfDay(day)); }

Date ClMyDatePicker::dateValue() const { return dateOfDayNumber(dayNumber()); }

void ClMyDatePicker::setDateValue(const Date &value) { setDayNumber(dayNumberOfDate(value)); }

void ClMyDatePicker::openCalendar()
{
    ClEditDatumGrafik *box = theApp ? theApp->getDatumGrafikBox() : nullptr;
    if (!box)
        return;
    const DayNumber day = dayNumber() == 0 ? todayDayNumber() : dayNumber();
    const std::optional<QDate> chosen = box->open(qdateOfDay(day), QStringLiteral("Datum"));
    if (chosen)
        setDate(*chosen);
}

void ClMyDatePicker::showWeekday()
{
    if (weekdayTxt)
        weekdayTxt->setText(ClDate(dateValue()).weekdayShort());
}

void ClMyDatePicker::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    openCalendar();
}

void ClMyDatePicker::focusInEvent(QFocusEvent *event)
{
    QDateEdit::focusInEvent(event);
    // After the click has placed the cursor: the click's own handling comes later.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            setSelectedSection(QDateTimeEdit::DaySection);
    });
}

void ClMyDatePicker::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        interpretText();
        event->ignore();
        return;
    }
    // A full section moves on by itself: the point typed after it ("31.")
    // belongs to that move and must not skip the next section as well.
    const bool separator = event->text() == QLatin1String(".") || event->text() == QLatin1String(",");
    if (separator && movedOn_) {
        movedOn_ = false;
        event->accept();
        return;
    }
    const int section = currentSectionIndex();
    QDateEdit::keyPressEvent(event);
    movedOn_ = !separator && !event->text().isEmpty() && event->text().at(0).isDigit() &&
               currentSectionIndex() != section;
}

} // namespace orv
