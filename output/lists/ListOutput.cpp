// The records of a list window through its list-output format.
#include "output/lists/ListOutput.h"

#include "articles/ArtikelRecord.h"
#include "articles/ArtikelStore.h"
#include "articles/PriceLookup.h"
#include "contacts/PersonStore.h"
#include "contacts/PersonView.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/money/AmountText.h"
#include "core/money/Currency.h"
#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"
#include "core/text/Format.h"
#include "documents/ClFaktur.h"
#include "documents/FakturKinds.h"
#include "documents/FormArtklDic.h"
#include "documents/LinePrices.h"
#include "framework/FixedRecordMarks.h"
#include "output/documents/DocumentProviders.h"
#include "output/engine/LayoutFormat.h"
#include "output/engine/OutputEngine.h"

namespace orv {

namespace {

const QString kNoRecords = QStringLiteral("Bitte Datensätze markieren");

// Places the format's row with this code and hands back place_row's result. For a "#D" row the
// record functions take a negative result as missing and give up the list.
int placeRow(OutputState &o, const char *code, RowMode mode, qint64 objectIndex = -1)
{
    return place_row(o, QString::fromLatin1(code), mode, u'=', objectIndex);
}

// Searches the format text from its start without placing anything, so that a caller can choose
// between two rows beforehand.
bool formatHasRow(const OutputState &o, const char *code)
{
    return findRowCode(o.attriLayout.text, QString::fromLatin1(code), 0) >= 0;
}

// A new page between two records: the footer, the page, the header.
void breakPage(OutputState &o)
{
    // The footer has to be placed before newPage, while the old page is still the current one.
    placeRow(o, "#P2", RowMode::Required);
    newPage(o);
    placeRow(o, "#P1", RowMode::Required);
}

void placeInfo(OutputState &o, const Dict &record, const QString &key)
{
    // A record without the key gets no row at all, not an empty one.
    if (dicHas(record, key))
        placeObjectRow(o, dicAttrString(record, key), QStringLiteral("#I"), u'=', -1);
}

// ---- contacts ----

int outputContact(OutputState &o, const Dict &contact, qint64 index)
{
    FormContext &c = o.context;
    // The three persons are the same contact here, so a format that addresses the second or third
    // one still finds it.
    c.person = c.person2 = c.person3 = contact;
    if (placeRow(o, "#D", RowMode::Required, index) < 0)
        return -1;
    // The third and every further address of the contact.
    const Array addresses = dicArray(contact, perskey::kAdrArray);
    // Four addresses give two "#A" rows, for the indexes 2 and 3; with two or fewer the loop does
    // not run.
    for (qsizetype k = 2; k < addresses.count(); ++k) {
        c.billingAddressLink = dicLong(addresses.at(k).toDict(), reckey::kLink);
        placeRow(o, "#A", RowMode::Optional, index);
    }
    // Back to -1 before the info row, which would otherwise carry the link of the last address.
    c.billingAddressLink = -1;
    placeInfo(o, contact, QStringLiteral("Info"));
    o.listSum += dicLongLong(contact, QStringLiteral("Umsatz"));
    return 0;
}

// The next contacts of a label row: the following records of the range, or
// the following marked ones.
QList<Dict> labelContacts(const ListRows &rows, const ListOutputRange &range, qint64 von, qint64 bis)
{
    QList<Dict> contacts;
    // von and bis count rows from 1 and both belong to the range: 3 to 5 visits the indexes 2, 3
    // and 4. Rows past the end of the list add nothing, since recordOfRow answers -1 for them.
    for (qint64 i = von - 1; i < bis; ++i) {
        if (!range.rangeOn && !rows.marked(i))
            continue;
        const qint64 record = rows.recordOfRow(i);
        if (record >= 0)
            contacts.append(rows.dicts.at(record).toDict());
    }
    return contacts;
}

// Three labels to a row, eight rows to a sheet; the first label row may
// begin in any field of a sheet already partly used.
qint64 drawLabels(OutputState &o, const ListRows &rows, const ListOutputRange &range, qint64 von, qint64 bis)
{
    // Collected in advance because one label row needs up to three contacts at once. The function
    // returns their number, 0 when there are none, or -1 when "#D" cannot be placed.
    const QList<Dict> contacts = labelContacts(rows, range, von, bis);
    if (contacts.isEmpty())
        return 0;
    placeRow(o, "#K", RowMode::Optional);
    const double height = labelRowHeight(o);
    // Start field 7 means 7 / 3 = 2 empty rows and then column 7 % 3 = 1, so the first label
    // stands in the middle of the third row.
    for (int used = 0; used < range.startField / kLabelsPerRow; ++used)
        addRowRecord(o, u'=', -1, height);
    int column = range.startField % kLabelsPerRow;
    const auto at = [&contacts](qsizetype k) { return k < contacts.size() ? contacts.at(k) : Dict(); };
    for (qsizetype k = 0; k < contacts.size();) {
        FormContext &c = o.context;
        // The label in column n shows the contact of person n + 1.
        c.person = column == 0 ? at(k) : Dict();
        // Starting in column 1 with k = 0, person is empty, person2 gets contact 0 and person3
        // gets contact 0 + 2 - 1 = 1. Past the end of the list, at() gives an empty dictionary.
        c.person2 = column == 0 ? at(k + 1) : column == 1 ? at(k) : Dict();
        c.person3 = at(k + 2 - column);
        // Noted before the row is placed: if the row moves to a new page, the two heights cannot
        // be compared and no filler is added.
        const qint64 page = o.page;
        const double usedBefore = o.usedHeight;
        if (placeRow(o, "#D", RowMode::Required, k) < 0)
            return -1;
        // Every label row takes the height of a row of the sheet, whatever
        // its lines hold, so that the labels stay on their fields.
        if (o.page == page && o.usedHeight - usedBefore < height)
            addRowRecord(o, u'=', -1, height - (o.usedHeight - usedBefore));
        // Counts the contacts really shown: a first row from column 1 takes two, and the last row
        // may take fewer than three.
        for (qsizetype n = k; n < qMin<qsizetype>(k + kLabelsPerRow - column, contacts.size()); ++n) {
            ++o.listPos;
            o.listSum += dicLongLong(contacts.at(n), QStringLiteral("Umsatz"));
        }
        k += kLabelsPerRow - column;
        column = 0;
    }
    clearFormContext(o);
    return contacts.size();
}

// ---- articles ----

// The stock's worth at the current supplier's net purchase price.
Amount stockValue(const Dict &article)
{
    // A stock of zero or less is worth nothing, so it cannot lower the list sum.
    const Quantity stock = dicLongLong(article, artkey::kBestand);
    if (stock <= 0)
        return 0;
    // The stock goes in twice, as stored and divided by 100: 250 is passed as 250 and as 2.5.
    return applyLiefFaktor(article, calcEkNetto(article, firmIsEuro(), -1, stock, double(stock) / 100.0));
}

int outputArticle(OutputState &o, const Dict &article, qint64 index)
{
    FormContext &c = o.context;
    c.article = article;
    const qint64 supplier = dicLong(currentLiefRow(article), artkey::kLiefLink);
    c.person = supplier != 0 ? persDicForLink(supplier) : Dict();
    if (placeRow(o, "#D", RowMode::Required, index) < 0)
        return -1;
    const Array texts = dicArray(article, artkey::kTextArray);
    for (qsizetype n = 0; n < texts.count(); ++n) {
        // The row number follows the position in the array, not the texts placed: with an empty
        // second text the third one is still "#I3".
        const AttrString text = dicAttrString(texts.at(n).toDict(), artkey::kTextText);
        if (!text.text.isEmpty())
            placeObjectRow(o, text, fmt("#I%ld", qint64(n + 1)), u'=', -1);
    }
    placeRow(o, "#N", RowMode::Optional, index);
    o.listSum += stockValue(article);
    // Looked up once for all members. A format with "#B" places them there; otherwise they go
    // through "#I", with their text in docText.
    const bool memberRows = formatHasRow(o, "#B");
    for (const Value &v : dicArray(article, artkey::kBundleArray).items()) {
        const Dict member = v.toDict();
        const Quantity quantity = dicLongLong(member, artkey::kAnzahl);
        // A member whose article is not found takes its name from the bundle entry itself, and the
        // context stays on the bundle's article.
        const Dict memberArticle = artklDicForLink(dicLong(member, artkey::kArtklLink));
        const QString name = dicString(memberArticle ? memberArticle : member, QStringLiteral("ArtklBezeich"));
        o.doc.docText = fmt("%@ %@", quantityText(quantity), name);
        if (memberArticle) {
            c.article = memberArticle;
            o.lineQuantity = quantity;
        }
        if (memberRows)
            place_row(o, QStringLiteral("#B"), RowMode::OptionalReportMissing, u'=', index);
        else
            placeRow(o, "#I", RowMode::Optional, index);
        // Text, article and quantity are put back after each member; otherwise a following member
        // without an article of its own would be placed with the values of the one before.
        o.doc.docText.reset();
        c.article = article;
        o.lineQuantity = 0;
    }
    return 0;
}

// ---- documents ----

// The quantity and net amount of the document's line with the article number.
void addLineSums(qint64 document, const char *number, qint64 &quantity, Amount &amount)
{
    ClFaktur &docs = *ClFaktur::adr4c();
    // Just the one line this search returns is added; a document without such a line leaves both
    // sums as they are.
    const qint64 at = docs.findLineByArtklNr(document, QString::fromLatin1(number));
    if (at < 0)
        return;
    const Dict line = dicArray(docs.faktDic(document), line::kLines).at(at).toDict();
    const Quantity q = dicLongLong(line, line::kAnzahl);
    quantity += q;
    amount += lineVkNetto(line, firmIsEuro(), q);
}

int outputDocument(OutputState &o, qint64 index)
{
    ClFaktur &docs = *ClFaktur::adr4c();
    // An index outside the store places nothing but returns 0, so the list goes on.
    if (index < 0 || index >= docs.count())
        return 0;
    const FaktStruct &r = docs.fakt(index);
    const Dict d = docs.faktDic(index);
    FormContext &c = o.context;
    c.documentIndex = index;
    c.vatSlot = -1;
    c.person = r.fPersLink() != 0 ? persDicForLink(r.fPersLink()) : Dict();
    c.billingAddressLink = dicLong(d, QStringLiteral("FaktRechAdrLink"));
    c.deliveryAddressLink = dicLong(d, QStringLiteral("FaktLieferIdx"));
    const qint64 staff = dicLong(d, QStringLiteral("Mitarbeiter"));
    c.employee = staff != 0 ? persDicForLink(staff) : Dict();
    // The hook is asked only for a document with a booking number, and only if it has been set.
    if (r.fBuch_nr() != 0 && listOutputHooks().bookingOfDocument)
        c.booking = listOutputHooks().bookingOfDocument(index);
    // The document's amounts are in its own currency.
    const bool firmEuro = o.euroMode;
    o.euroMode = r.flag(kEuro);
    const int placed = placeRow(o, "#D", RowMode::Required, index);
    if (placed >= 0)
        placeInfo(o, d, QStringLiteral("Info"));
    // Restored before the result is checked, so that a missing row does not leave the output in
    // the document's currency.
    o.euroMode = firmEuro;
    if (placed < 0)
        return -1;
    // The list sum is kept in the firm's currency, so the gross is converted first. A sale of 100
    // and a purchase of 30 leave 70.
    const Amount gross = convertCurrency(r.fSum_brutto(), r.flag(kEuro), firmIsEuro());
    o.listSum += isPurchaseSide(r.fStatus()) ? -gross : gross;
    addLineSums(index, "999ES", o.doc.sumLiters, o.doc.sumEnergies);
    addLineSums(index, "999S", o.doc.sumLiter, o.doc.sumEnergy);
    return 0;
}

int outputRecord(OutputState &o, const ListRows &rows, qint64 record)
{
    // A negative result ends the whole list. Without an outputBooking hook, bookings and rules
    // leave the switch and get the plain "#D" row below.
    switch (rows.kind) {
    case ListKind::Buchungen:
    case ListKind::Regel:
        if (listOutputHooks().outputBooking)
            return listOutputHooks().outputBooking(o, record, rows.kind);
        break;
    case ListKind::Personen: return outputContact(o, rows.dicts.at(record).toDict(), record);
    case ListKind::Artikel: return outputArticle(o, rows.dicts.at(record).toDict(), record);
    case ListKind::Fakturierung: return outputDocument(o, record);
    case ListKind::ModuleRecords:
        o.context.moduleRecord = record;
        return placeRow(o, "#D", RowMode::Required, record);
    case ListKind::Konten:
        o.context.account = record;
        return placeRow(o, "#D", RowMode::Required, record);
    case ListKind::Other: break;
    }
    return placeRow(o, "#D", RowMode::Required, record);
}

} // namespace

namespace {

QHash<QString, ListKind> &listKinds()
{
    // Built at the first call, so a registration at start-up finds the table filled whatever the
    // order of initialisation.
    static QHash<QString, ListKind> kinds{{QStringLiteral("Buchungen"), ListKind::Buchungen},
                                          {QStringLiteral("Regel"), ListKind::Regel},
                                          {QStringLiteral("Personen"), ListKind::Personen},
                                          {QStringLiteral("Artikel"), ListKind::Artikel},
                                          {QStringLiteral("Fakturierung"), ListKind::Fakturierung},
                                          {QStringLiteral("Konten"), ListKind::Konten}};
    return kinds;
}

} // namespace

ListKind listKindOf(const QString &modulName) { return listKinds().value(modulName, ListKind::Other); }

// A name already in the table is overwritten, a built-in one included.
void registerModuleList(const QString &modulName) { listKinds().insert(modulName, ListKind::ModuleRecords); }

// One shared object, handed out by reference. A hook may be empty, so it has to be tested before
// it is called.
ListOutputHooks &listOutputHooks()
{
    static ListOutputHooks hooks;
    return hooks;
}

qint64 listAccountOf(ListKind kind)
{
    return listOutputHooks().listAccount ? listOutputHooks().listAccount(kind) : -1;
}

qint64 ListRows::count() const { return fixed ? fixedCount : dicts.count(); }

qint64 ListRows::recordOfRow(qint64 row) const
{
    if (row < 0 || row >= count())
        return -1;
    if (!fixed)
        return row;
    if (fixedRows.empty())
        return fixedRecordOfRow(*fixed, row);
    // fixedRows may be shorter than fixedCount; the rows without an entry give -1.
    const qint64 record = row < qint64(fixedRows.size()) ? fixedRows[size_t(row)] : -1;
    // An entry outside the store's records is refused as well, so callers may use a result of 0 or
    // more as an index.
    return record >= 0 && record < fixed->count ? record : -1;
}

bool ListRows::marked(qint64 row) const
{
    const qint64 record = recordOfRow(row);
    if (record < 0)
        return false;
    return fixed ? fixedRecordMarked(*fixed, record) : dicBool(dicts.at(record).toDict(), QStringLiteral("Mark"));
}

double labelRowHeight(const OutputState &o)
{
    // A pitch of zero or less counts as 6. The result is rounded to whole points: 6 lines per inch
    // give 576 / 6 = 96, and 7 give 82.29, so 82.
    const double lines = o.linesPerInch > 0.0 ? o.linesPerInch : 6.0;
    return double(qint64(576.0 / lines + 0.5));
}

bool openListFormat(OutputState &o, const AttrString &format)
{
    installDocumentProviders();
    // Lists are placed at zoom 1 whatever the screen's zoom.
    const double zoom = g.formZoom;
    // The zoom is global and is put back below whether or not the format opened; a return added in
    // between would leave it changed.
    g.formZoom = 1.0;
    const bool ready = openFormat(o, QString(), QStringLiteral("Listenausgabe"), -1, &format).ready();
    g.formZoom = zoom;
    return ready;
}

qint64 drawListOutput(OutputState &o, const ListRows &rows, const ListOutputRange &range)
{
    // Clears the totals of an earlier output on the same state.
    o.listSum = o.listSumNeg = 0;
    o.listPos = 0;
    o.doc.sumLiter = o.doc.sumLiters = o.doc.sumEnergy = o.doc.sumEnergies = 0;
    o.rowMissingReported = false;
    const qint64 von = range.rangeOn ? range.von : 1;
    const qint64 bis = range.rangeOn ? range.bis : rows.count();
    qint64 output = 0;
    o.context.account = rows.account;
    // The label choice is ignored for lists other than contacts, which take the loop below.
    if (von <= bis && range.labels && rows.kind == ListKind::Personen) {
        output = drawLabels(o, rows, range, von, bis);
        if (output < 0)
            return 0;
    } else {
        for (qint64 i = von - 1; von <= bis && i < bis; ++i) {
            if (!range.rangeOn && !rows.marked(i))
                continue;
            const qint64 record = rows.recordOfRow(i);
            if (record < 0)
                continue;
            // The head row waits for the first record that really goes out, so skipped rows cannot
            // cause it; page breaks start with the second record.
            if (output == 0)
                placeRow(o, "#K", RowMode::Optional);
            else if (range.newPage && !o.textBuffer)
                breakPage(o);
            ++o.listPos;
            const int placed = outputRecord(o, rows, record);
            // Clearing keeps the person or article of one record out of the next. The account
            // belongs to the whole list and is therefore set again.
            clearFormContext(o);
            o.context.account = rows.account;
            // The result is 0 even if earlier records were already placed, and neither the "#Z"
            // row nor the box follows.
            if (placed < 0)
                return 0;
            ++output;
        }
    }
    placeRow(o, "#Z", RowMode::Optional);
    if (output == 0)
        errorBox(kNoRecords);
    return output;
}

} // namespace orv
