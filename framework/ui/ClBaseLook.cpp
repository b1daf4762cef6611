/*
 * Handles the look of the list: record colours, font, lines per row and scrolling, plus a text
 * dump of the selected records. Colour commands end in changeColor(), which works on the selected
 * rows, marks each record as changed and redraws. The Option key turns the colour command into a
 * reset and, together with g.master, the font command into the dump. xmlOut() gets its records and
 * number names through dumpRecord() and dumpNumberName().
 */
#include "framework/ui/ClBase.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"
#include "core/text/Format.h"
#include "core/ui/ClApp.h"
#include "core/ui/ClEditor.h"
#include "core/ui/ColorConvert.h"
#include "framework/FrameworkTexts.h"
#include "framework/ListFontPrefs.h"
#include "framework/RecordDump.h"
#include "framework/ui/ClTableView.h"
#include "framework/ui/ListTableModel.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QProgressBar>

namespace orv {

namespace {
using reckey::kColor;
} // namespace

// ---------------------------------------------------------------- colours, fonts, rows

void ClBase::colorPanel()
{
    if (g.optionKey) {
        resetColor();
        return;
    }
    const QColor color =
        QColorDialog::getColor(Qt::black, this, QStringLiteral("Farbe"), QColorDialog::DontUseNativeDialog);
    // A cancelled dialog returns an invalid colour; passing that on would remove the colours
    // instead of leaving them.
    if (color.isValid())
        changeColor(color);
}

void ClBase::resetColor()
{
    // Asks first, as the colours of all selected records go at once; any answer but 3 changes
    // nothing.
    if (askBox(QString::fromUtf8(texts::kClearColors), QString(), QString::fromUtf8(texts::kCancel),
               QString::fromUtf8(texts::kDelete)) == 3)
        changeColor(std::nullopt);
}

// No colour, or an invalid one, takes the field out of the record, so tableviewFirst() falls back
// to the default text colour.
void ClBase::changeColor(const std::optional<QColor> &color)
{
    for (const qsizetype row : selectedRows()) {
        const Dict record = rowRecord(row);
        if (color && color->isValid())
            setDicObject(record, kColor, Value(fromQColor(*color)));
        else
            record.remove(kColor);
        setChanged(record);
    }
    model_->refreshAll();
    redrawTable();
}

void ClBase::fontPanel()
{
    if (g.optionKey && g.master) {
        xmlOut();
        return;
    }
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, tableview->listFont(), this, QStringLiteral("Schrift"),
                                            QFontDialog::DontUseNativeDialog);
    // Cancelling leaves the current font in place.
    if (ok)
        tableview->changeFont(font);
}

void ClBase::setRowLines(qint64 lines)
{
    // Stored before the font is set and the display recalculated, so that anything those steps
    // read from the setting is already the new count.
    setListRowLines(tableAutosaveName(), lines);
    tableview->setFont();
    calcDisp(1);
}

// The view scrolls to a cell only when its column is shown (the user may
// hide the first): the ends are scrolled to by the scroll bar, other rows
// through their first shown cell.
void ClBase::scrollToButtom()
{
    if (numberOfRows() > 0)
        listView()->scrollToBottom();
}

void ClBase::scrollToTop(qsizetype row)
{
    if (row < 0 || row >= numberOfRows())
        return;
    // The top is reached without looking for a shown cell, so this works whichever columns are
    // hidden.
    if (row == 0) {
        listView()->scrollToTop();
        return;
    }
    // A cell in a hidden column has an empty rectangle. With every column hidden the loop finds
    // none and the list stays where it is.
    for (int c = 0; c < model_->columnCount(); ++c)
        if (const QModelIndex cell = model_->index(int(row), c); !listView()->visualRect(cell).isEmpty()) {
            listView()->scrollTo(cell);
            return;
        }
}

void ClBase::showProgressIndicator(bool on) { progressIndicator->setVisible(on); }

// ---------------------------------------------------------------- the record dump

Dict ClBase::dumpRecord(qsizetype row) const { return row >= 0 && row < numberOfRows() ? rowRecord(row) : Dict(); }

// No value means there is no name for the number under that tag.
std::optional<QString> ClBase::dumpNumberName(const QString &, qint64) const { return std::nullopt; }

// Dumps the selected rows one after another into a single text and opens it in an editor window.
// The result is true even with nothing selected or no editor opened.
bool ClBase::xmlOut()
{
    QString text;
    const QList<qsizetype> rows = selectedRows();
    // Captures this, which is fine because the namer is used within this call only.
    const DumpNumberNamer namer = [this](const QString &tag, qint64 n) { return dumpNumberName(tag, n); };
    for (const qsizetype row : rows) {
        const RecordDumpResult dump = recordDumpText(Value(dumpRecord(row)), modulName, namer);
        text += dump.text;
        // A line of 142 asterisks closes each record, so the dumps can be told apart.
        text += QString(142, u'*') + u'\n';
        // Missing kinds are reported for the master only, with one box per kind and record.
        if (g.master)
            for (const QString &kind : dump.missingKinds)
                errorBox(fmt("convertNode: %@-Class fehlt", kind));
    }
    // Without theApp the text is dropped. The title starts with the number of rows: three rows
    // give "3", the module name and ".xml".
    if (theApp)
        if (ClEditor *editor = theApp->openEditorWithString(AttrString{text, {}}, 0, nullptr, -1))
            editor->setWindowTitle(fmt("%ld %@.xml", qint64(rows.size()), modulName));
    return true;
}

} // namespace orv
