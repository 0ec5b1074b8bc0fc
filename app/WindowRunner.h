#pragma once
#include <functional>
#include <memory>
#include <string>

#include "app/AppOptions.h"

class GameApp;
namespace bw {
class Engine;
}

// Plays the game of `app` in a window: frames at the real frame time (capped at 0.1 s), the
// world and the UI drawn every frame, the mouse, fingers and keys fed to the UI and the input
// axes, sound through the sound card, the stand-in ads drawn on top, screenshots at the times
// of --screenshot, and the foreground/background notification when the window loses or gets
// back the focus. It returns when the window is closed, something quits, the game clock reaches
// --seconds or `interrupted` says so; the quit callbacks have run by then.
class WindowRunner {
public:
    struct Options {
        // Frames per second at most when the display does not pace the frames itself; 0: as
        // fast as possible.
        int maxFps = 60;
        bool vsync = true;
    };

    // 0 after a run; 1 when no window could be opened (the reason is printed).
    static int Run(GameApp& app, std::function<bool()> interrupted = {});
    // The same for an engine that already has its first scene (tests, tools).
    static int Run(bw::Engine& engine, const AppOptions& appOptions,
                   std::function<bool()> interrupted, const Options& options);

#ifdef __EMSCRIPTEN__
    // On a page: opens the window and hands the frames to the browser, returning at once (1
    // when no window could be opened). `finished` runs after the last frame and the quit
    // callbacks.
    static int Start(GameApp& app, std::function<void()> finished);
#endif

    // SDL's name of a key turned into the name KeyboardShortcut uses ("" for other keys).
    static std::string KeyName(int scancode);

    // The state of one run (window, renderer, input routing, overlay, screenshots).
    class Session;
    struct Loop;

private:
    static std::unique_ptr<Loop> Open(bw::Engine& engine, const AppOptions& appOptions,
                                      std::function<bool()> interrupted, const Options& options);
};
