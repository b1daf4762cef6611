#pragma once
// The chart of accounts: `KontoStruct` records (slot 5 of "Buchungen")
// beside their dictionaries in "KontoArray". Money accounts (cash box,
// bank, private money) carry balances; counter accounts (income and
// expenses, with a VAT slot and a private share) carry the period figures.
// The store gives out accounts and Links, deletes and moves them, answers
// the lookups every bookkeeping part uses and runs the balance run
// `calcKontoSalden`. Qt Core only; the account list views it.

#include "bookkeeping/FixedTableStore.h"
#include "bookkeeping/KontoStruct.h"
#include "core/money/Money.h"
#include "core/time/TimeBase.h"

#include <QHash>
#include <vector>

namespace orv {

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

// The accounts as a fixed table.
struct KontoTableKind : FixedKindDefaults {
    using Record = KontoStruct;
    static constexpr int kSlot = kAccountsSlot;
    static constexpr auto kGetDic = &KontoStruct::kDicIdx;
    static constexpr auto kSetDic = &KontoStruct::setKDicIdx;
    static constexpr auto kGetLink = &KontoStruct::ktoLink;
    static constexpr auto kSetLink = &KontoStruct::setKtoLink;
    static constexpr auto kGetNumber = &KontoStruct::datev_nr;
    static constexpr int kPositionSortKey = kKontoSortPos;
    static constexpr const char *kCounterName = "Konto";
    static constexpr const char *kNewName = "ein neues Konto";
    static constexpr const char *kChangedLog = "Konto %lX geändert";
    static constexpr const char *kSortLog = "Sort %ld Konten %ld = %lld ms";
    static constexpr const char *kMissingNumber = "Konto Nr. %ld|ist nicht in der Liste";
};
using KontoRecords = FixedTableStore<KontoTableKind>::Records;

// What firstKontoOfKind looks for.
enum KontoKind : int { kKontoKindGeld = 0, kKontoKindGegen = 1, kKontoKindEinnahme = 2 };

class ClKonto final : public FixedTableStore<KontoTableKind> {
public:
    ClKonto();
    static ClKonto *adr4c();

    KontoStruct &konto(qint64 index) { return rec(index); }
    const KontoStruct &konto(qint64 index) const { return rec(index); }
    // The account's dictionary; null outside the table.
    Dict kontoDic(qint64 index) const { return recDic(index); }

    // A new account: a copy of the record (and the dictionary, without
    // sync data) when given, else a zero counter account at the end of the
    // user's order with its opening balance in the display currency. With
    // assignLink it gets a Link and is marked changed. Its index, or -1
    // when there was no memory or no Link.
    qint64 newKonto(const KontoStruct *source = nullptr, const Dict &sourceDic = Dict(), bool assignLink = true);

    // The first account with the Link (deleted ones too); -1 when none.
    qint64 findKontoIdx(qint64 link) const { return indexOfLink(link, false); }
    // The same, but 0 (the first account) when none has it, with the box
    // under Master or Debug unless silent.
    qint64 kontoIdxForLink(qint64 link, bool silent) const;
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
    int compareRecords(const KontoStruct &a, const KontoStruct &b) const override;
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
