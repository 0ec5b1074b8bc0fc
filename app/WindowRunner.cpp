/*
 * Connects an engine to a platform window, the ad overlay and the requested screenshots, then runs
 * the main loop. Both Run overloads lead to Start, which fills in the platform hooks, opens the
 * platform and hands the loop a closing callback. On a page the frames outlive Start, so the
 * objects they need are held by shared pointers, while the engine is held by reference and must
 * outlive the loop. The ads' auto-close setting is changed for the run and set to true both when
 * opening fails and when the loop ends.
 */
#include "app/WindowRunner.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/WindowAdOverlay.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/gl/Screenshot.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/sdl/SdlPlatform.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/web/WebPlatform.h"
#endif
#include "sdks/AdsBehaviour.h"
#include "sdks/ads_primary/PrimaryAds.h"

namespace {

// The pictures --screenshot asks for, taken once the game clock reaches their times.
class ShotTaker {
public:
    explicit ShotTaker(std::vector<AppOptions::Shot> shots) : shots_(std::move(shots)) {
        // Sorting by time lets a single index track progress, and the stable sort keeps shots with
        // equal times in the order they were asked for.
        std::stable_sort(shots_.begin(), shots_.end(),
                         [](const auto& a, const auto& b) { return a.time < b.time; });
    }

    void AfterDraw(const bw::Engine& engine, glm::ivec2 fb) {
        // The small tolerance accepts a clock whose summed frame times land a hair below the
        // requested time. Several shots can fall due in one frame: if the clock steps from 0.98 to
        // 1.02, those for 1.0 and 1.01 both capture that same frame.
        while (next_ < shots_.size() && engine.unscaledTime() + 1e-9 >= shots_[next_].time) {
            // The index moves on before the file is written, so a failed write is logged once and
            // neither retried nor listed by ReportMissed().
            const auto& shot = shots_[next_++];
            bw::Screenshot picture = bw::Screenshot::Capture(fb);
            std::string error;
            if (picture.WritePng(shot.file, error))
                bw::Log::Info("screenshot " + shot.file);
            else
                bw::Log::Error("screenshot not saved: " + error);
        }
    }

    void ReportMissed() const {
        for (size_t i = next_; i < shots_.size(); ++i)
            bw::Log::Error("screenshot " + shots_[i].file + " not taken: the run ended before " +
                           std::to_string(shots_[i].time) + " s");
    }

private:
    std::vector<AppOptions::Shot> shots_;
    // Shots before this index have been attempted; those from it onwards are still waiting.
    size_t next_ = 0;
};

#ifdef __EMSCRIPTEN__
using Platform = bw::WebPlatform;
#else
using Platform = bw::SdlPlatform;
#endif

}  // namespace

int WindowRunner::Run(GameApp& app, std::function<bool()> interrupted) {
    return Run(app.engine(), app.options(), std::move(interrupted), Options{});
}

int WindowRunner::Run(bw::Engine& engine, const AppOptions& appOptions,
                      std::function<bool()> interrupted, const Options& options) {
    // On the desktop the loop has ended, and `finished` run, by the time Start returns.
    return Start(engine, appOptions, std::move(interrupted), options, {});
}

int WindowRunner::Start(bw::Engine& engine, const AppOptions& appOptions,
                        std::function<bool()> interrupted, const Options& options,
                        std::function<void()> finished) {
    // The stand-in ad networks leave a full-screen ad up until the player closes it; when a
    // scenario or the built-in player plays, nobody would, so the ads close by themselves.
    const bool playerPresent = appOptions.scriptFile.empty() && !appOptions.autoplay;
    sdksim::AdsBehaviour::SetAutoClose(!playerPresent);

    auto overlay = std::make_shared<WindowAdOverlay>();
    auto shots = std::make_shared<ShotTaker>(appOptions.screenshots);
    bw::PlatformHooks hooks;
    hooks.modal = [] {
        // Runs before the modal question, so that a rewarded ad whose countdown has ended is
        // closed first and does not count as showing.
        WindowAdOverlay::Update();
        return WindowAdOverlay::Modal();
    };
    hooks.dismiss = [] { WindowAdOverlay::Close(); };
    hooks.press = [overlay](glm::vec2 p, glm::vec2 screen) { return overlay->Press(p, screen); };
    // One platform event goes to both the engine and the primary network, the engine first.
    hooks.appState = [&engine](bool background) {
        engine.NotifyApplicationPause(background);
        primaryads::PrimaryAds::NotifyAppState(background ? primaryads::AppState::Background
                                                          : primaryads::AppState::Foreground);
    };
    hooks.afterDraw = [overlay, shots, &engine](bw::Renderer& renderer, glm::ivec2 fb) {
        // The overlay is painted before the capture, so the pictures include the ads.
        overlay->Draw(renderer, glm::vec2(fb));
        shots->AfterDraw(engine, fb);
    };

    bw::SdlPlatform::Options po;
    po.window.width = appOptions.windowWidth;
    po.window.height = appOptions.windowHeight;
    po.window.vsync = options.vsync;
    po.maxFps = options.maxFps;
    // What the frames use; on a page they run after this returns, so it lives on the heap.
    struct Run {
        // The order of these members matters: the loop is built with a reference to the platform,
        // so the platform must be constructed first and destroyed last.
        Platform platform;
        bw::MainLoop loop;
        Run(bw::Engine& engine, Platform::Options po, bw::PlatformHooks hooks,
            bw::MainLoop::Options lo)
            : platform(std::move(po), std::move(hooks)), loop(engine, platform, std::move(lo)) {}
    };
    auto run =
        std::make_shared<Run>(engine, std::move(po), std::move(hooks),
                              bw::MainLoop::Options{appOptions.seconds, std::move(interrupted)});
    std::string error;
    // On failure the loop never starts, so neither the quit callbacks nor `finished` are run from
    // here.
    if (!run->platform.Open(engine, error)) {
        std::fprintf(stderr, "bellwood: %s\n", error.c_str());
        sdksim::AdsBehaviour::SetAutoClose(true);
        return 1;
    }
    bw::MainLoop& loop = run->loop;
    // The captured `run` keeps the platform and loop alive after Start has returned on a page. The
    // quit callbacks run while the platform is still open, and `finished` comes after it has
    // closed. The lambda is mutable because it resets its own copy of the pointer.
    loop.Run([run, shots, &engine, finished = std::move(finished)]() mutable {
        shots->ReportMissed();
        engine.RunQuitCallbacks();
        run->platform.Close();
        sdksim::AdsBehaviour::SetAutoClose(true);
        if (finished) finished();
        // The loop that calls this is released once it has returned.
        run.reset();
    });
    return 0;
}
