/*
 * Shows a document's down payments in the inherited list box and lets the amount column be edited
 * in place. Reading and writing of that column are handled here, while the other columns go to the
 * base class. Amounts are kept as whole hundredths and turned into text only for display.
 */
#include "documents/ui/ClAnzahlungBox.h"

#include "core/money/AmountText.h"
#include "core/record/Accessors.h"
#include "framework/ui/TypedNumberField.h"

namespace orv {

namespace {
// Both the column's identifier and the key in each entry, so the comparisons below and the stored
// field depend on the same word.
const QString kBetrag = QStringLiteral("Betrag");
} // namespace

ClAnzahlungBox::ClAnzahlungBox(QWidget *parent) : ClListbox(QStringLiteral("AnzahlungBox"), parent) { awakeFromNib(); }

int ClAnzahlungBox::openAnzahlungBox(const Array &list, const QString &title)
{
    setWindowTitle(title);
    return openListbox(list);
}

QList<ColumnDef> ClAnzahlungBox::tableColumns() const
{
    return {{QStringLiteral("Pos"), QStringLiteral("Nr."), true, 40},
            {QStringLiteral("Name"), QStringLiteral("Bezeichnung"), true, 200},
            {kBetrag, QStringLiteral("Betrag"), true, 100},
            {QStringLiteral("ChangeTime"), QStringLiteral("Geändert"), false, 120},
            {QStringLiteral("Link"), QStringLiteral("Link"), false, 80}};
}

QVariant ClAnzahlungBox::objectValue(const QString &ident, qsizetype row) const
{
    if (ident != kBetrag)
        return ClListbox::objectValue(ident, row);
    const Dict entry = tableviewFirst(ident, row);
    if (!entry)
        return QString(); // a row no longer shown
    return amountText(dicLongLong(entry, kBetrag));
}

bool ClAnzahlungBox::setObjectValue(const QString &ident, qsizetype row, const QVariant &value)
{
    if (ident != kBetrag)
        return ClListbox::setObjectValue(ident, row, value);
    if (row < 0 || row >= numberOfRows())
        return false;
    const std::optional<qint64> typed = typedCellHundredths(value, TypedNumberKind::TwoDecimals);
    // Input that gives no number is refused before the entry is touched, so the old amount stays.
    if (!typed)
        return false;
    const Dict entry = rowRecord(row);
    setDicLong(entry, kBetrag, *typed);
    // The list's mark is what the caller asks for after closing; the entry is marked separately.
    setListChanged(true);
    setChanged(entry);
    redrawTable();
    return true;
}

// Taking an entry has nothing to hand over here, so it simply closes the list as OK.
void ClAnzahlungBox::takeEntry(QObject *) { ok(); }

} // namespace orv
