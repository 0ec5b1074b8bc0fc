// A gameplay frame in the real window at 1280 x 720: frames per second, and the CPU time of our
// own per-frame code (the whole frame but the swap and the time inside GL calls, which is the
// driver's). Needs a display: run it under xvfb-run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/gl/Renderer.h"
#include "engine/gl/Screenshot.h"
#include "engine/input/InputService.h"
#include "engine/platform/sdl/Window.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIHitTest.h"
#include "engine/ui/UIService.h"

namespace {

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

static void BM_WindowGameplayFrame(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const char* d = std::getenv("DISPLAY");
    if (!d || !*d) {
        state.SkipWithError("no display: run the benchmarks under xvfb-run");
        return;
    }
    bw::Log::SetEcho(false);
    bw::Window::Options wo;
    wo.vsync = false;  // measure the frame, not the display
    std::string error;
    auto window = bw::Window::Open(wo, error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto renderer = std::make_unique<bw::Renderer>();
    if (!renderer->Init(window->dialect(), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    {
        bw::Engine engine;
        bw::SceneLoader::Install(engine);
        engine.Service<bw::InputService>();
        glm::ivec2 fb = window->drawableSize();
        engine.Service<bw::UIService>().SetScreenSize(glm::vec2(fb));
        bw::Screen::SetResolution(fb.x, fb.y);
        engine.AddHook(bw::Phase::Render,
                       [&] { renderer->Render(engine, window->drawableSize(), nullptr); });
        // The way the game gets there: the boot scene's managers, then the level.
        const char* scene = std::getenv("BELLWOOD_BENCH_SCENE");
        if (!engine.LoadSceneNow("Boot", &error) ||
            !engine.LoadSceneNow(scene ? scene : "Gameplay", &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        // Past the level's opening (cut-scene, objective panel), then the teacher walks, so
        // the frame has a moving teacher and camera.
        for (int i = 0; i < 7 * 60; ++i) {
            engine.Frame(1.0 / 60.0);
            window->Swap();
        }
        for (bw::UIButton* go : bw::UIHitTest::FindButtonsByCall("UIManager.ControlsActive"))
            engine.Service<bw::UIService>().Tap(*go);
        engine.Service<bw::InputService>().SetAxis("Vertical", 1.0f);
        for (int i = 0; i < 60; ++i) {
            engine.Frame(1.0 / 60.0);
            window->Swap();
        }
        std::vector<double> frame, own;
        size_t redrawsBefore = renderer->scene().stillShadowRedraws();
        for (auto _ : state) {
            auto t0 = Clock::now();
            engine.Frame(1.0 / 60.0);
            auto t1 = Clock::now();
            window->Swap();
            auto t2 = Clock::now();
            frame.push_back(std::chrono::duration<double>(t2 - t0).count());
            own.push_back(std::chrono::duration<double>(t1 - t0).count() - renderer->glSeconds());
        }
        // BELLWOOD_BENCH_SHOT=FILE.png keeps a picture of the last frame measured, to check
        // what was drawn.
        if (const char* shot = std::getenv("BELLWOOD_BENCH_SHOT")) {
            engine.Frame(1.0 / 60.0);
            std::string why;
            if (!bw::Screenshot::Capture(window->drawableSize()).WritePng(shot, why))
                state.SkipWithError(why.c_str());
            window->Swap();
        }
        state.counters["fps"] = 1.0 / Median(frame);
        state.counters["frame_s"] = Median(frame);
        state.counters["own_cpu_s"] = Median(own);
        state.counters["draw_calls"] = static_cast<double>(renderer->drawCalls());
        // Solids in the sun's shadow map: the frame measured is one with shadows.
        state.counters["shadow_casters"] = static_cast<double>(renderer->scene().shadowCasters());
        // How often the kept shadows of the still solids had to be drawn again.
        state.counters["still_shadow_redraws"] =
            static_cast<double>(renderer->scene().stillShadowRedraws() - redrawsBefore);
    }
    renderer.reset();
}
BENCHMARK(BM_WindowGameplayFrame)->Iterations(600)->Unit(benchmark::kMillisecond);
