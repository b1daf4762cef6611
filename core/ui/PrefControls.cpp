/*
 * Carries settings between their stores and the controls of a window, driven by a PrefControl
 * entry that names the key, the control, the kind, the store and the default. prefControlIn finds
 * the widget, fillPrefControl shows the stored value, prefControlProblem checks typed text and
 * takePrefControl writes back. Kinds other than text pass as a double through readNumber and
 * writeNumber. Taking does not check, so the check has to come first if refused text is not to be
 * stored as some number.
 */
#include "core/ui/PrefControls.h"

#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/ui/Fields.h"
#include "core/text/TypedDecimal.h"
#include "core/time/TimeBase.h"
#include "core/time/TypedDate.h"
#include "core/ui/MoneyFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <cmath>

namespace orv {

namespace {

QString keyOf(const PrefControl &s) { return QString::fromLatin1(s.key); }

// A typed date ("15.10.2026", "151026"); nothing for a text the date
// reader refuses.
std::optional<DayNumber> typedDay(const QString &text)
{
    const QDate day = readTypedDate(text, QDate::currentDate().year()).day;
    if (!day.isValid())
        return std::nullopt;
    return dayNumberOfDate(dateOfDayMonthYear(day.day(), day.month(), day.year()));
}

QString dayText(DayNumber n)
{
    // 0 stands for no date, both here and when an empty field is taken. Day and month are padded,
    // as in "05.03.2026".
    if (n == 0)
        return {};
    return QStringLiteral("%1.%2.%3")
        .arg(dayOfDayNumber(n), 2, 10, QLatin1Char('0'))
        .arg(monthOfDayNumber(n), 2, 10, QLatin1Char('0'))
        .arg(yearOfDayNumber(n));
}

// The stored number of a numeric kind; prefs getters store their default.
double readNumber(const PrefControl &s)
{
    const QString key = keyOf(s);
    // The entry's default is not used for the secure store.
    if (s.store == PrefStore::Secure)
        return s.kind == PrefKind::Decimal ? dicDouble(secData, key) : double(dicLong(secData, key));
    // Answered without calling a getter, which would store the default under a key that is to stay
    // absent.
    if (s.store == PrefStore::NoStore && !prefHas(key))
        return s.def;
    switch (s.kind) {
    case PrefKind::Check: return prefBool(key, s.def != 0.0) ? 1.0 : 0.0;
    case PrefKind::Decimal: return prefDouble(key, s.def);
    case PrefKind::MoneyAmount: return double(prefLongLong(key, qint64(s.def)));
    // The remaining kinds, among them dates, hundredths and pop-up choices, share the plain long.
    default: return double(prefLong(key, qint64(s.def)));
    }
}

// A double holds whole numbers exactly up to 2^53, so hundredths come through unchanged up to
// about 90 trillion whole units.
void writeNumber(const PrefControl &s, double value)
{
    const QString key = keyOf(s);
    if (s.store == PrefStore::Secure) {
        if (s.kind == PrefKind::Decimal)
            setDicDouble(secData, key, value);
        else if (s.kind == PrefKind::Check)
            setDicBool(secData, key, value != 0.0);
        else
            setDicLong(secData, key, qint64(value));
        // Secure values must not reach the preferences below.
        return;
    }
    switch (s.kind) {
    case PrefKind::Check: setPrefBool(key, value != 0.0); break;
    case PrefKind::Decimal: setPrefDouble(key, value); break;
    case PrefKind::MoneyAmount: setPrefLongLong(key, qint64(value)); break;
    default: setPrefLong(key, qint64(value)); break;
    }
}

} // namespace

QString prefControlProblem(const QWidget *control, const PrefControl &s)
{
    const auto *field = qobject_cast<const QLineEdit *>(control);
    // Check boxes and pop-ups hold no typed number, free text has no form to break, and an empty
    // field is accepted as 0 or no date.
    if (!field || s.kind == PrefKind::Text || field->text().trimmed().isEmpty())
        return {};
    const QString typed = field->text().trimmed();
    if (s.kind == PrefKind::Date)
        return typedDay(typed) ? QString()
                               : QStringLiteral("„%1“ ist kein Datum. Bitte als TT.MM.JJJJ eingeben.").arg(typed);
    const std::optional<double> value = typedDecimal(typed);
    if (!value)
        return typedDecimalRefusal(typed);
    // The sign is checked for this kind only: "-3" is refused here, but not in a decimal or amount
    // field.
    if (s.kind == PrefKind::Integer && *value < 0)
        return QStringLiteral("„%1“: Bitte eine Zahl ab 0 eingeben.").arg(typed);
    return {};
}

QWidget *prefControlIn(const QWidget *window, const PrefControl &setting)
{
    // Searched by object name at any depth. The result is null when the window has no such
    // control, which the other functions here accept without a message.
    return window->findChild<QWidget *>(QString::fromLatin1(setting.control));
}

void fillPrefControl(QWidget *control, const PrefControl &s)
{
    if (!control)
        return;
    if (s.kind == PrefKind::Text) {
        const QString key = keyOf(s);
        // An absent text is asked for with an empty Value under NoStore, and with an empty text as
        // the default in the ordinary store.
        const QString text = s.store == PrefStore::Secure    ? dicString(secData, key)
                             : s.store == PrefStore::NoStore ? prefObject(key, Value()).toString()
                                                             : prefObject(key, Value(QString())).toString();
        if (auto *field = qobject_cast<QLineEdit *>(control))
            field->setText(text);
        return;
    }
    const double value = readNumber(s);
    // The widget's class chooses the branch, the kind only the form within it.
    if (auto *box = qobject_cast<QCheckBox *>(control)) {
        box->setChecked(value != 0.0);
    } else if (auto *popup = qobject_cast<QComboBox *>(control)) {
        // An IndexPopup keeps the position, other kinds the item's tag: reordering the items
        // changes what a stored position means, but not what a tag means.
        if (s.kind == PrefKind::IndexPopup)
            selectPopupIndex(popup, qint64(value));
        else
            selectTag(popup, qint64(value));
    } else if (auto *field = qobject_cast<QLineEdit *>(control)) {
        switch (s.kind) {
        case PrefKind::Date: field->setText(dayText(DayNumber(value))); break;
        case PrefKind::Decimal: setFieldDouble(field, value); break;
        // Both this kind and the next hold hundredths but show them differently: 1250 reads "12,5"
        // here and "12,50" as a money amount.
        case PrefKind::Hundredths: setFieldQuantity(field, Quantity(value)); break;
        case PrefKind::MoneyAmount: setFieldAmount(field, Amount(value)); break;
        default: setFieldLong(field, qint64(value)); break;
        }
    }
}

void takePrefControl(QWidget *control, const PrefControl &s)
{
    if (!control)
        return;
    const QString key = keyOf(s);
    if (s.kind == PrefKind::Text) {
        const auto *field = qobject_cast<QLineEdit *>(control);
        if (!field)
            return;
        const QString text = field->text();
        // The secure store takes an empty text as well.
        if (s.store == PrefStore::Secure)
            setDicStr(secData, key, text);
        else if (!text.isEmpty() || prefHas(key)) // an empty field leaves an absent text absent
            setPrefValue(key, Value(text));
        return;
    }
    double value = 0.0;
    if (const auto *box = qobject_cast<QCheckBox *>(control)) {
        value = box->isChecked() ? 1.0 : 0.0;
    } else if (const auto *popup = qobject_cast<QComboBox *>(control)) {
        value = double(s.kind == PrefKind::IndexPopup ? selectedPopupIndex(popup) : selectedTag(popup));
    } else if (const auto *field = qobject_cast<QLineEdit *>(control)) {
        switch (s.kind) {
        // An empty or unreadable date gives 0, which dayText shows as an empty field.
        case PrefKind::Date: value = double(typedDay(field->text()).value_or(0)); break;
        case PrefKind::Decimal: value = fieldDouble(field); break;
        case PrefKind::Hundredths: value = double(fieldQuantity(field)); break;
        case PrefKind::MoneyAmount: value = double(fieldAmount(field)); break;
        // Cut toward zero: "1.234,9" gives 1234 and "-2,7" gives -2.
        default: value = std::trunc(fieldDouble(field)); break;
        }
    } else {
        // Another class of widget writes nothing; going on would replace the stored value with 0.
        return;
    }
    writeNumber(s, value);
}

} // namespace orv
