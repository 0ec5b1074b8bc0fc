/*
 * Ties a window, its renderer and SDL's events to an engine. Open builds them in order, lends the
 * engine a sound device and a link opener, and registers a render hook. In each frame PumpEvents
 * feeds the input, the engine's render phase calls Draw through that hook, and Present swaps,
 * paces and measures the time for the next frame. Close takes back what the engine was lent before
 * destroying the parts behind it.
 */
#include "engine/platform/sdl/SdlPlatform.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/audio/AudioService.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/gl/Renderer.h"
#include "engine/platform/sdl/SdlAudioDevice.h"

namespace bw {

SdlPlatform::SdlPlatform(Options options, PlatformHooks hooks)
    : options_(std::move(options)), hooks_(std::move(hooks)) {}

SdlPlatform::~SdlPlatform() {
    Close();
}

bool SdlPlatform::Open(Engine& engine, std::string& error) {
    window_ = Window::Open(options_.window, error);
    if (!window_) return false;
    renderer_ = std::make_unique<Renderer>();
    if (!renderer_->Init(window_->dialect(), error)) {
        // The renderer's own message is read into the new text before the assignment replaces it,
        // and the name is asked while window_ still exists.
        error = "the renderer cannot start on " + window_->rendererName() + ": " + error;
        renderer_.reset();
        window_.reset();
        return false;
    }
    // Set before the first Poll below, because the listener's callbacks and Resize go through
    // engine_.
    engine_ = &engine;
    Log::Info("window " + std::to_string(options_.window.width) + "x" +
              std::to_string(options_.window.height) + " on " + window_->rendererName());

    engine.Service<AudioService>().SetDevice(CreateAudioDevice());
    engine.Service<Application>().UseUrlOpener(
        [this](const std::string& url) { return OpenUrl(url); });

    SdlEvents::Listener listener;
    listener.resized = [this] { Resize(); };
    listener.toggleFullscreen = [this] {
        window_->ToggleFullscreen();
        Resize();
    };
    listener.background = [this](bool background) {
        if (hooks_.appState)
            hooks_.appState(background);
        else
            engine_->NotifyApplicationPause(background);
    };
    events_ = std::make_unique<SdlEvents>(*window_, hooks_, std::move(listener));
    // Nothing typed or clicked before this window existed belongs to it.
    SdlEvents::Flush();
    events_->Poll();  // the first size and focus events
    Resize();

    // Close doesn't remove the render hook. Both share this target, so clearing its pointer turns
    // a leftover hook into a no-op instead of a call on a closed platform.
    target_ = std::make_shared<HookTarget>();
    target_->platform = this;
    engine.AddHook(Phase::Render, [target = target_] {
        if (target->platform) target->platform->Draw();
    });
    last_ = SDL_GetPerformanceCounter();
    frameTime_ = 1.0 / 60.0;
    return true;
}

void SdlPlatform::Close() {
    if (target_) target_->platform = nullptr;
    target_.reset();
    // Goes before window_, to which SdlEvents holds a reference.
    events_.reset();
    if (engine_) {
        // Sound stops before the device goes; the engine plays on silently if it runs again.
        engine_->Service<AudioService>().SetDevice(std::make_unique<NullAudioDevice>());
        // The opener captured `this`, so it must not stay behind in the engine.
        engine_->Service<Application>().UseUrlOpener(nullptr);
        engine_ = nullptr;
    }
    renderer_.reset();
    window_.reset();
}

bool SdlPlatform::PumpEvents() {
    if (!events_->Poll()) return false;
    events_->BeginFrame();
    return true;
}

void SdlPlatform::Present() {
    window_->Swap();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const double minFrame = options_.maxFps > 0 ? 1.0 / options_.maxFps : 0.0;
    Uint64 now = SDL_GetPerformanceCounter();
    double elapsed = static_cast<double>(now - last_) / frequency;
    // Paces by hand when vsync doesn't. At maxFps 60 a frame lasts 16.67 ms; if 10 ms have passed,
    // the delay is 6.67 cut to 6 whole milliseconds. The clock is then read again, so the wait
    // counts in the frame time.
    if (!window_->vsync() && elapsed < minFrame) {
        SDL_Delay(static_cast<Uint32>((minFrame - elapsed) * 1000.0));
        now = SDL_GetPerformanceCounter();
        elapsed = static_cast<double>(now - last_) / frequency;
    }
    last_ = now;
    // Keeps the step above zero and bounded: after a 2 second stall the game advances by 0.1
    // seconds.
    frameTime_ = std::clamp(elapsed, 1e-4, 0.1);
}

void SdlPlatform::Draw() {
    glm::ivec2 fb = window_->drawableSize();
    renderer_->Render(*engine_, fb, events_->Hovered());
    if (hooks_.afterDraw) hooks_.afterDraw(*renderer_, fb);
}

void SdlPlatform::Resize() {
    glm::ivec2 px = window_->drawableSize();
    // A window with no drawable area, as when minimised, leaves the last usable screen size in
    // place.
    if (px.x <= 0 || px.y <= 0) return;
    // One size for the cameras and the canvases.
    engine_->Service<Screen>().Resize(px.x, px.y);
}

std::unique_ptr<AudioDevice> SdlPlatform::CreateAudioDevice() {
    return std::make_unique<SdlAudioDevice>();
}

// SDL starts the desktop's opener (xdg-open) directly, without a shell.
bool SdlPlatform::OpenUrl(const std::string& url) {
    return SDL_OpenURL(url.c_str()) == 0;
}

}  // namespace bw
