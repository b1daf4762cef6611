#include "framework/ui/ClMyDatePicker.h"

#include "core/boxes/Boxes.h"
#include "core/text/Format.h"
#include "core/time/ClDate.h"
#include "core/ui/ClApp.h"
#include "core/ui/ClEditDatumGrafik.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>

namespace orv {

namespace {

QDate qdateOfDay(DayNumber day) { return ClDate(dateOfDayNumber(day)).local().date(); }

DayNumber dayOfQDate(const QDate &d) { return dayNumberOfDate(Date::fromDateTime(QDateTime(d, QTime(12, 0)))); }

// The day a freely typed text names: "15.10.2026", "15.10.26", "15,10,2026"
// or "15.10" (in the year of the date the field had). Empty when the text
// is no date or the day does not exist.
QDate typedDate(const QString &text, int defaultYear)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,2})[.,](\\d{1,2})(?:[.,](\\d{2}|\\d{4})?)?\\s*$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return {};
    int year = defaultYear;
    const QString y = m.captured(3);
    if (y.size() == 2)
        year = 2000 + y.toInt();
    else if (y.size() == 4)
        year = y.toInt();
    return QDate(year, m.captured(2).toInt(), m.captured(1).toInt());
}

void refuseDay(const QString &typed)
{
    errorBox(fmt("|Das Datum „%@“ gibt es nicht.|Bitte als Tag.Monat.Jahr eingeben, z. B. 15.10.2026. "
                 "Das Feld behält das bisherige Datum.",
                 typed));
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
    const bool character = text.size() == 1 && (text.at(0).isDigit() || text == QLatin1String(".") ||
                                                 text == QLatin1String(","));
    const bool erase = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    if (!typing_) {
        const QLineEdit *edit = lineEdit();
        const bool wholeSelected = edit->hasSelectedText() && edit->selectedText().size() == edit->text().size();
        const bool empty = dayNumber() == 0;
        if (!(character || erase) || !(wholeSelected || empty))
            return false;
        typing_ = true;
        typed_.clear();
        if (character)
            typed_ = text;
        showTyped();
        return true;
    }
    if (event->key() == Qt::Key_Escape) {
        typing_ = false;
        setDate(date()); // the text shows the kept date again
        return true;
    }
    if (character && typed_.size() < 10)
        typed_ += text;
    else if (event->key() == Qt::Key_Backspace)
        typed_.chop(1);
    else if (!character && !erase)
        return false;
    showTyped();
    return true;
}

bool ClMyDatePicker::checkSectionTyped()
{
    const QString typed = sectionTyped_;
    sectionTyped_.clear();
    if (typed.isEmpty())
        return true;
    static const QRegularExpression whole(QStringLiteral("^(\\d{1,2})[.,](\\d{1,2})(?:[.,](\\d{2}|\\d{4}))?$"));
    const QRegularExpressionMatch m = whole.match(typed);
    if (!m.hasMatch())
        return true;
    const QString y = m.captured(3);
    const int year = y.isEmpty() ? date().year() : y.size() == 2 ? 2000 + y.toInt() : y.toInt();
    if (QDate(year, m.captured(2).toInt(), m.captured(1).toInt()).isValid())
        return true;
    setDate(beforeSectionTyping_);
    refuseDay(typed);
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
    const QDate day = typed.isEmpty() ? QDate() : typedDate(typed, year);
    // Whatever happens, the text shows a date again: the new one or the kept one.
    setDate(kept);
    if (typed.isEmpty())
        return true;
    if (!day.isValid() || day < minimumDate() || day > maximumDate()) {
        refuseDay(typed);
        return false;
    }
    setDate(day);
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
