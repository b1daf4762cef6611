#pragma once
// The main of every benchmark program: App is the application object the
// measured code needs (windows run offscreen), `started` runs once it
// exists, `finished` after the benchmarks while it still exists (a
// fixture's windows go before it).

#include "core/Globals.h"
#include "platform/HugePages.h"

#include <QtGlobal>
#include <benchmark/benchmark.h>
#include <functional>

namespace orv::bench {

template <typename App>
int run(int argc, char **argv, const std::function<void(App &)> &started = {},
        const std::function<void()> &finished = {})
{
    platform::prepareHeap(); // measured as the program runs
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    if (started)
        started(app);
    initGlobals();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (finished)
        finished();
    return 0;
}

} // namespace orv::bench
