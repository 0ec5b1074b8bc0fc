/*
 * Checks that MainLoopGate runs work at once on the main thread, holds work from another thread
 * until the engine's next frame, and drops that work when the gate is destroyed first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "engine/core/Engine.h"
#include "monetization/MainLoopGate.h"

namespace {

TEST(MainLoopGate, WorkFromAnotherThreadRunsOnTheNextFrameOnTheMainThread) {
    bw::Engine engine;
    MainLoopGate gate;
    const auto main = std::this_thread::get_id();

    int inline_runs = 0;
    gate.Run([&] { ++inline_runs; });
    EXPECT_EQ(inline_runs, 1) << "on the main thread it runs at once";

    std::thread::id ranOn;
    int runs = 0;
    std::thread sdk([&] { gate.Run([&] { ranOn = std::this_thread::get_id(), ++runs; }); });
    sdk.join();
    EXPECT_EQ(runs, 0);
    engine.Frame(0.02);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranOn, main);
}

TEST(MainLoopGate, WorkForAGoneOwnerIsDropped) {
    bw::Engine engine;
    auto gate = std::make_unique<MainLoopGate>();
    int runs = 0;
    std::thread sdk([&] { gate->Run([&] { ++runs; }); });
    sdk.join();
    // The work is already queued when its gate goes; joining first also keeps the thread from
    // using a destroyed gate.
    gate.reset();
    engine.Frame(0.02);
    EXPECT_EQ(runs, 0);
}

}  // namespace
