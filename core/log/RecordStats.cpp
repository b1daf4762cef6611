/*
 * Keeps one callback per store in a fixed array and asks them anew whenever the line is built, so
 * the figures are those of that moment.
 */
#include "core/log/RecordStats.h"

#include "core/text/Format.h"

#include <QFileInfo>
#include <array>

namespace orv {

namespace {
std::array<RecordStatsSource, 4> &sources()
{
    // Indexed by the enum value without a range check: a new store needs a larger array.
    static std::array<RecordStatsSource, 4> s;
    return s;
}

RecordStats statsOf(RecordStatsStore store)
{
    const RecordStatsSource &source = sources()[size_t(store)];
    // Calling an empty std::function would throw, hence the zero figures instead.
    return source ? source() : RecordStats{};
}

// A missing file has size 0 for QFileInfo; 2500000 bytes give 2.5.
double megabytes(const QString &path) { return path.isEmpty() ? 0.0 : double(QFileInfo(path).size()) / 1000000.0; }
} // namespace

void setRecordStatsSource(RecordStatsStore store, RecordStatsSource source)
{
    sources()[size_t(store)] = std::move(source);
}

QString recordStatsText()
{
    const RecordStats p = statsOf(RecordStatsStore::Personen);
    const RecordStats a = statsOf(RecordStatsStore::Artikel);
    const RecordStats f = statsOf(RecordStatsStore::Fakturierung);
    const RecordStats b = statsOf(RecordStatsStore::Buchungen);
    return fmt("Pers=%ld (%.1f MB), Artkl=%ld (%.1f MB), Fakt=%ld (%.1f MB), Buch=%ld (%.1f MB)", p.count,
               megabytes(p.filePath), a.count, megabytes(a.filePath), f.count, megabytes(f.filePath), b.count,
               megabytes(b.filePath));
}

} // namespace orv
