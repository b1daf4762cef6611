#pragma once
// Timing steps shared by the list benches.

#include "core/record/Containers.h"
#include "core/record/Value.h"

#include <benchmark/benchmark.h>
#include <functional>

namespace orv::bench {

// Times `pass` after a new record is put behind the others; the record is
// taken out again and `pass` run once more, untimed, so that every
// iteration starts from the same store.
inline void passAfterAnAddition(benchmark::State &state, const Array &data, const std::function<Dict()> &newRecord,
                                const std::function<void()> &pass)
{
    for (auto _ : state) {
        data.append(Value(newRecord()));
        pass();
        state.PauseTiming();
        data.removeAt(data.count() - 1);
        pass();
        state.ResumeTiming();
    }
}

} // namespace orv::bench
