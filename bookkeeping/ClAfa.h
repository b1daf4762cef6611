#pragma once
// The fixed assets: their dictionaries are "AfaArray" of the file
// "Buchungen", their 512-byte `AfaStruct` records slot 7. The store gives
// out assets and Links, marks changes for the other stations, deletes
// softly or for good and sorts; AfaKonten.cpp makes an asset's accounts,
// depreciation rule and purchase bookings in one step. Qt Core only; the
// asset list views it.

#include "bookkeeping/AfaStruct.h"
#include "bookkeeping/FixedTableStore.h"
#include "core/money/Money.h"

namespace orv {

// The sort keys of the asset list.
enum AfaSortKey : int {
    kAfaSortDatum = 0,
    kAfaSortChangeTime = 1,
    kAfaSortName = 2,
    kAfaSortNettopreis = 3,
    kAfaSortMwstbetrag = 4,
    kAfaSortJahre = 5,
    kAfaSortRemark = 6,
};
// The key of a column identifier of the asset list; -1 for none.
int afaSortKeyOf(const QString &ident);

// The fixed assets as a fixed table. An asset counts as deleted before by
// its record's bit.
struct AfaTableKind : FixedKindDefaults {
    using Record = AfaStruct;
    static constexpr int kSlot = kAssetsSlot;
    static constexpr auto kGetDic = &AfaStruct::aDicIdx;
    static constexpr auto kSetDic = &AfaStruct::setADicIdx;
    static constexpr auto kGetLink = &AfaStruct::afaLink;
    static constexpr auto kSetLink = &AfaStruct::setAfaLink;
    static constexpr const char *kCounterName = "AfA";
    static constexpr const char *kNewName = "eine neue Anlage";
    static constexpr const char *kChangedLog = "AfA %lX geändert";
    static constexpr const char *kSortLog = "Sort %ld AfA %ld = %lld ms";
    static bool wasDeleted(const AfaStruct &a, const Dict &) { return a.deleted(); }
};
using AfaRecords = FixedTableStore<AfaTableKind>::Records;

class ClAfa final : public FixedTableStore<AfaTableKind> {
public:
    ClAfa();
    static ClAfa *adr4c();

    const AfaStruct &afa(qint64 index) const { return rec(index); }
    AfaStruct &afa(qint64 index) { return rec(index); }
    // The asset's dictionary; null outside the table.
    Dict afaDic(qint64 index) const { return recDic(index); }
    // Appends a copy of the record and of its dictionary (without sync
    // data), keeping its Link; its index, or -1 without memory.
    qint64 newAfa(const AfaStruct &source, const Dict &sourceDic);
    // Appends an asset: a copy of source and sourceDic (without sync data)
    // when given, else a zero record. With makeNew it becomes a new asset
    // with the defaults (bought today in the main currency, paid from the
    // first visible money account, VAT slot 2, the first money and counter
    // groups), a Link, marked changed. Its index, or -1.
    qint64 newAfa(const AfaStruct *source, const Dict &sourceDic, bool makeNew);

    // Below 0 when a sorts before b by the table's key and direction; 0
    // for equal keys (a stable sort keeps their order).
    int compareRecords(const AfaStruct &a, const AfaStruct &b) const override;
    // Writes the rows of the asset list's filter (0 all live, 1 changed,
    // 2 not yet synchronised, 3 deleted) and search (in "Name", "GeldName"
    // or "GegenName", case-insensitive) into the display slots; their number.
    qint64 calcAfaRows(qint64 tag, const QString &search);
};

// The asset's two accounts, its depreciation rule and the purchase and VAT
// bookings, and the first month's depreciation booked (AfaKonten.cpp):
// 0, or -1 when an account could not be made (nothing else is made then).
// The monthly amounts sum to exactly the net price: when the rounded
// monthly amount does not divide it, the last month books the remainder
// through a one-off rule.
int createAfaKonten(qint64 index);

// A new account for an asset: a money or counter account with the name as
// name and short name, in the group, numbered as given or (number -1) with
// the first free number from 1000 (money) or 4000 (counter), or from the
// number of the group's last account. Its index, or -1.
qint64 newAfaKonto(bool geld, const QString &name, qint32 number, qint32 groupLink);

// The day of the last monthly depreciation of an asset bought on the day
// and written off over the years: the day of month in the month before the
// purchase month, that many years later, clamped to the month's length.
DayNumber afaFinalDay(DayNumber kaufdatum, int jahre);
// The monthly depreciation: the net price over jahre x 12 months, rounded
// half up to a hundredth.
Amount afaMonthly(Amount netto, int jahre);

} // namespace orv
