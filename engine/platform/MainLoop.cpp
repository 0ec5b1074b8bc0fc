/*
 * Steps the engine once per platform frame and latches the end of the run in over_, so calls after
 * it do nothing.
 */
#include "engine/platform/MainLoop.h"

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"

namespace bw {

MainLoop::MainLoop(Engine& engine, Platform& platform, Options options)
    : engine_(engine), platform_(platform), options_(std::move(options)) {}

bool MainLoop::Frame() {
    if (over_) return false;
    const double seconds = options_.seconds;
    // The tests short-circuit, so events are pumped just when nothing else ended the run; 1e-9
    // forgives a clock that rounding left short.
    if ((options_.interrupted && options_.interrupted()) || engine_.quitRequested() ||
        (seconds >= 0 && engine_.unscaledTime() + 1e-9 >= seconds) || !platform_.PumpEvents()) {
        over_ = true;
        return false;
    }
    engine_.Frame(platform_.FrameTime());
    platform_.Present();
    return true;
}

void MainLoop::Run(std::function<void()> done) {
    platform_.RunLoop([this] { return Frame(); }, std::move(done));
}

}  // namespace bw
