// Paired timing of the benchmarks: ours and a peer drawn turn about in blocks of about 2 ms in
// one loop, short enough that both see the same machine (a busy one slows both alike), long
// enough that each block runs in warm caches. Reports "ours MP/s", "peer MP/s" and "ratio"
// (ours / peer as speed, above 1 faster).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace ovrabench
{
// thePixels: the pixels one draw counts, the same for both.
template <class Ours, class Peer>
void RunPairTimed(benchmark::State& theState, const Ours& theOurs, const Peer& thePeer, double thePixels)
{
    typedef std::chrono::steady_clock Clock;
    auto aTimeBlock = [](const auto& theDraw, int theCount)
    {
        const Clock::time_point aStart = Clock::now();
        for (int i = 0; i < theCount; ++i)
        {
            theDraw();
            benchmark::ClobberMemory();
        }
        return Clock::now() - aStart;
    };
    const double aSlowest = std::max(std::chrono::duration<double>(aTimeBlock(theOurs, 3)).count(),
                                     std::chrono::duration<double>(aTimeBlock(thePeer, 3)).count()) /
                            3;
    const int aBlock = std::clamp(static_cast<int>(2.0e-3 / std::max(aSlowest, 1.0e-9)), 1, 1000);
    Clock::duration anOursTime{}, aPeerTime{};
    for (auto _ : theState)
    {
        anOursTime += aTimeBlock(theOurs, aBlock);
        aPeerTime += aTimeBlock(thePeer, aBlock);
    }
    const double aMegapixels = thePixels * aBlock * static_cast<double>(theState.iterations()) / 1.0e6;
    const double anOursSeconds = std::chrono::duration<double>(anOursTime).count();
    const double aPeerSeconds = std::chrono::duration<double>(aPeerTime).count();
    theState.counters["ours MP/s"] = aMegapixels / anOursSeconds;
    theState.counters["peer MP/s"] = aMegapixels / aPeerSeconds;
    theState.counters["ratio"] = aPeerSeconds / anOursSeconds;
}
} // namespace ovrabench
