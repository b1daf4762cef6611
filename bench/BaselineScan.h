#pragma once
// The plain baseline a list search is measured against: a case-insensitive
// substring scan of every text for all of the blank-separated words.

#include <QStringList>
#include <benchmark/benchmark.h>

namespace orv::bench {

inline void substringScan(benchmark::State &state, const QStringList &texts, const QString &words)
{
    const QStringList parts = words.split(u' ');
    qint64 hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const QString &t : texts) {
            bool all = true;
            for (const QString &w : parts)
                if (!t.contains(w, Qt::CaseInsensitive)) {
                    all = false;
                    break;
                }
            hits += all;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["rows"] = double(hits);
}

} // namespace orv::bench
