#pragma once
// The records of one list window printed through a list-output format:
// which records (a from–to range of the displayed rows, or only the marked
// ones), which rows of the format each kind of record places, label sheets
// of 3 × 8 fields for contacts, the list sum and position. No widgets: the
// list-output dialog `ClAusgabe` and the tests call drawListOutput on a
// format opened with openListFormat. Contacts, articles and documents are
// placed here; the bookkeeping adds its bookings and its journal's account
// through listOutputHooks(), and a module adds its list by name.

#include "core/record/Value.h"
#include "output/engine/OutputState.h"

#include <QString>
#include <functional>
#include <vector>

namespace orv {

struct StoreDesc;

// The record kind of a list, by the list window's module name. A module's
// list of fixed records (ModuleRecords) names its record in the context's
// moduleRecord.
enum class ListKind { Other, Buchungen, Regel, Personen, Artikel, Fakturierung, ModuleRecords, Konten };
ListKind listKindOf(const QString &modulName);
// Makes the module's list window (by its module name) a ModuleRecords list.
void registerModuleList(const QString &modulName);

// The rows a list window shows, as the output reads them: the displayed
// dictionaries (contacts, articles; marks under "Mark") or the fixed
// records of a store in display order (marks in the records' mark bit).
struct ListRows {
    ListKind kind = ListKind::Other;
    Array dicts;
    const StoreDesc *fixed = nullptr;
    qint64 fixedCount = 0; // the rows a fixed-record list shows
    // The record each row shows, where the list keeps its rows apart from
    // the records (empty: the rows are read from the records' display field).
    std::vector<qint32> fixedRows;
    // The account the list is about (the journal's filtered account, whose
    // running balance it shows): in the context of every row, head and
    // foot included, so "<G" placeholders name it; -1 for none.
    qint64 account = -1;

    qint64 count() const;
    // The record row n shows: its index in the store's table (fixed
    // records) or in dicts; -1 outside.
    qint64 recordOfRow(qint64 row) const;
    bool marked(qint64 row) const;
};

// The account a list of that kind is about: for the journal the account
// its running balance follows (chosen by its filter), else -1.
qint64 listAccountOf(ListKind kind);

// What the bookkeeping adds to the list output, set at start-up.
struct ListOutputHooks {
    // Places a booking (Buchungen) or a recurring rule (Regel): 0, or -1
    // when a required row is missing.
    std::function<int(OutputState &o, qint64 record, ListKind kind)> outputBooking;
    // The account a list of that kind is about, or -1.
    std::function<qint64(ListKind kind)> listAccount;
    // The booking of a booked document (its index in the journal), or -1.
    std::function<qint64(qint64 documentIndex)> bookingOfDocument;
};
ListOutputHooks &listOutputHooks();

// The choices of the dialog for one output.
struct ListOutputRange {
    bool rangeOn = false; // von to bis; off: only the marked records
    qint64 von = 1, bis = 0;
    bool labels = false;   // label sheets (contacts only)
    int startField = 0;    // the first label's field, 0 to 23
    bool newPage = false;  // every record on a new page (not in a text file)
};

// The fields of a label sheet and the lines of one label row.
inline constexpr int kLabelFields = 24;
inline constexpr int kLabelsPerRow = 3;
inline constexpr int kLinesPerLabel = 8;
// The height of one label row in points: 8 lines at the format's pitch.
double labelRowHeight(const OutputState &o);

// Opens the list format's text: the engine's opening with the name
// "Listenausgabe" at zoom 1; false when the format cannot be opened.
bool openListFormat(OutputState &o, const AttrString &format);

// Places the rows of the records and returns how many records were output;
// 0 when none (after the box "Bitte Datensätze markieren") or when a
// required row is missing.
qint64 drawListOutput(OutputState &o, const ListRows &rows, const ListOutputRange &range);

} // namespace orv
