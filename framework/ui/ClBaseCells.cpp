/*
 * Answers what a list cell shows and what the user may do with it. cellData(), cellFlags() and
 * setCellData() take a column ident and a row. They go through tableviewFirst(), which checks the
 * row and fetches its record, and display text then comes from tableviewLast(), which treats some
 * columns specially and leaves the rest to cellText(). Editing is refused by default:
 * shouldEditTableColumn() and setObjectValue() return false here, and both must agree before a
 * value is written.
 */
#include "framework/ui/ClBase.h"

#include "core/Globals.h"
#include "core/log/Protocol.h"
#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/SyncMarks.h"
#include "core/text/DecimalText.h"
#include "core/text/Format.h"
#include "core/time/DateText.h"
#include "core/ui/ColorConvert.h"
#include "framework/FrameworkTexts.h"
#include "framework/StandIns.h"
#include "framework/ui/ClBaseParts.h"
#include "framework/ui/ClTableView.h"

namespace orv {

namespace {
using reckey::kActiv;
using reckey::kLink;
using reckey::kColor;
using clbase::kInaktiv;
using clbase::kOpenDialog;
} // namespace

// ---------------------------------------------------------------- cells

qsizetype ClBase::numberOfRows() const { return fixedRecords_ ? displayedCount : pass_.rowCount(); }

// The row is passed on unchecked; tableviewFirst() and dumpRecord() compare it with numberOfRows()
// before they call this.
Dict ClBase::rowRecord(qsizetype row) const { return pass_.rowRecord(row); }

// An empty Dict means the row is out of range, and callers test for that. In that case textColor
// is left untouched, so it keeps whatever the caller put in.
Dict ClBase::tableviewFirst(const QString &ident, qsizetype row, QVariant *textColor) const
{
    if (row < 0 || row >= numberOfRows()) {
        if (g.debug)
            protocolLog(texts::kRowOutOfRange, modulName, ident, row, numberOfRows());
        return {};
    }
    const Dict record = rowRecord(row);
    if (textColor) {
        // Inactive wins over the record's own colour: an inactive record with a colour still shows
        // gray. With neither, the invalid variant leaves the colour to the view.
        if (dicBool(record, kInaktiv))
            *textColor = QColor(Qt::gray);
        else if (dicHas(record, kColor))
            *textColor = toQColor(dicColor(record, kColor));
        else
            *textColor = QVariant();
    }
    return record;
}

QString ClBase::cellText(const Value &value) const
{
    switch (value.kind()) {
    case Value::Kind::Null: return {};
    case Value::Kind::Date: return dateText(value.toDate(), 1);
    case Value::Kind::AttrString: return value.toAttrString().text;
    case Value::Kind::Double: return decimalText(value.toDouble());
    case Value::Kind::Bool: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    // Containers, raw data and colours have no one-line text, so their cells stay empty instead of
    // showing a converted value.
    case Value::Kind::Array:
    case Value::Kind::Dict:
    case Value::Kind::IndexSet:
    case Value::Kind::Object:
    case Value::Kind::Data:
    case Value::Kind::Color: return {};
    default: return value.toString();
    }
}

// Does not check the row itself; objectValue() does so first. The named columns are computed, all
// others show the field of the same name through cellText().
QVariant ClBase::tableviewLast(const QString &ident, qsizetype row) const
{
    const Dict record = rowRecord(row);
    // Numbers the rows as displayed, from 1, whatever "Pos" the record stores: row 0 shows "1"
    // under every sort order.
    if (ident == QLatin1String("Pos"))
        return QString::number(row + 1);
    // Shown in hexadecimal: the link 16777221 appears as 1000005.
    if (ident == QLatin1String("Link"))
        return fmt("%lX", dicLong(record, kLink));
    if (ident == QLatin1String("ChangeTime")) {
        const QString changed = dicBool(record, QStringLiteral("Changed")) ? QStringLiteral("* ") : QString();
        // Tested apart from the value, so a record without the field shows an empty date instead
        // of a default one.
        const bool has = dicHas(record, QStringLiteral("ChangeTime"));
        const Date when = dicDate(record, QStringLiteral("ChangeTime"));
        const QString date = has ? dateText(when, 1) : QString();
        if (g.debug)
            return fmt("%@%@:%@ %@", changed, syncInfoText(record), date, has ? timeText(when, 1) : QString());
        return fmt("%@%@ %@", changed, syncInfoText(record), date);
    }
    if (ident == QLatin1String("CreateTime")) {
        // Bits 24 to 31 of the link hold the station: 0x03000010 gives 3 and shows as the date
        // followed by "/3". Station 0 shows the date alone. The mask drops all higher bits,
        // including the sign bits that shifting a negative link brings in.
        const qint64 station = (dicLong(record, kLink) >> 24) & 0xFF;
        const QString date = dicHas(record, QStringLiteral("CreateTime"))
                                 ? dateText(dicDate(record, QStringLiteral("CreateTime")), 1)
                                 : QString();
        return station != 0 ? fmt("%@/%ld", date, station) : date;
    }
    if (ident == kActiv)
        return dicLong(record, kActiv);
    if (ident == QLatin1String("Mitarbeiter")) {
        // The name is looked up only while g.running is set; before that, or without the field,
        // the cell is empty.
        if (!dicHas(record, QStringLiteral("Mitarbeiter")) || !g.running)
            return QString();
        return employeeNameStandIn(dicLong(record, QStringLiteral("Mitarbeiter")));
    }
    return cellText(dicObject(record, ident));
}

QVariant ClBase::objectValue(const QString &ident, qsizetype row) const
{
    if (!tableviewFirst(ident, row))
        return QString(); // a row no longer shown
    return tableviewLast(ident, row);
}

QVariant ClBase::cellDecoration(const QString &, qsizetype) const { return {}; }

QString ClBase::cellRichText(const QString &, qsizetype) const { return {}; }

bool ClBase::shouldEditTableColumn(const QString &, qsizetype) const { return false; }

bool ClBase::setObjectValue(const QString &, qsizetype, const QVariant &) { return false; }

QVariant ClBase::cellData(const QString &ident, qsizetype row, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // The state is shown by the check box, so no number is drawn beside it.
        if (ident == kActiv)
            return {};
        return objectValue(ident, row);
    case Qt::ForegroundRole: {
        // Precedence from the top: the column's own colour, red in "Pos" for a record with
        // kOpenDialog, then the record's colour or gray from tableviewFirst().
        const QVariant own = cellTextColor(ident, row);
        if (own.isValid())
            return own;
        QVariant color;
        const Dict record = tableviewFirst(ident, row, &color);
        if (ident == QLatin1String("Pos") && dicHas(record, kOpenDialog))
            return QColor(Qt::red);
        return color;
    }
    case Qt::BackgroundRole: {
        // Filled by setColumn() from the column settings; a column without a colour there keeps
        // the view's background.
        const auto it = columnColors_.constFind(ident);
        return it == columnColors_.cend() ? QVariant() : QVariant(it.value());
    }
    case Qt::CheckStateRole: {
        if (ident != kActiv)
            return {};
        const Dict record = tableviewFirst(ident, row);
        const qint64 state = dicLong(record, kActiv);
        // 1 is checked, -1 partially checked, and any other value unchecked. setCellData() maps
        // the states back the same way, so both must change together.
        return state == 1 ? Qt::Checked : (state == -1 ? Qt::PartiallyChecked : Qt::Unchecked);
    }
    case Qt::DecorationRole: return cellDecoration(ident, row);
    case RichTextRole: {
        const QString html = cellRichText(ident, row);
        return html.isEmpty() ? QVariant() : QVariant(html);
    }
    case LinkRole: return dicLong(tableviewFirst(ident, row), kLink);
    default: return {};
    }
}

Qt::ItemFlags ClBase::cellFlags(const QString &ident, qsizetype row) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Asked for every cell painted: the record only where it tells more
    // than the column does (most columns are not changed in the list).
    const bool inRange = row >= 0 && row < numberOfRows();
    const bool mayEdit = inRange && shouldEditTableColumn(ident, row);
    // A row out of range also goes through tableviewFirst(), which returns an empty Dict and logs
    // the miss in debug mode. The empty record then keeps the cell from becoming editable.
    const Dict record = !inRange || mayEdit || ident == kActiv ? tableviewFirst(ident, row) : Dict();
    const bool editable = record && mayEdit;
    if (ident == kActiv) {
        // Disables this one cell; the other columns of the row stay enabled.
        if (dicBool(record, QStringLiteral("Combination")))
            f &= ~Qt::ItemIsEnabled;
        // The active column is changed through its check box and never opens an editor. Tristate
        // lets the user reach the partial state, stored as -1.
        if (editable)
            f |= Qt::ItemIsUserCheckable | Qt::ItemIsUserTristate;
    } else if (editable) {
        f |= Qt::ItemIsEditable;
    }
    return f;
}

bool ClBase::setCellData(const QString &ident, qsizetype row, const QVariant &value, int role)
{
    // Checked again at the time of writing, because the row may have gone since its flags were
    // asked for.
    if (!tableviewFirst(ident, row) || !shouldEditTableColumn(ident, row))
        return false;
    if (role == Qt::CheckStateRole && ident == kActiv) {
        const auto state = Qt::CheckState(value.toInt());
        return setObjectValue(ident, row, state == Qt::Checked ? 1 : (state == Qt::PartiallyChecked ? -1 : 0));
    }
    if (role == Qt::EditRole)
        return setObjectValue(ident, row, value);
    return false;
}

} // namespace orv
