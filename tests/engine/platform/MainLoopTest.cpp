/*
 * Checks when a main loop starts, counts and ends its frames. Two tests use a platform whose run
 * is over by the time Run returns; the third uses one that stores the frame callback, and the test
 * plays the page by calling Tick.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/null/NullPlatform.h"

using namespace bw;

namespace {

// A platform that owns its loop, as a browser page does: Run returns at once and the frames
// come from the page's callback later.
class CallbackPlatform : public NullPlatform {
public:
    using NullPlatform::NullPlatform;
    void RunLoop(std::function<bool()> frame, std::function<void()> done) override {
        frame_ = std::move(frame);
        done_ = std::move(done);
    }
    // The page's frame callback; false once the loop was cancelled.
    bool Tick() {
        if (!frame_) return false;
        if (frame_()) return true;
        // Dropped before done_ runs, so later ticks return false at the top and done_ can't run
        // twice.
        frame_ = nullptr;
        if (done_) done_();
        return false;
    }

private:
    std::function<bool()> frame_;
    std::function<void()> done_;
};

}  // namespace

TEST(MainLoop, RunsFixedFramesUntilTheTimeIsReachedThenReportsDone) {
    Engine engine;
    NullPlatform platform(50);
    int done = 0;
    MainLoop loop(engine, platform, {1.0, {}});
    loop.Run([&] { ++done; });
    EXPECT_EQ(engine.frame(), 50u);
    EXPECT_NEAR(engine.unscaledTime(), 1.0, 1e-9);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(loop.Frame()) << "an ended run stays ended";
    EXPECT_EQ(engine.frame(), 50u);
}

TEST(MainLoop, AQuitOrAnInterruptionEndsTheRunBeforeTheNextFrame) {
    Engine engine;
    NullPlatform platform;
    int asked = 0;
    // A time of -1.0 ends neither run here. The question comes before each frame: the fourth
    // answer is yes, after three frames.
    MainLoop interrupted(engine, platform, {-1.0, [&] { return ++asked > 3; }});
    interrupted.Run();
    EXPECT_EQ(engine.frame(), 3u);

    Engine other;
    other.AddHook(Phase::Input, [&other] {
        // During Input the count already includes the running frame, so this is the fifth.
        if (other.frame() == 5) other.RequestQuit();
    });
    MainLoop quitting(other, platform, {-1.0, {}});
    quitting.Run();
    EXPECT_EQ(other.frame(), 5u) << "the frame that asked to quit finishes, no further one runs";
}

TEST(MainLoop, APlatformThatOwnsTheLoopDrivesTheSameFramesFromItsCallback) {
    Engine engine;
    CallbackPlatform platform(60);
    bool done = false;
    MainLoop loop(engine, platform, {0.5, {}});
    loop.Run([&] { done = true; });
    EXPECT_EQ(engine.frame(), 0u) << "nothing runs until the page calls back";
    int ticks = 0;
    while (platform.Tick())
        ++ticks;
    // 0.5 s at 60 frames a second; the 31st tick runs no frame, returns false and reports done.
    EXPECT_EQ(ticks, 30);
    EXPECT_EQ(engine.frame(), 30u);
    EXPECT_TRUE(done);
}
