/*
 * Edits the list of payment terms held by the contact store, in a list box with check boxes, day
 * counts and a percentage. What is typed or ticked goes through setCellData and setObjectValue
 * into the record as a whole number, and objectValue and cellData turn it back for display.
 * Deleting is refused for terms still in use, and OK marks the contact store as changed if the
 * list was.
 */
#include "contacts/ui/ClZahlart.h"

#include "contacts/ClPerson.h"
#include "contacts/PersonNumbers.h"
#include "contacts/SmallListValues.h"
#include "contacts/ZahlartView.h"
#include "core/boxes/Boxes.h"
#include "core/money/AmountText.h"
#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"
#include "framework/ui/TypedNumberField.h"

namespace orv {

namespace {

bool isFlagColumn(const QString &ident) { return ident == zahlartkey::kNetto || ident == zahlartkey::kLastschrift; }

bool isDaysColumn(const QString &ident)
{
    return ident == zahlartkey::kZahlfrist || ident == zahlartkey::kSkontofrist || ident == zahlartkey::kMahnfrist;
}

} // namespace

ClZahlart::ClZahlart(QWidget *parent) : ClListbox(QStringLiteral("Zahlart"), parent)
{
    setWindowTitle(QStringLiteral("Zahlarten"));
    store()->setDeleteFlag = true;
    syncOrder = true;
    awakeFromNib();
}

bool ClZahlart::openZahlartBox()
{
    return openListbox(ClPerson::adr4c()->zahlartArray(), ClPerson::adr4c()->baseDic()) != 0;
}

QList<ColumnDef> ClZahlart::tableColumns() const
{
    return {{QStringLiteral("Pos"), QStringLiteral("Nr."), true, 40},
            {zahlartkey::kName, QStringLiteral("Name"), true, 160},
            {zahlartkey::kNetto, QStringLiteral("Netto"), true, 50},
            {zahlartkey::kZahlfrist, QStringLiteral("Zahlungsziel"), true, 90},
            {zahlartkey::kSkontofrist, QStringLiteral("Skontotage"), true, 80},
            {zahlartkey::kSkontoProz, QStringLiteral("Skonto %"), true, 70},
            {zahlartkey::kMahnfrist, QStringLiteral("Mahnfrist"), true, 70},
            {zahlartkey::kLastschrift, QStringLiteral("Lastschrift"), true, 70},
            {zahlartkey::kUxZeile, QStringLiteral("Formatzeile"), true, 90},
            {reckey::kLink, QStringLiteral("Link"), true, 60}};
}

QVariant ClZahlart::objectValue(const QString &ident, qsizetype row) const
{
    const Dict z = tableviewFirst(ident, row);
    if (!z)
        return QString(); // a row no longer shown
    if (isFlagColumn(ident))
        return QString();
    // A missing key leaves the cell blank, which keeps it apart from a stored value.
    if (ident == zahlartkey::kSkontoProz)
        return dicHas(z, ident) ? quantityText(dicLong(z, ident)) : QString();
    return ClListbox::objectValue(ident, row);
}

QVariant ClZahlart::cellData(const QString &ident, qsizetype row, int role) const
{
    // The flag columns show a check box alone, which is why objectValue returns an empty text for
    // them. Any number other than 0 counts as ticked.
    if (role == Qt::CheckStateRole && isFlagColumn(ident)) {
        const Dict z = tableviewFirst(ident, row);
        return z ? QVariant(dicLong(z, ident) != 0 ? Qt::Checked : Qt::Unchecked) : QVariant();
    }
    return ClListbox::cellData(ident, row, role);
}

Qt::ItemFlags ClZahlart::cellFlags(const QString &ident, qsizetype row) const
{
    Qt::ItemFlags f = ClListbox::cellFlags(ident, row);
    // Taking away the text editing and allowing the tick makes a click arrive in setCellData with
    // the check state role.
    if (isFlagColumn(ident))
        f = (f & ~Qt::ItemIsEditable) | Qt::ItemIsUserCheckable;
    return f;
}

bool ClZahlart::setCellData(const QString &ident, qsizetype row, const QVariant &value, int role)
{
    // Qt::Checked has the value 2, so the state is turned into 1 or 0 before it is stored.
    if (role == Qt::CheckStateRole && isFlagColumn(ident))
        return setObjectValue(ident, row, Qt::CheckState(value.toInt()) == Qt::Checked ? 1 : 0);
    return ClListbox::setCellData(ident, row, value, role);
}

// Turns the input into a whole number according to the column and stores it; other columns go to
// the base. Input that cannot be read as a number returns false before the record is touched, so
// the old value stays.
bool ClZahlart::setObjectValue(const QString &ident, qsizetype row, const QVariant &value)
{
    qint64 number = 0;
    if (ident == zahlartkey::kSkontoProz) {
        // Percent in hundredths, 0 to 100 %.
        const std::optional<qint64> typed = typedCellHundredths(value, TypedNumberKind::Percent);
        if (!typed)
            return false;
        number = *typed;
    } else if (isDaysColumn(ident)) {
        const std::optional<double> typed = typedCellNumber(value);
        if (!typed)
            return false;
        // Days are whole numbers, so a typed 14.5 becomes 15 and 14.4 becomes 14.
        number = qRound64(*typed);
    } else if (isFlagColumn(ident)) {
        number = value.toLongLong();
    } else {
        return ClListbox::setObjectValue(ident, row, value);
    }
    // The row is checked before its record is fetched, because the entry is written to directly
    // below.
    if (row < 0 || row >= numberOfRows())
        return false;
    const Dict entry = rowRecord(row);
    setDicLong(entry, ident, number); // 0 removes the key
    setListChanged(true);
    setChanged(entry);
    redrawTable();
    return true;
}

void ClZahlart::deleteEntry(QObject *sender)
{
    const Array persons = ClPerson::adr4c()->data();
    // All selected rows are checked before any is deleted. If the second of three is still in use,
    // its refusal is shown and all three stay.
    for (const qsizetype row : selectedRows()) {
        const QString refusal =
            zahlartDeleteRefusal(rowRecord(row), persons, ClPerson::adr4c()->hooks.documentUsingZahlart);
        if (!refusal.isEmpty()) {
            errorBox(refusal);
            return;
        }
    }
    ClListbox::deleteEntry(sender);
}

void ClZahlart::ok()
{
    ClListbox::ok();
    // The terms are part of the contact store's data, so a changed list has to mark that store
    // too. This is asked after the base has finished its own OK.
    if (listChanged())
        ClPerson::adr4c()->setListChanged(true);
}

} // namespace orv
