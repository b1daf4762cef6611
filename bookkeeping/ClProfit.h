#pragma once
// The account groups: `KontengruppeStruct` records (slot 6 of "Buchungen")
// beside their dictionaries in "ProfitArray". Money groups (cash, bank,
// private money) sum their accounts' balances into assets and
// liabilities; counter groups sum the business and private shares of
// their income and expense accounts. The store gives out groups and Links,
// deletes and moves them, looks them up, and computes the period's profit
// and VAT figures (`calcGewinnMwst`) that the statements and the total
// placeholders read. Qt Core only; the group window views it.

#include "bookkeeping/FixedTableStore.h"
#include "bookkeeping/KontengruppeStruct.h"
#include "bookkeeping/KontoStruct.h"
#include "core/money/Money.h"

#include <QSet>
#include <QString>

#include <array>
#include <functional>

namespace orv {

// The sort keys of the group table (the group window's columns).
enum GruppeSortKey : int {
    kGruppeSortTyp = 0,
    kGruppeSortChangeTime = 1,
    kGruppeSortNr = 2,
    kGruppeSortSumme = 3,
    kGruppeSortName = 4,
    kGruppeSortAktiva = 5,
    kGruppeSortPassiva = 6,
    kGruppeSortSoll = 7,
    kGruppeSortHaben = 8,
    kGruppeSortSollPriv = 9,
    kGruppeSortHabenPriv = 10,
    kGruppeSortRemark = 11,
    kGruppeSortPos = 12,
};
// The key of a column identifier of the group window; -1 for none.
int gruppeSortKeyOf(const QString &ident);

// The account groups as a fixed table.
struct GruppeTableKind : FixedKindDefaults {
    using Record = KontengruppeStruct;
    static constexpr int kSlot = kGroupsSlot;
    static constexpr auto kGetDic = &KontengruppeStruct::pDicIdx;
    static constexpr auto kSetDic = &KontengruppeStruct::setPDicIdx;
    static constexpr auto kGetLink = &KontengruppeStruct::p_link;
    static constexpr auto kSetLink = &KontengruppeStruct::setP_link;
    static constexpr auto kGetNumber = &KontengruppeStruct::nr;
    static constexpr int kPositionSortKey = kGruppeSortPos;
    static constexpr const char *kCounterName = "Kontengruppen";
    static constexpr const char *kNewName = "eine neue Kontengruppe";
    static constexpr const char *kChangedLog = "Profit %lX geändert";
    static constexpr const char *kSortLog = "Sort %ld Kontengruppen %ld = %lld ms";
    static constexpr const char *kMissingNumber = "Kontogruppen Nr. %ld|ist nicht in der Liste";
};
using GruppeRecords = FixedTableStore<GruppeTableKind>::Records;

// The period figures of the firm, "TimeStart" to "TimeEnd" (Amounts in the
// display currency; slots 0-17 count the business share of each booking).
struct ProfitResults {
    enum Slot : int {
        kNetto0 = 0,        // 0-6: net revenue per VAT slot
        kMwst0 = 7,         // 7-13: VAT on revenue per VAT slot
        kUmsatzBrutto = 14, // gross revenue
        kAufwandNetto = 15, // net expenses (without the VAT-only account)
        kVorsteuer = 16,    // input VAT
        kAufwandBrutto = 17,
        kAktiva = 18,       // positive balances of visible business money accounts
        kPassiva = 19,      // negative balances, as a positive number
        kSollSum = 20,      // business share of expense accounts
        kHabenSum = 21,     // business share of income accounts
        kSollSumPrivat = 22,
        kHabenSumPrivat = 23,
        kCount = 24,
    };
    std::array<Amount, kCount> slot{};
    // Income bookings whose VAT rate is in none of the firm's seven slots:
    // their gross is in kUmsatzBrutto, but neither their net nor their VAT
    // is in slots 0-13, so the VAT figures are incomplete while any exist.
    qint64 unknownRateCount = 0;
    Amount unknownRateBrutto = 0;
    // The first such booking: its number and rate.
    qint32 unknownRateFirstNr = 0;
    VatRate unknownRate = 0;
    bool vatComplete() const { return unknownRateCount == 0; }
    // The warning the windows show beside the figures while they are
    // incomplete; empty when complete.
    QString vatWarning() const;
    // What follows the VAT payable on screen and in print while the VAT
    // figures are incomplete: " (unvollständig)"; empty when complete.
    QString vatIncompleteMark() const;

    Amount gewinn() const { return slot[kUmsatzBrutto] - slot[kAufwandBrutto]; }
    Amount zahllast() const;
};

class ClProfit final : public FixedTableStore<GruppeTableKind> {
public:
    ClProfit();
    static ClProfit *adr4c();

    KontengruppeStruct &gruppe(qint64 index) { return rec(index); }
    const KontengruppeStruct &gruppe(qint64 index) const { return rec(index); }
    Dict gruppeDic(qint64 index) const { return recDic(index); }

    // A new group: a copy of the record (and dictionary, without sync
    // data) when given, else a zero counter group. With assignLink it gets
    // a Link and is marked changed. Its index, or -1.
    qint64 newKontengruppe(const KontengruppeStruct *source = nullptr, const Dict &sourceDic = Dict(),
                           bool assignLink = true);
    // Link 0 gives 0; else the first live group with the Link, or notFound
    // (with the box under Master or Debug).
    qint64 kontengruppeIdxForLink(qint64 link, qint64 notFound) const;

    // Below 0 when a sorts before b by the table's key and direction (the
    // position always ascending), then by the display slot (GruppeSort.cpp).
    int compareRecords(const KontengruppeStruct &a, const KontengruppeStruct &b) const override;

    // The profit and VAT figures of the period, the counter accounts'
    // period sums and VAT, the counter groups' shares (ProfitFigures.cpp).
    void calcGewinnMwst();
    ProfitResults results;
    // Whether the account belongs to a counter group that is not deleted;
    // the statements list the others after the groups.
    bool inCounterGroup(const KontoStruct &k) const;
    // After every recalculation: the group window's rows and figures (set
    // by the wiring; the window redraws only while it is shown).
    std::function<void()> redrawList;
    // The money groups' sums from the accounts' balances (after each
    // balance run).
    void calcGeldGruppen();

protected:
    void afterSetUp() override;

private:
    // The VAT warnings said so far in this firm's run: each once, however
    // often the figures are recalculated or a period is left and chosen
    // again.
    QSet<QString> vatWarningsSaid_;
};

} // namespace orv
