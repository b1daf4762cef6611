// Placing rows: finding them in the format, the page break with its footer
// and header rows, and the continuation lines of multi-line values.
#include "core/boxes/Boxes.h"
#include "core/text/Format.h"
#include "output/engine/LayoutFormat.h"
#include "output/engine/OutputEngine.h"

namespace orv {

namespace {

// Page rows are exempt from the page-fit test, are not counted as content and may be missing from
// a format without an error.
bool isPageRowCode(const QString &code)
{
    return code == QLatin1String("#P1") || code == QLatin1String("#P2") || code == QLatin1String("#PZ1") ||
           code == QLatin1String("#PZ2");
}

int placePageRows(OutputState &o, const char *code)
{
    return place_row(o, QString::fromLatin1(code), RowMode::Required, u'=', -1);
}

// Whether the row's text holds contact values ("<K...>") and nothing
// else but blanks.
bool onlyContactValues(const AttrString &text, qsizetype start, qsizetype length)
{
    // "<KNAME2> <K1>" passes, while a label before the value or an unclosed "<K" does not. A row
    // of blanks alone fails too, because at least one value must be seen.
    const QStringView row = QStringView(text.text).mid(start, length);
    bool any = false;
    qsizetype pos = 0;
    while (pos < row.size()) {
        if (row.at(pos).isSpace()) {
            ++pos;
            continue;
        }
        if (!row.mid(pos).startsWith(QLatin1String("<K")))
            return false;
        const qsizetype end = row.indexOf(u'>', pos);
        if (end < 0)
            return false;
        any = true;
        pos = end + 1;
    }
    return any;
}

bool rowIsBlank(const RowRecord &r)
{
    for (const PrintItem &item : r.items)
        if (!item.text.text.trimmed().isEmpty())
            return false;
    return true;
}

} // namespace

// Appends at the end, so position equals the record's index at that moment, and the page is the
// one current now.
void addRowRecord(OutputState &o, char16_t kind, qint64 objectIndex, double height)
{
    RowRecord r;
    r.page = o.page;
    r.kind = kind;
    r.objectIndex = objectIndex;
    r.position = o.printData.size();
    r.height = height;
    o.printData.append(r);
    if (height != 0.0)
        o.usedHeight += height;
}

void newPage(OutputState &o)
{
    ++o.page;
    o.usedHeight = 0.0;
    o.contentRowsOnPage = 0;
}

int outputRow(OutputState &o, qsizetype start, qsizetype length, bool pageRow, char16_t kind, qint64 objectIndex)
{
    return outputTextRow(o, o.attriLayout, start, length, pageRow, kind, objectIndex);
}

int outputTextRow(OutputState &o, const AttrString &text, qsizetype start, qsizetype length, bool pageRow,
                  char16_t kind, qint64 objectIndex)
{
    // Taken before the first expansion, which may use these up or change them; a row moved to the
    // next page is expanded again from the same starting point.
    const qint64 posCounter = o.posCounter;
    const std::optional<AttrString> valueOverride = o.valueOverride;
    const std::optional<AttrString> pendingText = o.pendingText;
    const bool continueRow = o.continueRow;
    const QList<WrappedValue> wrapped = o.wrapped;

    QString plain;
    // The record has to exist before expandRow, which fills it by index.
    addRowRecord(o, kind, objectIndex, 0.0);
    qint64 index = o.printData.size() - 1;
    expandRow(o, text, start, length, plain, index);
    // Tested before the page limit, so a dropped row gives its height back and cannot cause a
    // break. The result is still 0, and place_row counts the row as placed.
    if (o.dropEmptyContactRows && !pageRow && rowIsBlank(o.printData.at(index)) &&
        onlyContactValues(text, start, length)) {
        o.usedHeight -= o.printData.at(index).height;
        o.printData.removeAt(index);
        return 0;
    }

    // With a page height of 785, zoom 1 and a reserve of 42 the limit is 743. The row is expanded
    // first and tested afterwards, as its height is known only then.
    const double limit = o.pageHeight * o.formZoom - o.footerReserve;
    // A row that does not fit an empty page stays there: breaking again
    // would only make empty pages.
    if (!pageRow && o.usedHeight >= limit && o.contentRowsOnPage > 0) {
        // The break runs in a fixed order: take the row back, place the footer rows on the old
        // page, advance, place the header rows, then expand the row anew. Its text and
        // continuation state is cleared meanwhile so that the page rows don't pick it up. The page
        // rows come through this function too, but skip the test and so cannot break again.
        o.printData.removeAt(index);
        o.posCounter = posCounter;
        o.valueOverride.reset();
        o.pendingText.reset();
        o.continueRow = false;
        o.wrapped.clear();
        if (o.carrySum != 0 && placePageRows(o, "#PZ2") < 0)
            return -1;
        if (placePageRows(o, "#P2") < 0)
            return -1;
        newPage(o);
        if (placePageRows(o, "#P1") < 0)
            return -1;
        if (o.carrySum != 0 && placePageRows(o, "#PZ1") < 0)
            return -1;
        o.valueOverride = valueOverride;
        o.pendingText = pendingText;
        o.continueRow = continueRow;
        o.wrapped = wrapped;
        addRowRecord(o, kind, objectIndex, 0.0);
        index = o.printData.size() - 1;
        expandRow(o, text, start, length, plain, index);
    }
    if (!pageRow) {
        ++o.contentRowsOnPage;
        // Applied only once the line stands on its page: a break caused by the first line still
        // shows the old carry-over, one before a later line shows the new.
        if (o.carryAfterFirstLine) {
            o.carrySum = *o.carryAfterFirstLine;
            o.carryAfterFirstLine.reset();
        }
    }
    if (o.textBuffer && !o.measuring)
        *o.textBuffer += plain + QLatin1Char('\n');
    return 0;
}

// Places each occurrence of the code in turn. While a value has more lines, continueRow keeps
// `found` and the same row is placed again. With the code at 0 and 50 and a three-line value in
// the first row, the row at 0 is placed three times before the search goes on to 50.
int place_row(OutputState &o, const QString &code, RowMode mode, char16_t kind, qint64 objectIndex)
{
    if (o.placeRowOff)
        return 0;
    if (!o.formatLoaded) {
        errorBox(fmt("Die Zeile „%@“ kann nicht ausgegeben werden, weil kein Druckformat geladen ist.", code));
        return -1;
    }
    const QString &format = o.attriLayout.text;
    const bool pageRow = isPageRowCode(code);
    qsizetype searchFrom = 0;
    qsizetype found = -1;
    bool anything = false;
    for (;;) {
        if (!o.continueRow || found < 0) {
            found = findRowCode(format, code, searchFrom);
            if (found < 0)
                break;
            o.wrapped.clear(); // what an ended output left over belongs to no row of this one
        }
        const qsizetype rowStart = found + code.size();
        const std::optional<RowRange> extent = rowExtent(o.attriLayout, rowStart, format.size() - rowStart, 0.0);
        // Happens when the code ends the format with nothing behind it; it counts as found, so no
        // missing row is reported.
        if (!extent)
            return 0;
        const qsizetype length = cutComment(format, rowStart, extent->length);
        o.continueRow = false; // only a value with more lines to come sets it again
        if (outputRow(o, rowStart, length, pageRow, kind, objectIndex) < 0)
            return -1;
        anything = true;
        if (!o.continueRow)
            searchFrom = rowStart;
    }
    if (anything)
        return 0;
    if (mode == RowMode::OptionalReportMissing)
        return -1;
    // A missing "#A4" gives -1 in every mode and without a message, so callers have to handle it.
    if (code == QLatin1String("#A4"))
        return -1;
    if (mode == RowMode::Optional || pageRow)
        return 0;
    errorBox(QStringLiteral("||%1-Zeile im Layout-Format nicht vorhanden").arg(code));
    o.rowMissingReported = true;
    return -1;
}

// The text waits in pendingText while the rows are placed. Only without a record (objectIndex -1)
// does a failure fall back to "#I"; with one, the result is 0 even if the code has no row.
int placeObjectRow(OutputState &o, const std::optional<AttrString> &text, const QString &code, char16_t kind,
                   qint64 objectIndex)
{
    if (!text)
        return -1;
    o.pendingText = text;
    if (place_row(o, code, RowMode::OptionalReportMissing, kind, objectIndex) < 0 && objectIndex == -1)
        return place_row(o, QStringLiteral("#I"), RowMode::Optional, kind, -1);
    return 0;
}

// The callback may run twice, so it has to start its output afresh each time. Pages count from 0:
// a last record on page 2 makes the total 3, which the second pass finds in pageCount. A failed
// first pass is returned as it is.
int buildWithPageCount(OutputState &o, const std::function<int(OutputState &)> &build)
{
    o.pageCount = 0;
    const int result = build(o);
    if (result < 0 || o.pageCount != -1)
        return result;
    o.pageCount = o.printData.isEmpty() ? 1 : o.printData.last().page + 1;
    return build(o);
}

} // namespace orv
