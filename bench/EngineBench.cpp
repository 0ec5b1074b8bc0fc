// Frame dispatch and an empty headless frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {

// Constant-initialised, so it is ready even for allocations made while other static objects are
// being constructed.
std::atomic<long> g_allocations{0};

// Its update does next to nothing, so the measured time is mostly the engine's dispatch.
class Counter : public bw::Component {
public:
    long count = 0;
    void Update() override { ++count; }
};

}  // namespace

// Counts every heap allocation so a steady frame can be shown to make none.
void* operator new(std::size_t n) {
    // Relaxed order is enough because only the total matters and no other data is published
    // through it.
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like running out of memory, so an empty request
    // asks for one byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// The compiler cannot see that the replaced new above allocates with malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

static void BM_FrameCallbacks(benchmark::State& state) {
    bw::Log::SetEcho(false);
    bw::Engine engine;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i)
        engine.CreateObject("c")->AddComponent<Counter>();
    for (int i = 0; i < 3; ++i)
        engine.Frame(1.0 / 60.0);  // starts, first-frame work
    long before = g_allocations.load();
    for (auto _ : state)
        engine.Frame(1.0 / 60.0);
    // Read straight after the loop, before filling the counters below can add allocations of its
    // own.
    long allocs = g_allocations.load() - before;
    // The inverted rate is time divided by callbacks: 10000 objects in a 50 us frame give 5e-9 s
    // each.
    state.counters["s_per_callback"] =
        benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameCallbacks)->Arg(10000)->Unit(benchmark::kMicrosecond);

static void BM_EmptyFrame(benchmark::State& state) {
    bw::Log::SetEcho(false);
    bw::Engine engine;
    // Keeps first-frame work out of the timed loop.
    engine.Frame(1.0 / 60.0);
    for (auto _ : state)
        engine.Frame(1.0 / 60.0);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kNanosecond);
