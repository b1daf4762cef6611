#include "framework/ui/ClMyDatePicker.h"

#include "core/boxes/Boxes.h"
#include "core/text/Format.h"
#include "core/time/ClDate.h"
#include "core/time/TypedDate.h"
#include "core/ui/ClApp.h"
#include "core/ui/ClEditDatumGrafik.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace orv {

namespace {

QDate qdateOfDay(DayNumber day) { return ClDate(dateOfDayNumber(day)).local().date(); }

DayNumber dayOfQDate(const QDate &d) { return dayNumberOfDate(Date::fromDateTime(QDateTime(d, QTime(12, 0)))); }

void refuseDay(const QString &refusal)
{
    errorBox(QStringLiteral("|%1|%2 Das Feld behält das bisherige Datum.").arg(refusal, typedDateForms()));
}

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
    sectionTyped_.clear();
    QDateEdit::focusInEvent(event);
    // After the click has placed the cursor: the click's own handling comes later.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            setSelectedSection(QDateTimeEdit::DaySection);
    });
}

void ClMyDatePicker::focusOutEvent(QFocusEvent *event)
{
    takeTyped();
    checkSectionTyped();
    QDateEdit::focusOutEvent(event);
}

bool ClMyDatePicker::focusNextPrevChild(bool next)
{
    if (!typing_) {
        if (!checkSectionTyped())
            return true; // the refused date: the field keeps the focus
        return QDateEdit::focusNextPrevChild(next);
    }
    if (!takeTyped())
        return true; // the refused date: the field keeps the focus
    return QWidget::focusNextPrevChild(next);
}

void ClMyDatePicker::showTyped()
{
    // The spin box must not read the partial text as a date of its own.
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->setText(typed_);
    lineEdit()->setCursorPosition(int(typed_.size()));
}

bool ClMyDatePicker::typeFreely(QKeyEvent *event)
{
    const QString text = event->text();
    const bool printable = text.size() == 1 && text.at(0).isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const bool character =
        printable && (text.at(0).isDigit() || text == QLatin1String(".") || text == QLatin1String(","));
    const bool erase = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    if (!typing_) {
        const QLineEdit *edit = lineEdit();
        const bool wholeSelected = edit->hasSelectedText() && edit->selectedText().size() == edit->text().size();
        const bool empty = dayNumber() == 0;
        // Digits and points go over the sections; any other sign ("+3",
        // a letter) is typed as text too, so that the refusal quotes it
        // with what came before it instead of the field dropping it.
        const bool sign = printable && !character;
        if (!sign && (!(character || erase) || !(wholeSelected || empty)))
            return false;
        typing_ = true;
        typed_.clear();
        if (sign && !sectionTyped_.isEmpty()) {
            typed_ = sectionTyped_;
            setDate(beforeSectionTyping_);
        }
        sectionTyped_.clear();
        if (printable)
            typed_ += text;
        showTyped();
        return true;
    }
    if (event->key() == Qt::Key_Escape) {
        typing_ = false;
        setDate(date()); // the text shows the kept date again
        return true;
    }
    if (printable && typed_.size() < 20)
        typed_ += text;
    else if (event->key() == Qt::Key_Backspace)
        typed_.chop(1);
    else if (!printable && !erase)
        return false;
    showTyped();
    return true;
}

bool ClMyDatePicker::checkSectionTyped()
{
    const QString typed = sectionTyped_;
    sectionTyped_.clear();
    // A part of a date ("15", "15.1") stays the sections' own.
    if (typed.isEmpty() || !hasTypedDateForm(typed))
        return true;
    // The whole date typed over the sections is read as typed freely: the
    // sections alone would take "010226" as the year 26, and move a day
    // the month lacks to its last one.
    const TypedDate read = readTypedDate(typed, beforeSectionTyping_.year());
    if (read.day.isValid()) {
        setDate(read.day);
        return true;
    }
    setDate(beforeSectionTyping_);
    refuseDay(read.refusal);
    return false;
}

bool ClMyDatePicker::takeTyped()
{
    if (!typing_)
        return true;
    typing_ = false;
    const QDate kept = date();
    const QString typed = typed_.trimmed();
    const int year = dayNumber() == 0 ? QDate::currentDate().year() : kept.year();
    // Whatever happens, the text shows a date again: the new one or the kept one.
    setDate(kept);
    if (typed.isEmpty())
        return true;
    const TypedDate read = readTypedDate(typed, year);
    if (!read.day.isValid()) {
        refuseDay(read.refusal);
        return false;
    }
    setDate(read.day);
    return true;
}

void ClMyDatePicker::keyPressEvent(QKeyEvent *event)
{
    if (typeFreely(event)) {
        event->accept();
        return;
    }
    // Any other key ends the free typing first (arrows, Page Up …), a
    // modifier pressed on its own does not.
    const bool modifier = event->key() == Qt::Key_Shift || event->key() == Qt::Key_Control ||
                          event->key() == Qt::Key_Alt || event->key() == Qt::Key_AltGr || event->key() == Qt::Key_Meta;
    if (typing_ && !modifier && event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter && !takeTyped()) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!takeTyped() || !checkSectionTyped()) {
            event->accept(); // the refused date does not close the dialog
            return;
        }
        interpretText();
        event->ignore();
        return;
    }
    const bool separator = event->text() == QLatin1String(".") || event->text() == QLatin1String(",");
    // Digits and points typed over the sections are kept to check the
    // whole day they name; any other key starts anew.
    if (!modifier) {
        if (separator || (!event->text().isEmpty() && event->text().at(0).isDigit())) {
            if (sectionTyped_.isEmpty())
                beforeSectionTyping_ = date();
            sectionTyped_ += event->text();
        } else {
            sectionTyped_.clear();
        }
    }
    // A full section moves on by itself: the point typed after it ("31.")
    // belongs to that move and must not skip the next section as well.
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
