/*
 * Times a memcpy of one 1,760,000-byte frame between two buffers allocated before the timed loop.
 */
#include "bench/baseline.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

void BM_FrameCopy(benchmark::State& state) {
    constexpr std::size_t bytes = 800 * 550 * 4;
    std::vector<std::uint8_t> from(bytes, 0x5A), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        // Without these two calls the optimiser could drop copies nobody reads.
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_FrameCopy);

}  // namespace
