// Building the rows of one document: the format of its kind, the records
// the placeholders read, and the rows in their fixed order.
#include "output/documents/DocumentRows.h"

#include "contacts/PersonStore.h"
#include "contacts/PersonView.h"
#include "contacts/ZahlartView.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "documents/ClFaktur.h"
#include "documents/FakturDicView.h"
#include "documents/FakturKinds.h"
#include "output/documents/DocumentProviders.h"
#include "output/documents/FormatUpgrade.h"
#include "output/documents/FormularFormats.h"
#include "output/engine/LayoutFormat.h"
#include "output/engine/OutputEngine.h"

namespace orv {

namespace {

const QString kEmptyFormat = QStringLiteral("Das Format ist leer!");

// Places the whole of a plain text as one row of the kind.
void outputPlainRow(OutputState &o, const QString &text, char16_t kind)
{
    AttrString row;
    row.text = text;
    outputTextRow(o, row, 0, text.size(), false, kind, -1);
}

// The text with its placeholders filled in, unzoomed like the text
// itself: its rows are broken where the filled values end, so a long name
// moves to the next row instead of running off the page.
AttrString filledText(OutputState &o, const AttrString &text)
{
    // The zoom is 1 only while values are expanded and is put back before returning, because later
    // row placement works with the real one.
    const double zoom = o.formZoom;
    o.formZoom = 1.0;
    AttrString filled;
    qsizetype pos = 0;
    while (pos < text.text.size()) {
        // Text up to the next '<' is copied with its attributes; without another '<', lt becomes
        // the text length, so the tail is copied and the loop ends.
        qsizetype lt = text.text.indexOf(u'<', pos);
        if (lt < 0)
            lt = text.text.size();
        if (lt > pos)
            attrAppend(filled, attrMid(text, pos, lt - pos));
        if (lt >= text.text.size())
            break;
        AttrString value;
        int column = kNoColumn;
        const qsizetype used = expandPlaceholder(o, text, lt, -1, value, column);
        // Zero characters used means no placeholder starts here: the '<' stays as text and pos
        // moves on by one. In "a < b" the '<' at 2 is copied and the scan resumes at 3.
        attrAppend(filled, used == 0 ? attrMid(text, lt, 1) : value);
        pos = lt + std::max<qsizetype>(used, 1);
    }
    o.formZoom = zoom;
    return filled;
}

DocumentBookingLookup &bookingLookup()
{
    // The one shared slot, returned by reference so that the setter can assign through it; it
    // stays null until a lookup is set.
    static DocumentBookingLookup lookup = nullptr;
    return lookup;
}

} // namespace

void setDocumentBookingLookup(DocumentBookingLookup lookup) { bookingLookup() = lookup; }

void markInsertionRow(PrintData &rows)
{
    // Scanning from the end finds the last line row first. With kinds "=>?==" it stops at index 2
    // and row 3 becomes 'D'; if the line row is the very last, nothing is marked.
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        const char16_t kind = rows.at(i).kind;
        if (kind == docrow::kLine || kind == docrow::kLineText || kind == docrow::kMember) {
            if (i + 1 < rows.size())
                rows[i + 1].kind = docrow::kInsertion;
            return;
        }
    }
    // Without line rows, 12 rows give index min(29, 11) = 11; an empty list stays untouched.
    if (!rows.isEmpty())
        rows[std::min<qsizetype>(29, rows.size() - 1)].kind = docrow::kInsertion;
}

// Fills the placeholders first and breaks the result into rows afterwards. A failed row only ends
// the loop, so the state set for the text is still cleared and "#Y2" still placed before -1 is
// returned.
int addZusatztextRows(OutputState &o, const Dict &faktDic, bool above)
{
    // Rich text; a plain text (older data) prints as it is.
    const Value stored = faktDic.value(above ? faktkey::kZusatzTextOben : faktkey::kZusatzText);
    const AttrString text =
        stored.kind() == Value::Kind::String ? AttrString{stored.toString(), {}} : stored.toAttrString();
    const char16_t kind = above ? docrow::kTextAbove : docrow::kTextBelow;
    if (!above) {
        // The height still free above the footer: 800 at zoom 1 with 50 reserved and 600 used
        // leaves a filler of 150. A full page gets none.
        const double rest = o.pageHeight * o.formZoom - o.footerReserve - o.usedHeight;
        if (dicBool(faktDic, faktkey::kZusatzNewPage) && rest > 0.0)
            addRowRecord(o, docrow::kFiller, -1, rest);
        place_row(o, QStringLiteral("#Y1"), RowMode::Optional, docrow::kPlain, -1);
    }
    // Millimetres to whole columns through columns per inch: 25 mm at 10 per inch is 9.84, cut to
    // 9. It is reset below so that later rows are not indented.
    o.textIndentColumns = qint64(o.textLeft * prefDouble(QStringLiteral("SpaltenZoll"), 10.0) / 25.4);
    int result = 0;
    if (!text.text.isEmpty()) {
        const double width = o.textWidth * kPointsPerMm;
        const AttrString filled = filledText(o, text);
        // Points at a local, so it must be cleared before this block ends.
        o.filledText = &filled;
        qsizetype at = 0;
        while (at < filled.text.size()) {
            const std::optional<RowRange> row = rowExtent(filled, at, filled.text.size() - at, width);
            // A row that consumes nothing would leave the position unchanged and loop forever. A
            // blank line has length 0 but consumes its line end, so it passes.
            if (!row || row->length + (row->endedByLineEnd ? 1 : 0) == 0)
                break;
            if (outputTextRow(o, filled, row->start, row->length, false, kind, -1) < 0) {
                result = -1;
                break;
            }
            // The line end belongs to no row and is skipped: start 0, length 5 and a line end
            // continue at 6.
            at = row->start + row->length + (row->endedByLineEnd ? 1 : 0);
        }
        o.filledText = nullptr;
    } else {
        place_row(o, above ? QStringLiteral("#OZ") : QStringLiteral("#Z"), RowMode::Optional, kind, -1);
    }
    o.textIndentColumns = 0;
    if (!above)
        place_row(o, QStringLiteral("#Y2"), RowMode::Optional, docrow::kPlain, -1);
    return result;
}

// Opens the format, fills the context, then places the rows. The text above is placed before
// addTotalRows recomputes the stored sums, the text below and the payment and info rows after it.
int buildDocumentRows(OutputState &o, qint64 documentIndex)
{
    installDocumentProviders();
    ClFaktur &store = *ClFaktur::adr4c();
    if (documentIndex < 0 || documentIndex >= store.count())
        return -1;
    const FaktStruct &r = store.fakt(documentIndex);
    const Dict d = store.faktDic(documentIndex);
    const int kind = r.fStatus();

    const Dict entry = formatTextForDocument(documentIndex);
    AttrString format = dicAttrString(entry, formular::kText);
    if (kind != kBrief && !format.text.isEmpty())
        format = upgradeFakturFormat(format);
    // Kept across openFormat, so the caller's choice still decides below whether only the mail
    // text is built.
    const bool mailOnly = o.mailTextOnly;
    if (!openFormat(o, QString(), kindName(store.formArtArray(), kind), 0, &format).ready())
        return -1;
    o.mailTextOnly = mailOnly;
    o.dropEmptyContactRows = true;

    FormContext &c = o.context;
    // A draft without a contact has none to miss.
    c.person = r.fPersLink() != 0 ? persDicForLink(r.fPersLink(), true, r.fFakt_nr()) : Dict();
    if (c.person) {
        c.billingAddressLink = FakturDicView(d).rechAdrLink();
        c.deliveryAddressLink = FakturDicView(d).lieferIdx();
    }
    const qint64 staff = FakturDicView(d).mitarbeiter();
    c.employee = staff != 0 ? persDicForLink(staff, true, r.fFakt_nr()) : Dict();
    c.documentIndex = documentIndex;
    if (r.fBuch_nr() != 0 && bookingLookup())
        c.booking = bookingLookup()(documentIndex);
    o.euroMode = r.flag(kEuro);
    o.rowMissingReported = false;
    o.posCounter = 0;

    // The mail text returns before addTotalRows, so it leaves the stored totals as they are.
    if (o.mailTextOnly) {
        place_row(o, QStringLiteral("#M"), RowMode::Optional, docrow::kPlain, -1);
        return 0;
    }
    place_row(o, QStringLiteral("#K"), RowMode::Optional, docrow::kPlain, -1);
    addZusatztextRows(o, d, true);
    place_row(o, QStringLiteral("#L"), RowMode::Optional, docrow::kPlain, -1);
    // A letter has no line or total rows, and its totals are not recomputed.
    if (kind != kBrief)
        addTotalRows(o, documentIndex);
    if (PersonView(c.person).noMwst() && !PersonView(c.person).umstId().isEmpty())
        place_row(o, QStringLiteral("#US"), RowMode::Optional, docrow::kPlain, -1);
    addZusatztextRows(o, d, false);
    // The payment method itself names the format row to place; an empty name places none.
    const QString paymentRow = ZahlartView(getZahlartForLink(r.fZahlartLink())).uxZeile();
    if (!paymentRow.isEmpty())
        place_row(o, paymentRow, RowMode::Optional, docrow::kPlain, -1);
    if (dicHas(d, faktkey::kInfo))
        placeObjectRow(o, dicAttrString(d, faktkey::kInfo), QStringLiteral("#I"), docrow::kPlain, -1);
    // Must come before markInsertionRow: a message that is the only row then takes the 'D' mark,
    // as min(29, 0) is 0.
    if (o.printData.isEmpty())
        outputPlainRow(o, kEmptyFormat, docrow::kPlain);
    markInsertionRow(o.printData);
    return 0;
}

void calcFakturTotals(qint64 documentIndex)
{
    // A throwaway state with row placement off and the format marked as loaded, though none is
    // opened: addTotalRows runs for what it writes into the document. The index is not checked
    // here, so it must be a valid one.
    OutputState o;
    o.placeRowOff = true;
    o.formatLoaded = true;
    o.context.documentIndex = documentIndex;
    addTotalRows(o, documentIndex);
}

} // namespace orv
