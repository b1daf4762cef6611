#pragma once
// The chart of accounts: `KontoStruct` records (slot 5 of "Buchungen")
// beside their dictionaries in "KontoArray". Money accounts (cash box,
// bank, private money) carry balances; counter accounts (income and
// expenses, with a VAT slot and a private share) carry the period figures.
// The store gives out accounts and Links, deletes and moves them, answers
// the lookups every bookkeeping part uses and runs the balance run
// `calcKontoSalden`. Qt Core only; the account list views it.

#include "bookkeeping/FixedTable.h"
#include "bookkeeping/KontoStruct.h"
#include "core/money/Money.h"
#include "core/time/TimeBase.h"
#include "framework/RecordStore.h"

#include <QHash>
#include <vector>

namespace orv {

using KontoRecords = FixedTable<KontoStruct, &KontoStruct::kDicIdx, &KontoStruct::setKDicIdx, &KontoStruct::ktoLink>;

// The sort keys of the account table (the account list's columns).
enum KontoSortKey : int {
    kKontoSortPos = 0,
    kKontoSortChangeTime = 1,
    kKontoSortNr = 2,
    kKontoSortName = 4,
    kKontoSortAbk = 5,
    kKontoSortGruppe = 6,
    kKontoSortStand = 7,
    kKontoSortAnfang = 8,
    kKontoSortSumme = 9,
    kKontoSortGeschaeft = 10,
    kKontoSortPrivat = 11,
    kKontoSortAnteil = 12,
    kKontoSortMwst = 13,
    kKontoSortMwstBetrag = 14,
    kKontoSortRemark = 15,
    kKontoSortEinnahmetyp = 16,
    kKontoSortCreateTime = 17,
    kKontoSortLink = 18,
    kKontoSortProzAnteil = 19,
    kKontoSortSumDividende = 20,
    kKontoSortPerformance1 = 21,
    kKontoSortPerformance3 = 22,
    kKontoSortPerformance10 = 23,
    kKontoSortPerformance15 = 24,
};
// The key of a column identifier of the account list; -1 for none.
int kontoSortKeyOf(const QString &ident);

// What firstKontoOfKind looks for.
enum KontoKind : int { kKontoKindGeld = 0, kKontoKindGegen = 1, kKontoKindEinnahme = 2 };

class ClKonto : public RecordStore {
public:
    ClKonto();
    static ClKonto *adr4c();

    KontoRecords table() const;
    qint64 count() const;
    KontoStruct &konto(qint64 index);
    const KontoStruct &konto(qint64 index) const;
    // The account's dictionary; null outside the table.
    Dict kontoDic(qint64 index) const;

    // A new account: a copy of the record (and the dictionary, without
    // sync data) when given, else a zero counter account at the end of the
    // user's order with its opening balance in the display currency. With
    // assignLink it gets a Link and is marked changed. Its index, or -1
    // when there was no memory or no Link.
    qint64 newKonto(const KontoStruct *source = nullptr, const Dict &sourceDic = Dict(), bool assignLink = true);
    qint64 newKontoLink() const;
    void setKontoChanged(qint64 index);
    void deleteKonto(qint64 index, bool soft);
    // Moves the record to the index and renumbers the user's order.
    void moveKonto(qint64 from, qint64 to);

    // The first account with the Link (deleted ones too); -1 when none.
    qint64 findKontoIdx(qint64 link) const;
    // The same, but 0 (the first account) when none has it, with the box
    // under Master or Debug unless silent.
    qint64 kontoIdxForLink(qint64 link, bool silent) const;
    // The last live account with the number (not excludeIndex); -1 when
    // none, after the box when tell is set.
    qint64 kontoIdxForNumber(qint32 number, bool tell, qint64 excludeIndex) const;
    // The Link of the first live, visible account of the kind; else the
    // first account's Link; 0 without accounts.
    qint64 firstKontoOfKind(int kind) const;
    // "Abk", else "Name", else "Konto <number>"; "!Konto fehlt!" outside the table.
    QString kontoLabelForIdx(qint64 index) const;
    // The opening balance in the display currency.
    Amount kontoAnfang(const KontoStruct &k) const;
    // Hidden accounts are invisible unless showHiddenKonten; with
    // testInaktiv so are inactive ones unless "ShowKontoInaktive".
    bool isKontoVisible(const KontoStruct &k, bool testInaktiv) const;

    // ---- sorting (KontoSort.cpp) ----
    // Below 0 when a sorts before b by the table's key and direction (the
    // position always ascending), then by the display slot; 0 only for the
    // same record. Key 12 compares the private-money flag while the list
    // shows money accounts (sortGeldTab), else the private share.
    int cmpKonto(const KontoStruct &a, const KontoStruct &b) const;
    // Sorts the table by the key; the direction is the table's own.
    void sortKonten(int key);
    void setSortDescending(bool descending);
    int sortKey() const;
    bool sortGeldTab = true;

    // Balances (`stand`) and period sums (`summe`) of the money accounts up
    // to endDay, the running balance of each booking, the sums of the money
    // groups. Bookings whose accounts are missing are left out and counted.
    void calcKontoSalden(DayNumber endDay);
    // Bookings of the last balance run whose money or counter account was
    // not found.
    qint64 missingKontoCount = 0;

    // The account whose running balance the journal shows (its filter's
    // account): a transfer into it carries that account's balance. 0: each
    // booking carries its money account's balance.
    qint32 saldoKontoLink = 0;

    // Run-time switches of the account list (off at every firm start).
    bool showHiddenKonten = false;
    bool bruttoHaushalt = false;

protected:
    void afterSetUp() override;
};

// Link to index of every account, for the passes over all bookings: a
// small open-addressed table, so that a look-up costs a multiplication
// and a probe or two, not a hash node.
class KontoIndex {
public:
    explicit KontoIndex(const ClKonto &konten);
    // -1 when no account has the Link.
    qint64 of(qint32 link) const
    {
        for (quint32 at = slot(link);; at = (at + 1) & mask_) {
            const Entry &e = table_[at];
            if (e.index < 0 || e.link == link)
                return e.index;
        }
    }

private:
    struct Entry {
        qint32 link = 0;
        qint64 index = -1;
    };
    quint32 slot(qint32 link) const { return (quint32(link) * 2654435761u >> 7) & mask_; }
    std::vector<Entry> table_;
    quint32 mask_ = 0;
};

} // namespace orv
