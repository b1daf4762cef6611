#pragma once
// The record-count line of crash reports and the protocol: how many
// contacts, articles, documents and bookings the firm holds and how large
// their data files are. Each store registers where its figures come from
// when it is set up; a store that has not registered counts 0.

#include <QString>
#include <functional>

namespace orv {

enum class RecordStatsStore { Personen, Artikel, Fakturierung, Buchungen };

struct RecordStats {
    qint64 count = 0; // entries in the store's record array
    QString filePath; // its data file ("" when not yet known)
};

using RecordStatsSource = std::function<RecordStats()>;
// An empty source takes the store out again (firm switch, tests).
void setRecordStatsSource(RecordStatsStore store, RecordStatsSource source);

// "Pers=%ld (%.1f MB), Artkl=%ld (%.1f MB), Fakt=%ld (%.1f MB), Buch=%ld (%.1f MB)",
// sizes in millions of bytes.
QString recordStatsText();

} // namespace orv
