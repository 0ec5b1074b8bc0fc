#pragma once
#include <cstdint>
#include <memory>

#include "engine/platform/Platform.h"
#include "engine/platform/sdl/PlatformHooks.h"
#include "engine/platform/sdl/SdlEvents.h"
#include "engine/platform/sdl/Window.h"

namespace bw {

class Renderer;

// The desktop: an SDL window with its GL drawing, SDL's events, the sound card and the
// desktop's link opener. Frames take the real time between them (capped at 0.1 s); where the
// display does not pace them, at most `maxFps` a second.
class SdlPlatform : public Platform {
public:
    struct Options {
        Window::Options window;
        int maxFps = 60;  // 0: as fast as possible
    };

    explicit SdlPlatform(Options options, PlatformHooks hooks = {});
    ~SdlPlatform() override;

    const char* name() const override { return "sdl"; }
    bool Open(Engine& engine, std::string& error) override;
    void Close() override;
    bool PumpEvents() override;
    double FrameTime() override { return frameTime_; }
    void Present() override;
    std::unique_ptr<AudioDevice> CreateAudioDevice() override;
    bool OpenUrl(const std::string& url) override;

    // While open.
    Window* window() const { return window_.get(); }
    Renderer* renderer() const { return renderer_.get(); }

protected:
    // The render phase: the game, then what the hooks add.
    void Draw();
    // The screen size the UI and the cameras lay out against follows the window.
    void Resize();

    Options options_;
    PlatformHooks hooks_;
    Engine* engine_ = nullptr;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<SdlEvents> events_;

private:
    // The engine keeps its render hook after Close; the hook reaches the platform through this.
    struct HookTarget {
        SdlPlatform* platform = nullptr;
    };
    std::shared_ptr<HookTarget> target_;
    uint64_t last_ = 0;
    double frameTime_ = 1.0 / 60.0;
};

}  // namespace bw
