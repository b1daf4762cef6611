#pragma once
// A phase's memory per record as counters of a benchmark, printed beside
// its time: page faults, bytes of fresh memory touched at the peak, heap
// bytes kept.

#include "bench/ProcessStatus.h"

#include <benchmark/benchmark.h>

namespace orv::bench {

inline void reportPhaseCost(benchmark::State &state, const PhaseCost &cost, qint64 records)
{
    state.counters["faults/rec"] = cost.faultsPerRecord(records);
    state.counters["touchedB/rec"] = cost.touchedPerRecord(records);
    state.counters["keptB/rec"] = cost.keptPerRecord(records);
}

} // namespace orv::bench
