#pragma once
#include "engine/platform/sdl/SdlPlatform.h"

namespace bw {

// A browser page: SDL's emscripten backend for the canvas, its events and the sound (started by
// the first touch or click, as browsers require), WebGL2 for the drawing, and the browser's own
// frame callback driving the frames. The canvas fills the page at its device pixels; a hidden
// page sends the game to the background.
class WebPlatform : public SdlPlatform {
public:
    explicit WebPlatform(Options options, PlatformHooks hooks = {});
    ~WebPlatform() override;

    const char* name() const override { return "web"; }
    bool Open(Engine& engine, std::string& error) override;
    void Close() override;
    double FrameTime() override { return frameTime_; }
    // The browser shows the frame when the callback returns and paces the next one itself.
    void Present() override;
    bool OpenUrl(const std::string& url) override;
    // Returns at once: `frame` runs from the page's frame callback, then `done` once.
    void RunLoop(std::function<bool()> frame, std::function<void()> done) override;

    // The page went hidden (true) or visible again; from the page's visibilitychange event.
    static void PageVisibility(bool hidden);

private:
    double last_ = 0.0;
    double frameTime_ = 1.0 / 60.0;
    bool hidden_ = false;
};

}  // namespace bw
