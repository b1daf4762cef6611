#pragma once
// The list of the fixed assets: its dictionaries are "AfaArray" of the file
// "Buchungen", its 512-byte `AfaStruct` records slot 7, kept as read.
// Until the depreciation exists it holds the one instance, its changed
// flag and the read access the printed asset values need.

#include "bookkeeping/AfaStruct.h"
#include "bookkeeping/FixedTable.h"
#include "framework/RecordStore.h"

namespace orv {

using AfaRecords = FixedTable<AfaStruct, &AfaStruct::aDicIdx, &AfaStruct::setADicIdx, &AfaStruct::afaLink>;

class ClAfa : public RecordStore {
public:
    ClAfa();
    static ClAfa *adr4c();

    AfaRecords table() const;
    qint64 count() const;
    const AfaStruct &afa(qint64 index) const;
    AfaStruct &afa(qint64 index);
    // The asset's dictionary; null outside the table.
    Dict afaDic(qint64 index) const;
};

} // namespace orv
